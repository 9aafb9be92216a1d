# The programs' icon and version, built into configurator.exe and SerialFlasher.exe.
# The icon file is drawn at build time from the programs' picture by tools/program_icon
# (a build tool: under Wine in a cross build, like the other build tools).
set(PRODUCT_NAME "RE52836 Tools")
set(MAKER_NAME "RE52836 Tools developers" CACHE STRING
    "Maker named in the programs' version information and in the setup's uninstall entry")
set(PRODUCT_COPYRIGHT "Copyright © 2026 ${MAKER_NAME}")
set(PROGRAM_ICON_FILE ${CMAKE_BINARY_DIR}/icons/RE52836.ico)

add_custom_command(
  OUTPUT ${PROGRAM_ICON_FILE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  COMMAND make_program_icon ${PROGRAM_ICON_FILE}
  DEPENDS make_program_icon
  COMMENT "Drawing the programs' icon")
add_custom_target(program_icon DEPENDS ${PROGRAM_ICON_FILE})

# Windows numbers a version in four parts: "2.001" is 2,1,0,0.
set(version_numbers ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} 0 0)
list(TRANSFORM version_numbers REPLACE "^0+([0-9])" "\\1")
list(JOIN version_numbers "," version_numbers)

# Gives the Windows program `name` (a target) the icon and the version information with
# the given description.
function(program_resources name description)
  if(NOT WIN32)
    return()
  endif()
  set(icon_file ${PROGRAM_ICON_FILE})
  set(rc_file ${CMAKE_BINARY_DIR}/icons/${name}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in ${rc_file} @ONLY)
  set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS ${PROGRAM_ICON_FILE})
  target_sources(${name} PRIVATE ${rc_file})
  add_dependencies(${name} program_icon)
endfunction()
