#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the updater. Positions 1 to 7: port, "FW", "FR", "PW", "PR",
// firmware file, project file; a missing argument counts as empty. The extra argument
// "--close-when-done" runs the program unattended.
struct UpdateOptions {
    int PCount = 0;  // positional arguments given
    QString Com_Port;
    bool PFirm = false;
    bool PRFirm = false;
    bool PProj = false;
    bool PRProj = false;
    QString Firm_File;
    QString Proj_File;
    bool CloseWhenDone = false;
};

enum class UpdateMode {
    Service,   // no argument: the empty service panel
    Auto,      // "FW" or "PW": the automatic sequence
    NoUpdate,  // arguments, but nothing to write
};

inline constexpr char kCloseWhenDoneOption[] = "--close-when-done";
inline constexpr char kNoUpdateText[] = "Error!!! No update must do into device.";

// Exit codes of the program.
constexpr int kExitOk = 0;        // every requested step ended "OK" (or nothing was asked)
constexpr int kExitFailed = 1;    // a step failed or the device was not found
constexpr int kExitNoUpdate = 2;  // the command line asks for no update

// `arguments` without the program name.
UpdateOptions Parse_Command_Line(const QStringList& arguments);

UpdateMode Mode_Of(const UpdateOptions& options);
