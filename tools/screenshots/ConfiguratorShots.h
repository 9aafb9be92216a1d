#pragma once

#include <QString>

class ShotFolder;

// Starts the configurator's windows in a temporary program folder that has the language
// files of `programFolder`, walks through the three steps and saves a picture of each
// window, in `language` (the name of a language file: "English", "Italian"). Returns
// whether every picture was saved and no message box came up.
bool Shoot_Configurator(const QString& programFolder, const ShotFolder& shots,
                        const QString& language);
