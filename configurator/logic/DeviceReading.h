#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "common/OpResult.h"
#include "update/ProgramStart.h"
#include "update/UpdaterCommand.h"

struct AppState;

// Reading a device's configuration block through SerialFlasher, for Read from Device and
// Verify Device.

// Starts a program and waits for it (the main window's Run_Program): whether it started,
// ended within the wait, and with which code.
using ProgramStarter =
    std::function<ProgramRun(const QString& NomeSW, const ProgramArguments& Parameter, int tipo)>;

// Reads the configuration block of the device on `portShown` with SerialFlasher's read
// mode, waiting for it as Step 3 does. `bytes` is empty when nothing came. Fails when no
// folder for the read can be made, and when SerialFlasher could not use the port (the
// message names why). `exitCode`, when given, gets SerialFlasher's exit code (none when it
// did not end with one).
OpResult Read_Device_Block(const AppState& state, const QString& portShown,
                           const ProgramStarter& start, QByteArray& bytes,
                           std::optional<int>* exitCode = nullptr);
