#pragma once

// The command line's commands on devices: --verify (read and compare), --update (one unit
// through a station slot) and --station (one unit on each of several ports at once). Each
// returns its exit code (cli/CliExitCodes.h) and leaves a record row in history.csv.

#include "cli/CliOutput.h"
#include "cli/CommandLine.h"

struct AppState;

// Language slots: SerialFlasher did not end within %1 s on %2 (1192); SerialFlasher ended
// with code %1 on %2 (1193); the record could not be written: %1 (1194).
inline constexpr int kSlotCliFlasherNoEnd = 1192;
inline constexpr int kSlotCliFlasherCode = 1193;
inline constexpr int kSlotCliRecordFailed = 1194;

// Reads the device's configuration block and compares it with the configuration: 0 equal,
// 6 different (the differences on standard output).
int Run_Verify(const CliRequest& request, AppState& state, const CliOutput& out);

// One StationSlot per port, all started at once; each takes one unit (the next open one of
// the series, or the configuration itself without one). One line per port:
// "PASS unit <label> <port> <values>" or "FAIL ...: <reason>". 0 when every port passed, else
// the code of the first port (in the order given) that failed.
int Run_Station(const CliRequest& request, AppState& state, const CliOutput& out);
