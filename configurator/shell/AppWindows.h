#pragma once

#include <QString>

struct AppState;

// Creates the configurator's seven windows once, in their fixed order: the main window
// first (it prepares the folders, the settings and the language table), then the About
// box, the new- and open-configuration dialogs, the options, the communication settings
// and the update dialog. The dialogs belong to the main window.
void Create_Windows(AppState& state, const QString& appDir);

// Frees the windows in the reverse order and clears their global pointers.
void Destroy_Windows();
