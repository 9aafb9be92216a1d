# Run by CPack after it has staged the package's files: writes the setup's list of them
# (ShippedFiles.nsh, beside the staging folder) as NSIS macros that the setup script
# expands once per file or folder. The setup moves exactly these files into place
# and its uninstaller removes exactly these, so both follow what the build installs.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
  return()
endif()
set(staged ${CPACK_TEMPORARY_DIRECTORY})
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${staged} ${staged}/*)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${staged} ${staged}/*)
set(folders ${entries})
list(REMOVE_ITEM folders ${files})
list(SORT files)
# Deepest folders first, so that the uninstaller empties a folder before its parent.
list(SORT folders ORDER DESCENDING)

set(text "; Made by cmake/nsis/ShippedFiles.cmake from ${staged}\n")
foreach(kind IN ITEMS File Folder)
  string(APPEND text "!macro For_Each_Shipped_${kind} action\n")
  if(kind STREQUAL "Folder")
    set(names ${folders})
  else()
    set(names ${files})
  endif()
  foreach(name IN LISTS names)
    string(REPLACE "/" "\\" name "${name}")
    string(APPEND text "  !insertmacro \${action} \"${name}\"\n")
  endforeach()
  string(APPEND text "!macroend\n")
endforeach()
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/ShippedFiles.nsh "${text}")
