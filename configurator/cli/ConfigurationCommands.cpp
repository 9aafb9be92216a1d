/*
 * Runs the commands that list, compile, describe and import without a device. Listing walks the
 * projects folder; the other commands first open the named configuration and then work from the
 * paths held in the shared AppState. Each of those stops at its first failure, sends the message
 * to the error output and returns the matching exit code. Trouble with files gives
 * kCliFileProblem, while an imported list whose content is rejected gives kCliRefused.
 */
#include "cli/ConfigurationCommands.h"

#include <QDateTime>
#include <QDir>

#include "cli/CliExitCodes.h"
#include "cli/HeadlessState.h"
#include "common/RegularFile.h"
#include "image/USaveBincc.h"
#include "logic/DeviceType.h"
#include "logic/ProjectFolders.h"
#include "logic/VersionCheck.h"
#include "production/RunRecord.h"
#include "production/Series.h"
#include "production/SeriesStore.h"
#include "records/ConfigurationSheet.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "settings/ParGenLists.h"
#include "state/UComon.h"

namespace {

constexpr int kSlotFileCannotBeRead = 524;  // "The file %1 cannot be read: %2"
constexpr int kSlotReasonUnreadable = 556;  // "it cannot be read"
// 16 MiB, or 16777216 bytes: the limit handed to the reader and named again in its error text, so
// both must use this constant.
constexpr qint64 kLargestSeriesList = 16 * 1024 * 1024;

// The series column of --list.
QString Series_Column(const AppState& state, const QString& projectDir) {
    // Checked before loading, so a configuration without a series is told apart from one whose
    // series fails to load.
    if (!Has_Series(projectDir)) return state.text(kSlotCliNoSeries);
    Series series;
    if (const OpResult loaded = Load_Series(projectDir, series); !loaded.ok()) {
        return state.text(kSlotCliSeriesUnusable).arg(Result_Text(state, loaded));
    }
    int passed = 0;
    // Counted over all units, because passed units need not be the ones ahead of the next open
    // unit.
    for (const SeriesUnit& unit : series.Units()) passed += unit.passed ? 1 : 0;
    const std::optional<int> next = series.Next_Unit();
    if (!next) return state.text(kSlotCliSeriesDone).arg(series.Count());
    // One arg call with three strings fills the places in a single pass, so a percent sign in a
    // unit's label is not taken for another place.
    return state.text(kSlotCliSeriesNext)
        .arg(QString::number(passed), QString::number(series.Count()), series.Unit(*next).label);
}

}  // namespace

// A series that cannot be loaded only changes its own column; the listing goes on and still ends
// with kCliOk.
int Run_List(AppState& state, const CliOutput& out) {
    for (const QString& name : List_Project_Folders(state.ProjectsDir)) {
        const QString dir = Existing_Project_Dir(state.ProjectsDir, name);
        if (dir.isEmpty()) continue;
        const int type = Device_Type_Of(Project_ParGen_File(dir));
        out.line(name + QLatin1Char('\t') + Device_Type_Entries().value(type) + QLatin1Char('\t') +
                 Series_Column(state, dir));
    }
    return kCliOk;
}

int Run_Compile(const CliRequest& request, AppState& state, const CliOutput& out) {
    if (const int opened = Open_Named_Or_Say(state, request.name, out); opened != kCliOk)
        return opened;
    if (const OpResult built = Build_And_Save_Bank_Files(state.ParGenFile, state.ProjectDir);
        !built.ok()) {
        out.error(Result_Text(state, built));
        return kCliFileProblem;
    }
    // The hashes come from the files on disk after the build. If the second file fails, the line
    // for the first has already been printed.
    for (const char* name : {"bank.bin", "bankK.bin"}) {
        const QString file =
            QDir(state.ProjectDir).filePath(QStringLiteral("bin/") + QLatin1String(name));
        const QString sha = File_Sha256(file);
        // An empty hash stands for a file that could not be read.
        if (sha.isEmpty()) {
            out.error(state.text(kSlotFileCannotBeRead)
                          .arg(QDir::toNativeSeparators(file), state.text(kSlotReasonUnreadable)));
            return kCliFileProblem;
        }
        out.line(sha + QStringLiteral("  ") + QDir::toNativeSeparators(file));
    }
    return kCliOk;
}

int Run_Sheet(const CliRequest& request, AppState& state, const CliOutput& out) {
    if (const int opened = Open_Named_Or_Say(state, request.name, out); opened != kCliOk)
        return opened;
    const SheetContent content =
        Collect_Sheet(state, state.SwCodeText + QLatin1Char(' ') + state.SwDescText,
                      kSoftwareVersion, QDateTime::currentDateTime());
    // A relative path counts from the current working directory, not from the project folder. The
    // cleaned path also selects the sheet's format.
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(request.file));
    if (const OpResult written = Write_Sheet(content, state.LangTexts, path, Sheet_Format_Of(path));
        !written.ok()) {
        out.error(Result_Text(state, written));
        return kCliFileProblem;
    }
    out.line(QDir::toNativeSeparators(path));
    return kCliOk;
}

// Saving comes last, so a list that fails to read, parse or pass the check leaves the stored
// series as it was.
int Run_Import_Series(const CliRequest& request, AppState& state, const CliOutput& out) {
    if (const int opened = Open_Named_Or_Say(state, request.name, out); opened != kCliOk)
        return opened;
    const RegularFileRead read = Read_Regular_File(request.file, kLargestSeriesList);
    if (!read.ok()) {
        out.error(state.text(kSlotFileCannotBeRead)
                      .arg(QDir::toNativeSeparators(request.file),
                           Read_Problem_Text(state, read, kLargestSeriesList)));
        return kCliFileProblem;
    }
    Series series;
    if (const OpResult parsed = Series::From_Csv(read.bytes, series); !parsed.ok()) {
        out.error(Result_Text(state, parsed));
        return kCliRefused;
    }
    const ParGenFile file = ParGenFile::Load(state.ParGenFile);
    // Only a malformed parameter file stops the import here; any other state goes on to
    // Read_ParGen_Values.
    if (file.state() == ParGenFile::State::Malformed) {
        out.error(file.Error_Text());
        return kCliFileProblem;
    }
    const ParGenValues base = Read_ParGen_Values(file);
    // The device type comes from the same parameter file as the base values, so the units are
    // checked against one consistent configuration.
    const bool ethernet = Device_Type_Of(state.ParGenFile) == kDeviceTypeWithEthernet;
    if (const OpResult checked = series.Check(base, ethernet); !checked.ok()) {
        out.error(Result_Text(state, checked));
        return kCliRefused;
    }
    if (const OpResult saved = Save_Series(state.ProjectDir, series); !saved.ok()) {
        out.error(Result_Text(state, saved));
        return kCliFileProblem;
    }
    out.line(
        state.text(kSlotCliSeriesImported).arg(QString::number(series.Count()), state.ProjectName));
    return kCliOk;
}
