/*
 * Sorts the arguments into options and positions, chooses the mode from them and supplies the
 * error text. Parsing judges nothing: incomplete or conflicting requests are stored as given, and
 * the mode choice turns them into NoUpdate, for which the error function then repeats the option
 * tests to find the reason.
 */
#include "CommandLine.h"

#include <algorithm>

namespace {

// Positions count from one. A missing argument reads as an empty string, which matches none of the
// words.
bool Word_Is(const QStringList& arguments, int position, const char* word) {
    return arguments.value(position - 1).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Removes `option` and the file after it; returns whether the option was there.
bool Take_File_Option(QStringList& arguments, const char* option, QString& file) {
    const qsizetype at = arguments.indexOf(option);
    if (at < 0) return false;
    file = arguments.value(at + 1);
    // An option given last has no file after it, so one item is removed and the file stays empty,
    // which the mode choice rejects.
    arguments.remove(at, std::min<qsizetype>(2, arguments.size() - at));
    return true;
}

}  // namespace

UpdateOptions Parse_Command_Line(const QStringList& arguments) {
    UpdateOptions options;
    QStringList positional = arguments;
    // Goes first so that this option is not taken as a file name: "--read-project
    // --close-when-done f" still reads into f.
    options.CloseWhenDone = positional.removeAll(kCloseWhenDoneOption) > 0;
    options.ReadProject = Take_File_Option(positional, kReadProjectOption, options.Read_File);
    options.VerifyProject = Take_File_Option(positional, kVerifyProjectOption, options.Verify_File);

    options.PCount = static_cast<int>(positional.size());
    options.Com_Port = positional.value(0);
    options.PFirm = Word_Is(positional, 2, "FW");
    options.PRFirm = options.PFirm && Word_Is(positional, 3, "FR");
    options.PProj = Word_Is(positional, 4, "PW");
    options.PRProj = options.PProj && Word_Is(positional, 5, "PR");
    options.Firm_File = positional.value(5);
    options.Proj_File = positional.value(6);
    return options;
}

UpdateMode Mode_Of(const UpdateOptions& options) {
    if (options.ReadProject || options.VerifyProject) {
        // A read or a verify is never mixed with an update or with each other: the port is
        // its only other argument.
        const QString& file = options.ReadProject ? options.Read_File : options.Verify_File;
        // With the port given, a repeated option leaves its second copy among the positions, so
        // the count exceeds one and the run is refused.
        const bool sound = !(options.ReadProject && options.VerifyProject) && options.PCount == 1 &&
                           !options.Com_Port.isEmpty() && !file.isEmpty();
        if (!sound) return UpdateMode::NoUpdate;
        return options.ReadProject ? UpdateMode::Read : UpdateMode::Verify;
    }
    if (options.PCount == 0) return UpdateMode::Service;
    if (options.PFirm || options.PProj) return UpdateMode::Auto;
    return UpdateMode::NoUpdate;
}

bool Runs_Sequence(UpdateMode mode) {
    return mode == UpdateMode::Auto || mode == UpdateMode::Read || mode == UpdateMode::Verify;
}

QString Command_Line_Error(const UpdateOptions& options) {
    if (options.ReadProject && options.VerifyProject) {
        return QString::fromLatin1(kReadAndVerifyText);
    }
    if (options.ReadProject) return QString::fromLatin1(kBadReadText);
    return QString::fromLatin1(options.VerifyProject ? kBadVerifyText : kNoUpdateText);
}
