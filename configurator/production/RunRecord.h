#pragma once

// The record row of one run against a device (an update, a verify, a read) for the open
// configuration, and what it is made of: the files' hashes, the adapter's serial number, the
// result as the user was told it.

#include <QString>
#include <optional>

#include "common/HistoryFile.h"
#include "common/OpResult.h"
#include "update/ComPorts.h"

struct AppState;

// The record file of the open configuration: PROJECTS/<name>/history.csv.
QString History_File(const AppState& state);

// Appends `row` to the open configuration's record, with the configuration's name filled in
// (and the time, when the row has none). Fails when no configuration is open, and as
// Append_History fails.
OpResult Record_Run(const AppState& state, HistoryRow row);

// Lower-case hex SHA-256 of the regular file `path`; empty when there is none or it cannot
// be read.
QString File_Sha256(const QString& path);

// The files an update writes and their hashes: the serial form's MASTER/rud52836.sim and
// bin/bank.bin, the Ethernet form's MASTER/Rud52836K.sim and bin/bankK.bin.
enum class UpdateForm { Serial, Ethernet };
QString Firmware_File(const AppState& state, UpdateForm form = UpdateForm::Serial);
QString Bank_File(const AppState& state, UpdateForm form = UpdateForm::Serial);
QString Firmware_Sha256(const AppState& state, UpdateForm form = UpdateForm::Serial);
QString Bank_Sha256(const AppState& state, UpdateForm form = UpdateForm::Serial);
// The hash of the serial bank the open configuration compiles to now (what a verify compares);
// empty when it does not compile.
QString Compiled_Bank_Sha256(const AppState& state);
// The same for the parameter file `parGenFile` (a unit's own).
QString Compiled_Bank_Sha256(const QString& parGenFile);

// The serial number of the adapter of `port` (as SerialFlasher got it: COM3, ttyUSB0 or a
// device path) where `ports` lists it; empty otherwise.
QString Adapter_Serial(const PortList& ports, const QString& port);

// The update's words and options as the record keeps them: "FW FR PW PR", then "backup" when
// a backup was asked for.
QString Update_Options_Text(const QString& operationWords, bool backup);

// Language slots of the results the record keeps (what the user was told, in short).
inline constexpr int kSlotResultPassed = 1164;
inline constexpr int kSlotResultNoDevice = 1165;
inline constexpr int kSlotResultDiffers = 1166;
inline constexpr int kSlotResultNoEnd = 1167;            // "did not end within the wait"
inline constexpr int kSlotResultExitCode = 1168;         // "failed (exit code %1)"
inline constexpr int kSlotResultStarted = 1169;          // the Ethernet updater was started
inline constexpr int kSlotResultNoConfiguration = 1170;  // nothing read, or no configuration
inline constexpr int kSlotResultFailed = 1171;           // "failed: %1", a message shown instead

// The result of a SerialFlasher run that ended with `exitCode` (none: it did not end within
// the wait), in the interface language: passed, device not found (3, 8, 9), differs (6), or
// the code.
QString Exit_Result_Text(const AppState& state, std::optional<int> exitCode);

// The backup file `backup` (in the configuration folder) relative to that folder, when it exists;
// empty when it does not.
QString Backup_Field(const AppState& state, const QString& backup);
