#pragma once

// The configurator's exit codes on the command line (README "Scripts and production").
inline constexpr int kCliOk = 0;
inline constexpr int kCliUsage = 2;
inline constexpr int kCliNoConfiguration = 3;
inline constexpr int kCliFileProblem = 4;
inline constexpr int kCliRefused =
    5;  // a value out of range, a series or device that cannot be used
inline constexpr int kCliDiffers = 6;
inline constexpr int kCliFlasherNotRun = 7;  // SerialFlasher could not start or did not end in time
// SerialFlasher ended with a failure: this plus its own exit code (13 no device, 15 a
// transfer failed, 16 a read-back differs, ...).
inline constexpr int kCliFlasherCodeBase = 10;
