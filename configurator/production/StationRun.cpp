/*
 * Takes one SerialFlasher run from the claimed unit to the written record. Start makes the checks
 * that need no claim, lets Prepare_Unit claim and build, launches the process and returns to the
 * event loop. From there QProcess signals lead: output passes through Read_Output and Take_Line
 * into phases, and the end arrives in Ended, which settles result, claim and record before Finish
 * reports them. Stop and Time_Is_Up set a flag and ask the process to end, so their runs also come
 * out through Ended. running_ is set from the launch until Finish, and unitIndex_ remembers which
 * claim to give back.
 */
#include "production/StationRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "common/HistoryFile.h"
#include "common/RegularFile.h"
#include "image/USaveBincc.h"
#include "logic/DeviceType.h"
#include "production/Backups.h"
#include "production/FlasherLines.h"
#include "production/RunRecord.h"
#include "production/SeriesStore.h"
#include "production/StationReasons.h"
#include "production/StationTexts.h"
#include "production/UnitImages.h"
#include "production/UnitValues.h"
#include "settings/ParGenFields.h"
#include "state/UComon.h"
#include "update/PortProblem.h"
#include "update/ProgramStart.h"
#include "update/UpdaterCommand.h"

// SerialFlasher asked to end from outside (the platform's way, StationStop_*.cpp).
void Ask_Flasher_To_End(QProcess& process);

namespace {

constexpr int kStartWaitMs = 10000;       // for the system to start SerialFlasher
constexpr int kEndGraceMs = 5000;         // for SerialFlasher to end after it was asked to
constexpr int kSlotProjectNotValid = 18;  // "no configuration is open"

// kFirmwareAndConfiguration counts here and in Writes_Configuration, so such a run records both
// checksums.
bool Writes_Firmware(int optionIndex) {
    return optionIndex == kFirmwareAndConfiguration || optionIndex == kFirmwareOnly;
}
bool Writes_Configuration(int optionIndex) {
    return optionIndex == kFirmwareAndConfiguration || optionIndex == kConfigurationOnly;
}

QString Join_Reasons(const QString& first, const QString& second) {
    return first.isEmpty() ? second : first + '\n' + second;
}

// For the folder /p/A the file /p/A/old/x.bin becomes old/x.bin, with forward slashes on each
// platform. An empty name stays empty and means no backup.
QString Relative_To(const QString& folder, const QString& file) {
    if (file.isEmpty()) return QString();
    return QDir::fromNativeSeparators(QDir(folder).relativeFilePath(file));
}

}  // namespace

StationSlot::StationSlot(const AppState& state, QString port, QString adapterSerial,
                         QObject* parent)
    : QObject(parent),
      state_(state),
      port_(std::move(port)),
      adapterSerial_(std::move(adapterSerial)),
      limit_(std::make_unique<QTimer>()),
      killLater_(std::make_unique<QTimer>()),
      lines_(std::make_unique<LineSplitter>()) {
    limit_->setSingleShot(true);
    connect(limit_.get(), &QTimer::timeout, this, &StationSlot::Time_Is_Up);
    killLater_->setSingleShot(true);
    // Last resort when SerialFlasher ignores the request to end. The state is tested because the
    // process may have ended, or been replaced, since the timer was started.
    connect(killLater_.get(), &QTimer::timeout, this, [this] {
        if (process_ && process_->state() != QProcess::NotRunning) process_->kill();
    });
}

StationSlot::~StationSlot() {
    if (process_) {
        // The signals are cut first, so that the kill below does not call Ended on an object that
        // is being destroyed.
        process_->disconnect(this);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished(kEndGraceMs);
        }
    }
    // A unit still claimed stays open for the next run.
    if (running_) (void)Give_Back(false);
}

bool StationSlot::Running() const { return running_; }

// On success unitDir is the folder whose images are to be written: the unit's own, or the
// configuration folder when there is no series. On failure no claim is meant to stay behind.
OpResult StationSlot::Prepare_Unit(QString& unitDir) {
    // What the last run left is cleared first, or a run without a series would record and give
    // back the earlier unit.
    unitIndex_.reset();
    unitLabel_.clear();
    unitValues_.clear();
    if (!Has_Series(projectDir_)) {
        // The configuration itself, compiled as Step 3 compiles it.
        if (OpResult built = Build_And_Save_Bank_Files(state_.ParGenFile, projectDir_);
            !built.ok()) {
            return built;
        }
        unitDir = projectDir_;
        return OpResult::Success();
    }
    std::optional<UnitClaim> claim;
    // The port serves as the slot name of the claim, which keeps several slots of this process
    // apart.
    if (OpResult claimed = Claim_Next_Unit(projectDir_, port_, claim); !claimed.ok()) {
        return claimed;
    }
    if (!claim) {
        return OpResult::Failure_Slot(kSlotNoUnitLeft, {},
                                      QStringLiteral("Every unit of the series has passed or is "
                                                     "being updated: no unit is left."));
    }
    unitIndex_ = claim->index;
    unitLabel_ = claim->unit.label;
    unitValues_ = Unit_Values_Text(claim->unit);
    Series series;
    // The claim brings only its own unit, while building the images needs the whole series.
    OpResult built = Load_Series(projectDir_, series);
    if (built.ok()) built = Build_Unit_Images(projectDir_, series, claim->index);
    if (!built.ok()) {
        (void)Give_Back(false);
        unitIndex_.reset();
        return built;
    }
    unitDir = Unit_Folder(projectDir_, claim->index);
    return OpResult::Success();
}

// A call during a run changes nothing and reports success. Otherwise success means only that
// SerialFlasher has started; whether the unit passed comes later with Finished.
OpResult StationSlot::Start(const StationOptions& options) {
    if (running_) return OpResult::Success();
    projectDir_ = state_.ProjectDir;
    if (projectDir_.isEmpty()) return OpResult::Failure_Slot(kSlotProjectNotValid);
    // This check and the program check below stand before Prepare_Unit, so a refusal here leaves
    // no claim to give back.
    if (Device_Type_Of(state_.ParGenFile) == kDeviceTypeWithEthernet) {
        return OpResult::Failure_Slot(
            kSlotEthernetOneAtATime, {},
            QStringLiteral("The station updates units on serial ports. A unit with the Ethernet "
                           "port is updated one at a time from Step 3."));
    }
    const QString program = Updater_Program(state_.AppDir, QStringLiteral("SerialFlasher"));
    if (OpResult problem = Program_Start_Problem(program); !problem.ok()) return problem;

    // The slot is reused for run after run, so every flag and file name that Ended reads must be
    // reset here. A stopped_ left set would fail the next good run.
    options_ = options;
    started_ = QDateTime::currentDateTime();
    clock_.start();
    timedOut_ = false;
    stopped_ = false;
    projectWritten_ = false;
    backupAsked_.clear();
    backupSaved_.clear();
    backupErased_ = false;
    *lines_ = LineSplitter();
    Enter(SlotPhase::Preparing);

    QString unitDir;
    if (OpResult prepared = Prepare_Unit(unitDir); !prepared.ok()) {
        Enter(SlotPhase::Idle);
        return prepared;
    }
    if (unitIndex_) emit Unit_Taken(*unitIndex_, unitLabel_);

    // The trimmed words are kept for the record row; the command gets them with a space behind.
    words_ = Append_Update_Options(QString(), options.optionIndex, options.readBack).trimmed();
    ProgramArguments command =
        Unattended(Serial_Flasher_Command(port_, words_ + ' ', state_.MasterDir, unitDir));
    QStringList arguments = command.list;
    arguments << QStringLiteral("--no-window");
    // A backup makes sense only when the configuration is about to be overwritten. backupAsked_
    // stays empty otherwise, and Take_Line and Ended read that as "no backup wanted".
    if (options.backup && Writes_Configuration(options.optionIndex)) {
        backupAsked_ = Free_Backup_File(projectDir_, started_, port_);
        QDir().mkpath(QFileInfo(backupAsked_).absolutePath());
        arguments << QStringLiteral("--backup") << QDir::toNativeSeparators(backupAsked_);
    }
    // The checksums are taken before the launch, so the record names the files as they were handed
    // over. A part that is not written gets an empty checksum.
    firmwareSha_ = Writes_Firmware(options.optionIndex)
                       ? File_Sha256(Serial_Firmware_File(state_.MasterDir))
                       : QString();
    bankSha_ = Writes_Configuration(options.optionIndex)
                   ? File_Sha256(QDir(unitDir).filePath(QStringLiteral("bin/bank.bin")))
                   : QString();

    // The last run's process may be the one whose end is being told right now.
    if (process_) {
        process_->disconnect(this);
        // Deleting it directly could destroy the sender inside its own signal, as when a Finished
        // handler calls Start; deleteLater waits for the event loop.
        process_.release()->deleteLater();
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // Nobody can answer a question here: a read from the null device ends at once instead of
    // waiting.
    process_->setStandardInputFile(QProcess::nullDevice());
    connect(process_.get(), &QProcess::readyReadStandardOutput, this, &StationSlot::Read_Output);
    // Error output is read and dropped, so it neither piles up in the buffer nor mixes with the
    // lines that are parsed.
    connect(process_.get(), &QProcess::readyReadStandardError, this,
            [this] { process_->readAllStandardError(); });
    connect(process_.get(), &QProcess::finished, this, &StationSlot::Ended);
    process_->start(program, arguments);
    // This wait blocks the event loop, and with it the other slots in it, for at most 10 s.
    if (!process_->waitForStarted(kStartWaitMs)) {
        const QString reason = process_->errorString();
        process_->disconnect(this);
        (void)Give_Back(false);
        Enter(SlotPhase::Idle);
        const QString shown = QDir::toNativeSeparators(program);
        return OpResult::Failure_Slot(
            kSlotProgramNotStarted, {shown, reason},
            QStringLiteral("Cannot start the program %1: %2").arg(shown, reason));
    }
    running_ = true;
    Enter(SlotPhase::Connecting);
    limit_->start(timeLimitMs_);
    return OpResult::Success();
}

// Returns without waiting. Where the request is a polite one, SerialFlasher has 5 s before
// killLater_ kills it.
void StationSlot::Stop() {
    if (!running_ || !process_ || process_->state() == QProcess::NotRunning) return;
    stopped_ = true;
    Ask_Flasher_To_End(*process_);
    killLater_->start(kEndGraceMs);
}

// Works as Stop does but sets timedOut_, which Run_Failure puts before any exit code.
void StationSlot::Time_Is_Up() {
    if (!running_ || !process_) return;
    timedOut_ = true;
    Ask_Flasher_To_End(*process_);
    killLater_->start(kEndGraceMs);
}

// Repeated progress lines of one phase give a single signal. phase_ is set before the signal, so a
// handler that asks Phase() sees the new one.
void StationSlot::Enter(SlotPhase phase) {
    if (phase == phase_) return;
    phase_ = phase;
    emit Phase_Changed(phase);
}

void StationSlot::Read_Output() {
    if (!process_) return;
    for (const QByteArray& line : lines_->Add(process_->readAllStandardOutput())) Take_Line(line);
}

// Lines that Parse_Flasher_Line does not know are skipped. Backup lines settle the backup's fate
// and return; status and progress lines choose the phase.
void StationSlot::Take_Line(const QByteArray& bytes) {
    const std::optional<FlasherLine> line = Parse_Flasher_Line(QString::fromLocal8Bit(bytes));
    if (!line) return;
    using Kind = FlasherLine::Kind;
    using Row = FlasherLine::Row;
    switch (line->kind) {
        case Kind::BackupSaved:
            backupSaved_ = QDir::fromNativeSeparators(line->file);
            Enter(SlotPhase::SavingBackup);
            return;
        case Kind::BackupErased:
            backupSaved_.clear();
            backupErased_ = true;
            return;
        case Kind::Status:
        case Kind::Progress:
            break;
    }
    // Progress lines tell the direction by a flag, status lines by their state, so a status that
    // is neither writing nor reading changes no phase.
    const bool writing =
        line->kind == Kind::Progress ? !line->reading : line->state == FlasherLine::State::Writing;
    const bool reading =
        line->kind == Kind::Progress ? line->reading : line->state == FlasherLine::State::Reading;
    if (line->row == Row::Init || (!writing && !reading)) return;
    if (line->row == Row::Firmware) {
        Enter(writing ? SlotPhase::WritingFirmware : SlotPhase::ReadingFirmware);
    } else if (writing) {
        // This divides the two reads of the configuration: with a backup asked for, a read at 40 %
        // shows SavingBackup before this point and ReadingConfiguration after it.
        projectWritten_ = true;
        Enter(SlotPhase::WritingConfiguration);
    } else {
        // A read of the configuration before it is written keeps what the unit held.
        Enter(!projectWritten_ && !backupAsked_.isEmpty() ? SlotPhase::SavingBackup
                                                          : SlotPhase::ReadingConfiguration);
    }
    if (line->kind == Kind::Progress) emit Progress(line->percent);
}

// Does nothing without a series. unitIndex_ is kept, so the unit can still be asked for after the
// run.
OpResult StationSlot::Give_Back(bool passed) {
    if (!unitIndex_) return OpResult::Success();
    return Release_Unit(projectDir_, *unitIndex_, passed, QDateTime::currentDateTime());
}

void StationSlot::Ended(int exitCode, QProcess::ExitStatus status) {
    if (!running_) return;
    // Output may still be waiting when the process ends, and it can hold the backup line or the
    // last phase, so it is read before anything is judged.
    Read_Output();
    // A last line without a line end would stay in the splitter; the added "\n" completes it.
    if (!lines_->Rest().isEmpty()) Take_Line(lines_->Add("\n").value(0));
    limit_->stop();
    killLater_->stop();

    RunEnd end;
    // After a crash or a kill the number means nothing, so exitCode stays empty.
    if (status == QProcess::NormalExit) end.exitCode = exitCode;
    end.timedOut = timedOut_;
    // Rounds up to whole seconds: 300000 ms gives 300, 1500 ms gives 2.
    end.limitSeconds = (timeLimitMs_ + 999) / 1000;
    end.stopped = stopped_;
    const OpResult failure = Run_Failure(end, port_, Port_Facts(port_));

    SlotResult result;
    // Exit code 0 alone is not a pass: a run that was stopped or ran out of time fails even then.
    result.passed = failure.ok() && !timedOut_ && !stopped_ && end.exitCode == 0;
    result.exitCode = end.exitCode;
    result.reason = result.passed ? QString() : Result_Text(state_, failure);
    // Ended for its time in the middle of a write: the unit holds part of it, which is said too.
    if (timedOut_ && end.exitCode == kSerialFlasherStoppedDuringWrite) {
        // A fresh RunEnd without timedOut, because the time limit would otherwise hide the text
        // about the partly written unit.
        RunEnd partly;
        partly.exitCode = end.exitCode;
        result.reason = Join_Reasons(result.reason,
                                     Result_Text(state_, Run_Failure(partly, port_, PortFacts())));
    }
    result.seconds = clock_.elapsed() / 1000.0;
    result.unitIndex = unitIndex_;
    result.unitLabel = unitLabel_;
    // Only the file it was asked for counts, and only when it is there: a line naming another
    // file is not taken for a backup.
    QString backup = backupSaved_;
    // When no line named a file, the one asked for is tried; the test below still requires it to
    // exist.
    if (backup.isEmpty() && !backupErased_) backup = backupAsked_;
    if (!backup.isEmpty() && QFileInfo(backup).isRelative()) {
        backup = QDir(projectDir_).filePath(backup);
    }
    const bool kept =
        !backupAsked_.isEmpty() && !backup.isEmpty() &&
        QFileInfo(backup).absoluteFilePath() == QFileInfo(backupAsked_).absoluteFilePath() &&
        QFileInfo(backup).isFile();
    result.backupFile = kept ? Relative_To(projectDir_, backup) : QString();

    // A unit whose pass cannot be kept would be given out again: the result says so.
    if (OpResult released = Give_Back(result.passed); !released.ok()) {
        result.reason = Join_Reasons(result.reason, Result_Text(state_, released));
    }

    HistoryRow row;
    row.when = started_;
    row.operation = QString::fromLatin1(kOperationUpdate);
    row.port = port_;
    row.adapterSerial = adapterSerial_;
    row.unit = unitLabel_;
    row.values = unitValues_;
    row.firmwareSha256 = firmwareSha_;
    row.bankSha256 = bankSha_;
    row.options = Update_Options_Text(words_, !backupAsked_.isEmpty());
    row.result = result.passed ? Phase_Text(state_, SlotPhase::Passed) : result.reason;
    // A language table without the phase texts would leave the result column empty, so a fixed
    // word is used.
    if (row.result.isEmpty())
        row.result = result.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
    row.exitCode = end.exitCode;
    row.seconds = result.seconds;
    row.backup = result.backupFile;
    // A failed record leaves result.passed as it is, since the unit has already been given back
    // with that outcome; only the reason grows.
    if (OpResult appended = Record_Run(state_, row); !appended.ok()) {
        const QString why = Result_Text(state_, appended);
        const QString said = state_.text(kSlotRecordFailed).isEmpty()
                                 ? QStringLiteral("The record could not be written: %1").arg(why)
                                 : state_.text(kSlotRecordFailed).arg(why);
        result.reason = Join_Reasons(result.reason, said);
    }
    Finish(result);
}

void StationSlot::Finish(SlotResult result) {
    // Cleared before the signals, so that a Finished handler can start the next unit at once;
    // Start does nothing while it is set.
    running_ = false;
    Enter(result.passed ? SlotPhase::Passed : SlotPhase::Failed);
    emit Finished(result);
}
