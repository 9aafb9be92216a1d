# CPack's per-generator settings (CPACK_PROJECT_CONFIG_FILE): the setup program is named
# after the zip, with "-setup", and installs the folder's contents, not the folder.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
