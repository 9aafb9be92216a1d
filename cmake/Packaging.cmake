# `cmake --build build --target package` makes an archive of the ready program folder:
# the programs, LANGUAGE with its files and flags, Qt's translations for the shipped
# languages in "translations", empty MASTER and PROJECTS, the README.
# On Linux a .tar.gz that runs on Debian 12 with the Qt runtime packages named in the README;
# on Windows a .zip that holds the Qt and MinGW runtime DLLs the programs need.
install(TARGETS configurator SerialFlasher RUNTIME DESTINATION .)
if(TARGET bootsim)
  install(TARGETS bootsim RUNTIME DESTINATION .)
endif()
install(DIRECTORY ${APP_DIR}/LANGUAGE DESTINATION .)
foreach(file IN LISTS SHIPPED_QT_TRANSLATIONS)
  install(FILES ${APP_DIR}/translations/${file} DESTINATION translations)
endforeach()
install(DIRECTORY DESTINATION MASTER)
install(DIRECTORY DESTINATION PROJECTS)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION . OPTIONAL)  # the README's pictures

set(CPACK_PACKAGE_NAME RE52836-Tools)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsRuntime.cmake)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME RE52836-Tools-${PROJECT_VERSION}-win64)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME RE52836-Tools-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
endif()
include(CPack)
