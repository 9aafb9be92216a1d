# The DLLs the Windows programs load, installed beside them: Qt's modules, the plugins Qt
# loads from the program folder (platform, style, TLS), and the MinGW runtime.
# tests/windows/package_test.sh checks that this is all they import and nothing more.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(qt_modules Core Gui Widgets Network Xml)
list(TRANSFORM qt_modules REPLACE "(.+)" "${qt_prefix}/bin/Qt6\\1.dll")
install(FILES ${qt_modules} DESTINATION .)
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
install(FILES ${qt_prefix}/plugins/tls/qschannelbackend.dll DESTINATION tls)

# MINGW_RUNTIME_DIRS is set for a cross build; a native MinGW build finds the runtime beside
# its compiler.
if(NOT MINGW_RUNTIME_DIRS)
  get_filename_component(compiler_bin "${CMAKE_CXX_COMPILER}" DIRECTORY)
  set(MINGW_RUNTIME_DIRS ${compiler_bin})
endif()
set(mingw_runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
foreach(dll IN LISTS mingw_runtime)
  find_file(${dll}_PATH ${dll} PATHS ${MINGW_RUNTIME_DIRS} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
            REQUIRED)
  install(FILES ${${dll}_PATH} DESTINATION .)
endforeach()

# The DLLs as shipped by the toolchains still carry their debugging information.
if(CMAKE_STRIP)
  install(CODE "
    file(GLOB_RECURSE shipped_dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(dll IN LISTS shipped_dlls)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()")
endif()
