# `cmake --build build --target package` makes an archive of the ready program folder:
# the programs, LANGUAGE with its files and flags, Qt's translations for the shipped
# languages in "translations", empty MASTER and PROJECTS, the README.
# On Linux a .tar.gz that runs on Debian 12 with the Qt runtime packages named in the README;
# on Windows a .zip that holds the Qt and MinGW runtime DLLs the programs need, and beside it
# the setup program RE52836-Tools-<version>-win64-setup.exe that installs the same files
# (NSIS, Debian package nsis; the script is cmake/nsis/NSIS.template.in).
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
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME RE52836-Tools-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_VENDOR ${MAKER_NAME})
  set(CPACK_SETUP_PRODUCT ${PRODUCT_NAME})
  set(CPACK_SETUP_ICON ${PROGRAM_ICON_FILE})
  set(CPACK_SETUP_COPYRIGHT ${PRODUCT_COPYRIGHT})
  string(REPLACE "," "." CPACK_SETUP_VERSION_NUMBERS "${version_numbers}")
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/nsis/PackageConfig.cmake)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/nsis/ShippedFiles.cmake)
  list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)  # NSIS.template.in
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME RE52836-Tools-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
endif()
include(CPack)
