#pragma once

// The configurator's state for a run of the command line: the same program folder, settings
// file (read, never written) and language as the windows use, without any window.

#include <QString>

#include "cli/CliOutput.h"
#include "common/OpResult.h"

struct AppState;

// Fills `state` as the main window does at its start: folders beside `appDir`, the settings
// of Fabricor.xml, the language table of its language, the product's texts.
void Prepare_Headless_State(AppState& state, const QString& appDir);

// Language slot: there is no configuration %1 in the folder %2.
inline constexpr int kSlotCliNoConfiguration = 1190;

// Makes the configuration `name` the open one of `state` (as Open does, without keeping it
// in the settings file); fails when PROJECTS holds no such configuration.
OpResult Open_Named_Configuration(AppState& state, const QString& name);

// The same for a command: its failure said on `out`'s error stream; kCliOk or
// kCliNoConfiguration.
int Open_Named_Or_Say(AppState& state, const QString& name, const CliOutput& out);
