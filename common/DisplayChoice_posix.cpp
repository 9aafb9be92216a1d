/*
 * Reports a display or chosen platform, treating an empty variable as unset.
 */
#include <QtGlobal>

#include "common/DisplayChoice.h"

bool Display_Or_Platform_Set() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
