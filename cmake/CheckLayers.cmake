# Checks that the sources keep to the layers drawn in docs/ARCHITECTURE.md:
# - a logic folder includes no Qt Widgets header (its library does not link Qt Widgets
#   either, so the build refuses one too; this names the file and the header);
# - a folder includes only the folders below it (the shell's windows are above everything,
#   so nothing outside shell/ includes shell/).
# Usage: cmake -DSOURCE_DIR=<project> -DWIDGETS_INCLUDE_DIR=<Qt's QtWidgets folder> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.25)

# Each folder and the folders whose headers it may include (besides its own).
set(rooms
    common
    configurator/state
    configurator/language
    configurator/settings
    configurator/image
    configurator/records
    configurator/update
    configurator/logic
    configurator/production
    configurator/cli
    configurator/widgets
    configurator/settings/dialog
    configurator/update/dialog
    configurator/production/dialog
    configurator/shell)
set(uses_common "")
set(uses_configurator/state common)
set(uses_configurator/language common configurator/state)
set(uses_configurator/settings common configurator/state)
set(uses_configurator/image common configurator/state configurator/settings)
set(uses_configurator/records common configurator/state configurator/settings
    configurator/image)
set(uses_configurator/update common configurator/state)
set(uses_configurator/logic common configurator/state configurator/language
    configurator/settings configurator/image configurator/records configurator/update)
set(uses_configurator/production common configurator/state configurator/language
    configurator/settings configurator/image configurator/records configurator/update
    configurator/logic)
set(uses_configurator/cli common configurator/state configurator/language
    configurator/settings configurator/image configurator/records configurator/update
    configurator/logic configurator/production)
set(uses_configurator/widgets common configurator/state configurator/language
    configurator/update configurator/logic)
set(uses_configurator/settings/dialog common configurator/state configurator/language
    configurator/settings configurator/widgets)
set(uses_configurator/update/dialog common configurator/state configurator/language
    configurator/update configurator/widgets configurator/production)
set(uses_configurator/production/dialog common configurator/state configurator/language
    configurator/settings configurator/image configurator/records configurator/update
    configurator/logic configurator/production configurator/widgets)
set(uses_configurator/shell ${rooms})

# The folders whose libraries link no Qt Widgets, and the files of common/ that belong to
# its Widgets library.
set(logic_rooms common configurator/state configurator/language configurator/settings
    configurator/image configurator/records configurator/update configurator/logic
    configurator/production configurator/cli)
set(common_widget_files MessageBoxes.cpp MessageBoxes.h ProgramPicture.cpp ProgramPicture.h
    WindowStyle.cpp WindowStyle.h)

file(GLOB widget_headers RELATIVE ${WIDGETS_INCLUDE_DIR} ${WIDGETS_INCLUDE_DIR}/*)
if(NOT widget_headers)
  message(FATAL_ERROR "No Qt Widgets headers in '${WIDGETS_INCLUDE_DIR}'")
endif()

# The room of an include path ("settings/dialog/UParGen.h" -> configurator/settings/dialog),
# the longest room that holds it; empty when it names none (a header beside the file).
function(room_of include out)
  set(best "")
  foreach(room IN LISTS rooms)
    string(REGEX REPLACE "^configurator/" "" short ${room})
    string(FIND "${include}" "${short}/" at)
    if(at EQUAL 0)
      string(LENGTH "${room}" length)
      string(LENGTH "${best}" best_length)
      if(length GREATER best_length)
        set(best ${room})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(room IN LISTS rooms)
  file(GLOB files ${SOURCE_DIR}/${room}/*.cpp ${SOURCE_DIR}/${room}/*.h)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set(logic FALSE)
    if(room IN_LIST logic_rooms AND NOT (room STREQUAL "common" AND name IN_LIST common_widget_files))
      set(logic TRUE)
    endif()
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
      if(logic)
        string(REGEX REPLACE "^QtWidgets/" "" bare "${header}")
        if(bare IN_LIST widget_headers)
          list(APPEND faults "${shown}: includes the Qt Widgets header <${header}> in a logic folder")
        endif()
      endif()
      room_of("${header}" target)
      if(target AND NOT target STREQUAL room AND NOT target IN_LIST uses_${room})
        list(APPEND faults "${shown}: includes \"${header}\" from ${target}, which ${room} may not use")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Sources that break the layers (docs/ARCHITECTURE.md):\n  ${text}")
endif()
message(STATUS "Every folder keeps to its layer.")
