# `cmake --build build --target package` makes an archive of the ready program folder:
# the programs, LANGUAGE with its files and flags, Qt's translations for the shipped
# languages in "translations", empty MASTER and PROJECTS, the README.
# It runs on Debian 12 with the Qt runtime packages named in the README.
install(TARGETS configurator SerialFlasher bootsim RUNTIME DESTINATION .)
install(DIRECTORY ${APP_DIR}/LANGUAGE DESTINATION .)
foreach(file IN LISTS SHIPPED_QT_TRANSLATIONS)
  install(FILES ${APP_DIR}/translations/${file} DESTINATION translations)
endforeach()
install(DIRECTORY DESTINATION MASTER)
install(DIRECTORY DESTINATION PROJECTS)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION . OPTIONAL)  # the README's pictures

set(CPACK_GENERATOR TGZ)
set(CPACK_PACKAGE_NAME RE52836-Tools)
set(CPACK_PACKAGE_FILE_NAME RE52836-Tools-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
