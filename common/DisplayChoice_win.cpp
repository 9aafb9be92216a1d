#include "common/DisplayChoice.h"

// Windows always has a display to show windows on.
bool Display_Or_Platform_Set() { return true; }
