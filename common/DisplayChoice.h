#pragma once

// Whether the system offers a display to show windows on (Linux: DISPLAY or WAYLAND_DISPLAY
// set; Windows always), or a Qt platform was chosen (QT_QPA_PLATFORM). Where neither is, a
// program that needs no window starts on Qt's offscreen platform, else Qt ends it at once.
bool Display_Or_Platform_Set();
