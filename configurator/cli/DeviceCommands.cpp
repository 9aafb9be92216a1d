#include "cli/DeviceCommands.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <memory>
#include <vector>

#include "cli/CliExitCodes.h"
#include "cli/HeadlessState.h"
#include "common/HistoryFile.h"
#include "common/Interruption.h"
#include "logic/DeviceReading.h"
#include "logic/DeviceType.h"
#include "logic/VerifyConfiguration.h"
#include "production/RunRecord.h"
#include "production/SeriesStore.h"
#include "production/StationRun.h"
#include "production/UnitValues.h"
#include "production/UnitVerify.h"
#include "settings/ParGenFields.h"
#include "state/UComon.h"
#include "update/ComPorts.h"
#include "update/ProgramStart.h"
#include "update/UpdaterCommand.h"

namespace {

// Texts of Verify Device that the command line says alike.
constexpr int kSlotEthernetNotRead = 599;
constexpr int kSlotVerifyNothingRead = 600;
constexpr int kSlotVerifyEqualDevice = 604;
constexpr int kSlotValuesRefused = 616;
constexpr int kSlotThisConfiguration = 609;
constexpr int kSlotDevice = 610;

// Beyond a slot's own limit, for it to end SerialFlasher and say so.
constexpr int kSlotEndGraceMs = 30000;

int Flasher_Exit_Code(const std::optional<int>& code) {
    if (!code) return kCliFlasherNotRun;
    return *code == 0 ? kCliOk : kCliFlasherCodeBase + *code;
}

// Says a failed append; a run that was otherwise done ends with a file problem.
int Record_Or_Say(const AppState& state, const HistoryRow& row, int code, const CliOutput& out) {
    if (const OpResult appended = Record_Run(state, row); !appended.ok()) {
        out.error(state.text(kSlotCliRecordFailed).arg(Result_Text(state, appended)));
        return code == kCliOk ? kCliFileProblem : code;
    }
    return code;
}

}  // namespace

int Run_Verify(const CliRequest& request, AppState& state, const CliOutput& out) {
    if (const int opened = Open_Named_Or_Say(state, request.name, out); opened != kCliOk) {
        return opened;
    }
    if (Device_Type_Of(state.ParGenFile) == kDeviceTypeWithEthernet) {
        out.error(state.text(kSlotEthernetNotRead));
        return kCliRefused;
    }
    // A unit is compared with its own values: a series that cannot be read is said before the
    // device is read, as the station says it.
    if (Series series; Has_Series(state.ProjectDir)) {
        if (const OpResult loaded = Load_Series(state.ProjectDir, series); !loaded.ok()) {
            out.error(state.text(kSlotSeriesNotCompared).arg(Result_Text(state, loaded)));
            return kCliRefused;
        }
    }
    const QString port = request.ports.value(0);
    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationVerify);
    row.port = Serial_Flasher_Read_Command(port, QString()).list.value(0);
    row.adapterSerial = Adapter_Serial(Get_Com_Ports(), port);
    row.bankSha256 = Compiled_Bank_Sha256(state);
    QElapsedTimer clock;
    clock.start();

    // SerialFlasher without a window, waited for by the clock; what it did is kept here. Its
    // own lines are not the command line's: what it found is told from its exit code.
    ProgramRun run;
    const ProgramStarter starter = [&run](const QString& program, const ProgramArguments& arguments,
                                          int) {
        run = Start_And_Await_Program(program, arguments, true, kProgramWaitLimitMs,
                                      ChildOutput::Discarded);
        return run;
    };
    QByteArray bytes;
    const OpResult read = Read_Device_Block(state, port, starter, bytes, &row.exitCode);

    int code = kCliOk;
    QString said;
    QStringList notes;  // said before the outcome: the series holds no unit of these values
    QStringList details;
    bool refused = false;
    QString result;  // the record's short word, as Verify Device keeps it
    if (!run.started) {
        said = Result_Text(state, read.ok() ? run.error : read);
        code = kCliFlasherNotRun;
    } else if (!run.ended) {
        said = state.text(kSlotCliFlasherNoEnd).arg(kProgramWaitLimitMs / 1000).arg(port);
        code = kCliFlasherNotRun;
        result = Exit_Result_Text(state, std::nullopt);
    } else if (!read.ok()) {
        said = Result_Text(state, read);
        code = Flasher_Exit_Code(run.exitCode);
        if (code == kCliOk) code = kCliFileProblem;
    } else if (run.exitCode != 0) {
        said = state.text(kSlotCliFlasherCode)
                   .arg(run.exitCode ? QString::number(*run.exitCode) : QStringLiteral("-"), port);
        code = Flasher_Exit_Code(run.exitCode);
        result = Exit_Result_Text(state, run.exitCode);
    } else if (bytes.isEmpty()) {
        said = state.text(kSlotVerifyNothingRead).arg(port);
        code = kCliRefused;
        result = state.text(kSlotResultNoConfiguration);
    } else {
        const UnitVerifyOutcome verified = Verify_Unit_Image(state, bytes);
        const VerifyOutcome& outcome = verified.outcome;
        const QString compared = Compared_Name(state, verified);
        if (verified.unit) {
            row.unit = verified.unit->label;
            row.values = Unit_Values_Text(*verified.unit);
        }
        if (outcome.kind != VerifyOutcome::Kind::Refused) row.bankSha256 = verified.bankSha256;
        if (!verified.note.isEmpty()) notes << verified.note;
        switch (outcome.kind) {
            case VerifyOutcome::Kind::Equal:
                said = state.text(kSlotVerifyEqualDevice).arg(port, compared);
                result = state.text(kSlotResultPassed);
                break;
            case VerifyOutcome::Kind::Refused:
                // Nothing to compare: said as a failure, and never an equal.
                said = outcome.refusal;
                code = kCliDiffers;
                refused = true;
                result = state.text(kSlotResultNoConfiguration);
                break;
            case VerifyOutcome::Kind::Different:
                said = state.text(kSlotVerifyDifferentDevice).arg(port, compared);
                code = kCliDiffers;
                result = state.text(kSlotResultDiffers);
                details << QStringLiteral("\t%1\t%2")
                               .arg(verified.unit
                                        ? state.text(kSlotUnitColumn).arg(verified.unit->label)
                                        : state.text(kSlotThisConfiguration),
                                    state.text(kSlotDevice));
                for (const ParameterDifference& difference : outcome.rows) {
                    details << QStringLiteral("%1 (%2)\t%3\t%4")
                                   .arg(difference.caption, difference.key, difference.thisShown,
                                        difference.otherShown);
                }
                break;
        }
        if (!outcome.findings.isEmpty()) {
            details << state.text(kSlotValuesRefused);
            for (const QString& finding : outcome.findings)
                details << QStringLiteral("  ") + finding;
        }
    }
    // What the record keeps: the short result, or the message the user was told.
    row.result = result.isEmpty() ? said : result;
    row.seconds = clock.elapsed() / 1000.0;
    if (!refused && (code == kCliOk || code == kCliDiffers)) {
        for (const QString& note : std::as_const(notes)) out.line(note);
        out.line(said);
        for (const QString& line : std::as_const(details)) out.line(line);
    } else {
        out.error(said);
    }
    return Record_Or_Say(state, row, code, out);
}

namespace {

// One port's run and what the command line says of it.
struct PortRun {
    std::unique_ptr<StationSlot> slot;
    std::optional<SlotResult> result;
    QString failure;  // why it did not start
    int code = kCliOk;
};

QString Unit_Part(const StationSlot& slot) {
    QString text;
    if (slot.Unit_Index()) text += QStringLiteral(" unit ") + slot.Unit_Label();
    return text + QLatin1Char(' ') + slot.Port() +
           (slot.Unit_Values().isEmpty() ? QString() : QLatin1Char(' ') + slot.Unit_Values());
}

// A slot that did not start: SerialFlasher that cannot be started, else a refusal (no open
// unit, a unit out of range, the Ethernet variant).
int Start_Failure_Code(const OpResult& failure) {
    const std::optional<int> slot = failure.Message_Slot();
    if (slot && *slot >= kSlotProgramMissing && *slot <= kSlotProgramNotStarted) {
        return kCliFlasherNotRun;
    }
    return kCliRefused;
}

int Result_Code(const SlotResult& result) {
    if (result.passed) return result.reason.isEmpty() ? kCliOk : kCliFileProblem;
    if (!result.exitCode) return kCliFlasherNotRun;
    return *result.exitCode == 0 ? kCliFileProblem : kCliFlasherCodeBase + *result.exitCode;
}

}  // namespace

int Run_Station(const CliRequest& request, AppState& state, const CliOutput& out) {
    if (const int opened = Open_Named_Or_Say(state, request.name, out); opened != kCliOk) {
        return opened;
    }
    StationOptions options;
    options.optionIndex = request.optionIndex;
    options.readBack = request.readBack;
    options.backup = request.backup;

    std::vector<PortRun> runs(static_cast<size_t>(request.ports.size()));
    QEventLoop loop;
    int running = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        PortRun& run = runs[i];
        run.slot = std::make_unique<StationSlot>(state, request.ports.at(static_cast<qsizetype>(i)),
                                                 QString());
        QObject::connect(run.slot.get(), &StationSlot::Finished, &loop,
                         [&run, &running, &loop, &out](const SlotResult& result) {
                             run.result = result;
                             run.code = Result_Code(result);
                             const QString head =
                                 (result.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")) +
                                 Unit_Part(*run.slot);
                             if (result.passed) {
                                 out.line(head);
                                 if (!result.reason.isEmpty()) out.error(result.reason);
                             } else {
                                 out.line(head + QStringLiteral(": ") + result.reason);
                             }
                             if (--running == 0) loop.quit();
                         });
        // Each slot claims its unit as it starts, so the ports take the units in order.
        ++running;
        if (const OpResult started = run.slot->Start(options); !started.ok()) {
            --running;
            run.failure = Result_Text(state, started);
            run.code = Start_Failure_Code(started);
            out.line(QStringLiteral("FAIL ") + run.slot->Port() + QStringLiteral(": ") +
                     run.failure);
        }
    }
    if (running > 0) {
        // A stop from outside ends each SerialFlasher as the station's Stop does: the slots
        // still finish, give their units back and write their rows.
        QObject stopContext;
        (void)Watch_For_Interruption(&stopContext, [&runs] {
            for (PortRun& run : runs) {
                if (run.slot->Running()) run.slot->Stop();
            }
        });
        // Every slot ends its SerialFlasher at its own limit; this bounds the wait for that.
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        bound.start(StationSlot::kDefaultTimeLimitMs + kSlotEndGraceMs);
        loop.exec();
        // The watch lets go of the context before it goes.
        Interruption_Handled();
        for (PortRun& run : runs) {
            if (run.failure.isEmpty() && !run.result) {
                run.code = kCliFlasherNotRun;
                out.line(QStringLiteral("FAIL") + Unit_Part(*run.slot) + QStringLiteral(": ") +
                         state.text(kSlotCliFlasherNoEnd)
                             .arg((StationSlot::kDefaultTimeLimitMs + kSlotEndGraceMs) / 1000)
                             .arg(run.slot->Port()));
            }
        }
    }
    for (const PortRun& run : runs) {
        if (run.code != kCliOk) return run.code;
    }
    return kCliOk;
}
