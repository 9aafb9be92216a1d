#pragma once

#include <QString>
#include <QStringList>

// How an updater program is started: its arguments as a list, and on Windows the whole
// command-line text, which is handed to the program exactly as built.
struct ProgramArguments {
    QStringList list;
    QString commandLine;
};

// SerialFlasher's exit code for a run stopped during a write: the device holds part of the
// firmware or configuration (the table of exit codes in README.md).
constexpr int kSerialFlasherStoppedDuringWrite = 7;

// Update option entries of the update dialog.
enum UpdateOption { kFirmwareAndConfiguration = 0, kFirmwareOnly = 1, kConfigurationOnly = 2 };

// Returns s_opt with the four operation words for SerialFlasher appended, each followed
// by one blank: write firmware, read it back, write the configuration, read it back,
// each "NO" when not wanted. An unknown option entry appends nothing.
QString Append_Update_Options(const QString& s_opt, int optionIndex, bool readBack);

// The Windows command line of SerialFlasher: "\\.\" and the port shown, the operation
// words, then the firmware file in MASTER and the project's configuration file, each in
// double quotes, with no blank at the end.
QString Windows_Serial_Command_Line(const QString& portShown, const QString& operationWords,
                                    const QString& masterDir, const QString& projectDir);

// SerialFlasher's seven arguments: the port device, the four operation words, the
// firmware file and the configuration file.
QStringList Serial_Flasher_Argument_List(const QString& portDevice, const QString& operationWords,
                                         const QString& firmwareFile,
                                         const QString& configurationFile);

// The SerialFlasher start for this platform, from the port shown (or typed) in the
// dialog and the operation words. On Windows the port is "\\.\" + the text shown and the
// configuration file is bin\Bank.bin; elsewhere the port is "/dev/" + the name (a typed
// absolute path is taken as it stands) and the file is bin/bank.bin as the compiler
// writes it.
ProgramArguments Serial_Flasher_Command(const QString& portShown, const QString& operationWords,
                                        const QString& masterDir, const QString& projectDir);

// The SerialFlasher start that reads the device's configuration block into `file`
// (unattended: it ends by itself), from the port shown or typed in a port choice. The
// port becomes a device as in Serial_Flasher_Command.
ProgramArguments Serial_Flasher_Read_Command(const QString& portShown, const QString& file);

// The serial firmware file in `masterDir` (MASTER/rud52836.sim), as the update uses it.
QString Serial_Firmware_File(const QString& masterDir);

// The SerialFlasher start that compares the device's firmware section with the serial
// firmware file in `masterDir` (unattended: it ends by itself), from the port shown or typed.
ProgramArguments Serial_Flasher_Firmware_Verify_Command(const QString& portShown,
                                                        const QString& masterDir);

// `command` run unattended: SerialFlasher ends by itself when it is done
// ("--close-when-done"), so that its end can be waited for.
ProgramArguments Unattended(ProgramArguments command);

// `command` with "--backup FILE": before SerialFlasher writes the configuration, it reads the
// one the device holds into FILE (only when the device holds one). On Windows the command line
// gets the option too, the file in double quotes.
ProgramArguments With_Backup(ProgramArguments command, const QString& file);

// The file of an updater program in the program folder ("SerialFlasher", "LanFlasher"),
// with ".exe" on Windows.
QString Updater_Program(const QString& appDir, const QString& name);
