#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the updater. Positions 1 to 7: port, "FW", "FR", "PW", "PR",
// firmware file, project file; a missing argument counts as empty. The extra argument
// "--close-when-done" runs the program unattended. "--read-project FILE" with the port
// alone reads the configuration block of the project section into FILE instead;
// "--verify-project FILE" with the port alone reads it and compares it with FILE;
// "--verify-firmware FILE" with the port alone reads as much of the firmware section as FILE
// holds and compares it with FILE. "--no-window" runs unattended without showing the window;
// "--backup FILE" (with "PW") keeps the configuration block the device holds in FILE before
// the project is written. "--json" prints the run's events as JSON lines on standard output
// (the other lines go to standard error); "--log FILE" appends the run's record row to FILE.
struct UpdateOptions {
    int PCount = 0;  // positional arguments given
    QString Com_Port;
    bool PFirm = false;
    bool PRFirm = false;
    bool PProj = false;
    bool PRProj = false;
    QString Firm_File;
    QString Proj_File;
    bool CloseWhenDone = false;    // also set by "--no-window"
    bool NoWindow = false;         // "--no-window" was given
    bool Backup = false;           // "--backup" was given
    QString Backup_File;           // the file named after it
    bool Json = false;             // "--json" was given
    bool Log = false;              // "--log" was given
    QString Log_File;              // the file named after it
    bool ReadProject = false;      // "--read-project" was given
    QString Read_File;             // the file named after it
    bool VerifyProject = false;    // "--verify-project" was given
    QString Verify_File;           // the file named after it
    bool VerifyFirmware = false;   // "--verify-firmware" was given
    QString Firmware_Verify_File;  // the file named after it
};

enum class UpdateMode {
    Service,         // no argument: the empty service panel
    Auto,            // "FW" or "PW": the automatic sequence
    NoUpdate,        // arguments, but nothing to write, or a read without its port or file
    Read,            // "--read-project FILE" with the port: read the configuration block
    Verify,          // "--verify-project FILE" with the port: compare the block with FILE
    VerifyFirmware,  // "--verify-firmware FILE" with the port: compare the firmware with FILE
};

inline constexpr char kCloseWhenDoneOption[] = "--close-when-done";
inline constexpr char kReadProjectOption[] = "--read-project";
inline constexpr char kVerifyProjectOption[] = "--verify-project";
inline constexpr char kVerifyFirmwareOption[] = "--verify-firmware";
inline constexpr char kNoWindowOption[] = "--no-window";
inline constexpr char kBackupOption[] = "--backup";
inline constexpr char kJsonOption[] = "--json";
inline constexpr char kLogOption[] = "--log";
inline constexpr char kHelpOption[] = "--help";
inline constexpr char kShortHelpOption[] = "-h";
inline constexpr char kVersionOption[] = "--version";
inline constexpr char kNoUpdateText[] = "Error!!! No update must do into device.";
inline constexpr char kBadReadText[] =
    "Error!!! --read-project needs the port and one file name, and no update words.";
inline constexpr char kBadVerifyText[] =
    "Error!!! --verify-project needs the port and one file name, and no update words.";
inline constexpr char kReadAndVerifyText[] =
    "Error!!! --read-project, --verify-project and --verify-firmware cannot be given together.";
inline constexpr char kBadVerifyFirmwareText[] =
    "Error!!! --verify-firmware needs the port and one file name, and no update words.";

inline constexpr char kBadBackupText[] =
    "Error!!! --backup needs one file name and an update that writes the configuration (PW).";

inline constexpr char kBadLogText[] = "Error!!! --log needs one file name.";

// Exit codes of the program; each failure cause has its own (README.md, "Exit codes").
constexpr int kExitOk = 0;               // every requested step ended "OK" (or nothing was asked)
constexpr int kExitStopped = 1;          // the run was stopped (window closed, ended from outside)
                                         // before its end, while nothing was being written
constexpr int kExitNoUpdate = 2;         // the command line asks for no update
constexpr int kExitNoDevice = 3;         // the port does not exist or cannot be opened (8 and 9
                                         // apart), or the device never answered
constexpr int kExitFileProblem = 4;      // a file is missing, empty, unreadable or too large for
                                         // its section, or no read-back file can be created
constexpr int kExitTransferFailed = 5;   // the device stopped answering, kept refusing a block,
                                         // or its port disappeared
constexpr int kExitReadBackDiffers = 6;  // a read-back differs from its file (also the
                                         // device's block from the file it is verified with)
constexpr int kExitStoppedDuringWrite = 7;  // stopped during a write: the device holds part of
                                            // the firmware or configuration
constexpr int kExitNoPermission = 8;        // the user may not open the port
constexpr int kExitPortInUse = 9;           // another program holds the port

// `arguments` without the program name.
UpdateOptions Parse_Command_Line(const QStringList& arguments);

UpdateMode Mode_Of(const UpdateOptions& options);

// Whether the mode runs the automatic sequence (an update, a read or a verify).
bool Runs_Sequence(UpdateMode mode);

// Why the command line asks for nothing the program can do (mode NoUpdate).
QString Command_Line_Error(const UpdateOptions& options);

// The update's words that take effect and its backup, as the record keeps them: "FW FR PW PR
// backup"; empty for a read or a verify.
QString Option_Words(const UpdateOptions& options);

// A short English text of an exit code's meaning ("OK", "no device", ...).
QString Exit_Code_Text(int exitCode);
