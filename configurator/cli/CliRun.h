#pragma once

#include <QStringList>

#include "cli/CliOutput.h"

struct AppState;

// Runs the command the arguments (after the program's name) ask for on the prepared state
// (cli/HeadlessState.h) and returns the exit code: a usage error says why on standard error
// and ends with 2.
int Run_Arguments(const QStringList& arguments, AppState& state, const CliOutput& out);
