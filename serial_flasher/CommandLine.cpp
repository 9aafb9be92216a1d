#include "CommandLine.h"

#include <algorithm>

namespace {

bool Word_Is(const QStringList& arguments, int position, const char* word) {
    return arguments.value(position - 1).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

}  // namespace

UpdateOptions Parse_Command_Line(const QStringList& arguments) {
    UpdateOptions options;
    QStringList positional = arguments;
    options.CloseWhenDone = positional.removeAll(kCloseWhenDoneOption) > 0;
    const qsizetype read = positional.indexOf(kReadProjectOption);
    if (read >= 0) {
        options.ReadProject = true;
        options.Read_File = positional.value(read + 1);
        positional.remove(read, std::min<qsizetype>(2, positional.size() - read));
    }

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
    if (options.ReadProject) {
        // A read is never mixed with an update: the port is its only other argument.
        const bool sound =
            options.PCount == 1 && !options.Com_Port.isEmpty() && !options.Read_File.isEmpty();
        return sound ? UpdateMode::Read : UpdateMode::NoUpdate;
    }
    if (options.PCount == 0) return UpdateMode::Service;
    if (options.PFirm || options.PProj) return UpdateMode::Auto;
    return UpdateMode::NoUpdate;
}

bool Runs_Sequence(UpdateMode mode) { return mode == UpdateMode::Auto || mode == UpdateMode::Read; }

QString Command_Line_Error(const UpdateOptions& options) {
    return QString::fromLatin1(options.ReadProject ? kBadReadText : kNoUpdateText);
}
