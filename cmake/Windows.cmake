# Building for Windows on a Linux machine: the programs and tests run under Wine.
# CMake prepends a runner to every build-time tool and every test of the build.
if(NOT (WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX))
  return()
endif()

find_program(WINE_PROGRAM NAMES wine wine64 REQUIRED)
# Folders whose DLLs the programs load: Qt's bin/ and the MinGW runtime.
get_filename_component(QT_MINGW_PREFIX "${Qt6_DIR}/../../.." ABSOLUTE)
set(MINGW_RUNTIME_DIRS "/usr/lib/gcc/x86_64-w64-mingw32/12-posix;/usr/x86_64-w64-mingw32/lib"
    CACHE STRING "Folders holding the MinGW runtime DLLs (libstdc++, libgcc_s, libwinpthread)")

set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_dirs "${QT_MINGW_PREFIX}/bin" ${MINGW_RUNTIME_DIRS})
list(TRANSFORM wine_dirs PREPEND "Z:")
list(JOIN wine_dirs ";" WINE_DLL_PATH)
set(WINE_RUNNER ${CMAKE_BINARY_DIR}/wine_run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${WINE_RUNNER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
# Tests and build-time tools go through a runner that starts a program again when Wine
# ended before the program began (cmake/wine_test_run.sh.in).
set(WINE_START_NOTES ${CMAKE_BINARY_DIR}/Testing/wine_start_retries.log)
set(WINE_TEST_RUNNER ${CMAKE_BINARY_DIR}/wine_test_run.sh)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_test_run.sh.in ${WINE_TEST_RUNNER} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_TEST_RUNNER})
