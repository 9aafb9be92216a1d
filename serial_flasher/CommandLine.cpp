/*
 * Turns the argument list into an UpdateOptions record and then judges that record. Parsing
 * refuses nothing: it strips the named options first and reads what is left by position. Mode_Of
 * decides from the finished record whether the combination can run, and Command_Line_Error tests
 * the same fields again to choose the message for a NoUpdate verdict. A new refusal in Mode_Of
 * therefore needs a matching branch there, or the user gets the general text.
 */
#include "CommandLine.h"

#include <algorithm>

namespace {

// Positions count from 1 and the list from 0. value() gives an empty string past the end, so a
// short list simply fails to match.
bool Word_Is(const QStringList& arguments, int position, const char* word) {
    return arguments.value(position - 1).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Removes `option` and the file after it; returns whether the option was there.
bool Take_File_Option(QStringList& arguments, const char* option, QString& file) {
    // The first occurrence is taken; a repeated option stays in the list and later counts as a
    // positional argument.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0) return false;
    // The next argument is the file whatever it looks like. When the option stands last the file
    // is empty, which Mode_Of refuses.
    file = arguments.value(at + 1);
    // The minimum covers an option without a file: at index 2 of 3 arguments, 3 - 2 = 1 is removed
    // instead of 2.
    arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    return true;
}

}  // namespace

UpdateOptions Parse_Command_Line(const QStringList& arguments) {
    UpdateOptions options;
    QStringList positional = arguments;
    options.NoWindow = positional.removeAll(kNoWindowOption) > 0;
    // Without a window nobody can close it: the run ends by itself.
    options.CloseWhenDone = positional.removeAll(kCloseWhenDoneOption) > 0 || options.NoWindow;
    options.Backup = Take_File_Option(positional, kBackupOption, options.Backup_File);
    options.Json = positional.removeAll(kJsonOption) > 0;
    options.Log = Take_File_Option(positional, kLogOption, options.Log_File);
    options.ReadProject = Take_File_Option(positional, kReadProjectOption, options.Read_File);
    options.VerifyProject = Take_File_Option(positional, kVerifyProjectOption, options.Verify_File);
    options.VerifyFirmware =
        Take_File_Option(positional, kVerifyFirmwareOption, options.Firmware_Verify_File);

    // Counted once the options are gone, so they may stand anywhere: "PORT --json FW" gives 2.
    options.PCount = static_cast<int>(positional.size());
    options.Com_Port = positional.value(0);
    options.PFirm = Word_Is(positional, 2, "FW");
    // "FR" counts only behind "FW", as "PR" does behind "PW". A part left out still needs a
    // placeholder: the project file is read from index 6 even when no firmware is named.
    options.PRFirm = options.PFirm && Word_Is(positional, 3, "FR");
    options.PProj = Word_Is(positional, 4, "PW");
    options.PRProj = options.PProj && Word_Is(positional, 5, "PR");
    options.Firm_File = positional.value(5);
    options.Proj_File = positional.value(6);
    return options;
}

namespace {

// Each flag adds 1, so a sum above 1 means that the requests exclude each other.
int Reads_Asked(const UpdateOptions& options) {
    return int(options.ReadProject) + int(options.VerifyProject) + int(options.VerifyFirmware);
}

}  // namespace

UpdateMode Mode_Of(const UpdateOptions& options) {
    if (options.Log && options.Log_File.isEmpty()) return UpdateMode::NoUpdate;
    if (Reads_Asked(options) > 0) {
        // A read or a verify is never mixed with an update or with each other: the port is
        // its only other argument.
        const QString& file = options.ReadProject     ? options.Read_File
                              : options.VerifyProject ? options.Verify_File
                                                      : options.Firmware_Verify_File;
        const bool sound = Reads_Asked(options) == 1 && options.PCount == 1 &&
                           !options.Com_Port.isEmpty() && !file.isEmpty() && !options.Backup;
        if (!sound) return UpdateMode::NoUpdate;
        if (options.ReadProject) return UpdateMode::Read;
        return options.VerifyProject ? UpdateMode::Verify : UpdateMode::VerifyFirmware;
    }
    // A backup is taken only before a configuration is written.
    if (options.Backup && (!options.PProj || options.Backup_File.isEmpty()))
        return UpdateMode::NoUpdate;
    // Other options do not prevent the service panel: "--json" alone leaves no positional
    // argument.
    if (options.PCount == 0) return UpdateMode::Service;
    if (options.PFirm || options.PProj) return UpdateMode::Auto;
    return UpdateMode::NoUpdate;
}

bool Runs_Sequence(UpdateMode mode) {
    return mode == UpdateMode::Auto || mode == UpdateMode::Read || mode == UpdateMode::Verify ||
           mode == UpdateMode::VerifyFirmware;
}

// Meant for options that Mode_Of answered with NoUpdate; for others the text would be untrue. The
// log is tested first, as it is there.
QString Command_Line_Error(const UpdateOptions& options) {
    if (options.Log && options.Log_File.isEmpty()) return QString::fromLatin1(kBadLogText);
    if (Reads_Asked(options) > 1) return QString::fromLatin1(kReadAndVerifyText);
    // At most one of the three requests is set from here on, so their order does not matter.
    if (options.VerifyFirmware) return QString::fromLatin1(kBadVerifyFirmwareText);
    if (options.ReadProject) return QString::fromLatin1(kBadReadText);
    if (options.VerifyProject) return QString::fromLatin1(kBadVerifyText);
    return QString::fromLatin1(options.Backup ? kBadBackupText : kNoUpdateText);
}

QString Exit_Code_Text(int exitCode) {
    switch (exitCode) {
        case kExitOk:
            return "OK";
        case kExitStopped:
            return "stopped";
        case kExitNoUpdate:
            return "nothing to do";
        case kExitNoDevice:
            return "no device";
        case kExitFileProblem:
            return "file problem";
        case kExitTransferFailed:
            return "transfer failed";
        case kExitReadBackDiffers:
            return "differs";
        case kExitStoppedDuringWrite:
            return "stopped during a write";
        case kExitNoPermission:
            return "port not allowed";
        case kExitPortInUse:
            return "port in use";
    }
    // Reached by a code without a case above, which is shown as its number, such as "exit 12".
    return QStringLiteral("exit %1").arg(exitCode);
}

QString Option_Words(const UpdateOptions& options) {
    // The flags can be set on a refused command line too, for example "PW" with a nameless backup,
    // so the mode is asked first.
    if (Mode_Of(options) != UpdateMode::Auto) return QString();
    QStringList words;
    if (options.PFirm) words << "FW";
    if (options.PRFirm) words << "FR";
    if (options.PProj) words << "PW";
    if (options.PRProj) words << "PR";
    if (options.Backup) words << "backup";
    return words.join(' ');
}
