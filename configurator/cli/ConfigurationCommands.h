#pragma once

// The command line's commands on configurations, without a device: --list, --compile,
// --sheet, --import-series. Each returns its exit code (cli/CliExitCodes.h).

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"

struct AppState;

// Language slots of their texts: no series (1186); a series: passed of all and the next
// unit's label (1187); every unit passed (1188); a series file that cannot be used (1189);
// a list imported: units and configuration (1191).
inline constexpr int kSlotCliNoSeries = 1186;
inline constexpr int kSlotCliSeriesNext = 1187;
inline constexpr int kSlotCliSeriesDone = 1188;
inline constexpr int kSlotCliSeriesUnusable = 1189;
inline constexpr int kSlotCliSeriesImported = 1191;

// One line per configuration in PROJECTS: name, device type and series, tab-separated.
int Run_List(AppState& state, const CliOutput& out);
// Compiles the configuration's bank files into its bin/ and prints their SHA-256 as
// sha256sum prints them.
int Run_Compile(const CliRequest& request, AppState& state, const CliOutput& out);
int Run_Sheet(const CliRequest& request, AppState& state, const CliOutput& out);
// Reads the list, checks every unit against the configuration and replaces the series.
int Run_Import_Series(const CliRequest& request, AppState& state, const CliOutput& out);
