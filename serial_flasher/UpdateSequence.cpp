#include "UpdateSequence.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "ReadBackFiles.h"
#include "UpdateFiles.h"
#include "VerifyBlock.h"
#include "common/AtomicFile.h"
#include "common/RegularFile.h"

int Progress_Percent(uint32_t index, uint32_t start, uint32_t end) {
    if (index == start || end == start) return 0;
    // Each address becomes a double before the subtraction, so the unsigned values cannot wrap.
    // Start 1000, end 1255 and index 1128 give 128 * 100 / 255 = 50.2, cut to 50.
    const double done =
        (static_cast<double>(index) - start) * 100.0 / (static_cast<double>(end) - start);
    return static_cast<int>(done);
}

UpdateSequence::UpdateSequence(const UpdateOptions& options, SequenceHost& host,
                               TransportFactory makeTransport, LinkTiming timing)
    : options_(options), host_(host), makeTransport_(std::move(makeTransport)), timing_(timing) {}

int UpdateSequence::Exit_Code() const {
    if (stoppedWrite_) return kExitStoppedDuringWrite;
    if (failure_ != kExitOk) return failure_;
    const bool allOk = codes_.init == kInitOk && (!options_.PFirm || codes_.firmware == kStepOk) &&
                       (!options_.PProj || codes_.project == kStepOk) &&
                       (!options_.ReadProject || codes_.project == kStepOk) &&
                       (!options_.VerifyProject || codes_.project == kStepOk) &&
                       (!options_.VerifyFirmware || codes_.firmware == kStepOk);
    return allOk ? kExitOk : kExitStopped;
}

void UpdateSequence::Failed(int exitCode) {
    if (failure_ == kExitOk) failure_ = exitCode;
}

int UpdateSequence::Transfer_Failure() const {
    return link_->Device_Answered() ? kExitTransferFailed : kExitNoDevice;
}

std::optional<StatusRow> UpdateSequence::Row_Being_Written() const {
    if (!link_ || link_->stato.load() != kStateWrite) return std::nullopt;
    return codes_.firmware == kStepWriting ? StatusRow::Firmware : StatusRow::Project;
}

void UpdateSequence::Stop() {
    // Looked at before the link is stopped, which makes it idle.
    if (!stopped_) stoppedWrite_ = Row_Being_Written();
    stopped_ = true;
    if (link_) link_->blocca_operazioni();
}

void UpdateSequence::Show() { host_.Show_Status(codes_); }

void UpdateSequence::Set_Code(Phase phase, int code) {
    (phase == Phase::Firmware ? codes_.firmware : codes_.project) = code;
    Show();
}

void UpdateSequence::Pause(int ms) {
    // The window stays alive during pauses so that a close takes effect at once.
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!stopped_ && !deadline.hasExpired()) host_.Wait_For_Events(deadline);
}

void UpdateSequence::Await_Link_Open() {
    // A port that cannot be opened is said at once; an open port gets the whole pause.
    const QDeadlineTimer deadline(kLinkOpenPauseMs, Qt::PreciseTimer);
    while (!stopped_ && !deadline.hasExpired() && link_->Port_Failure() == PortOpenCause::None) {
        const qint64 sliceMs = std::min<qint64>(deadline.remainingTime(), kLinkOpenLookMs);
        host_.Wait_For_Events(QDeadlineTimer(sliceMs, Qt::PreciseTimer));
    }
}

// The end is taken from the host's progress timer, not from the link, so the caller starts the
// timer first; with the timer off this returns at once.
void UpdateSequence::Wait_For_Transfer() {
    // Waits in the event loop rather than looking every few milliseconds: each look costs
    // processor time, and under Wine a round trip to its server.
    while (!stopped_ && host_.Progress_Timer_Active()) {
        host_.Wait_For_Events(QDeadlineTimer(kTransferLookMs, Qt::PreciseTimer));
    }
}

void UpdateSequence::Auto_Sequence() {
    if (running_) return;
    running_ = true;
    tally_.Start();
    Run_Steps();
    tally_.Finish();
    running_ = false;
}

qint64 UpdateSequence::Transferred(qint64 size) const {
    const qint64 done = qint64{link_->indice_memoria.load()} - link_->indice_memoria_start.load();
    return std::clamp<qint64>(done, 0, size);
}

void UpdateSequence::Run_Steps() {
    codes_ = {kInitWaiting, options_.PFirm || options_.VerifyFirmware ? kStepWaiting : kStepNotUsed,
              options_.PProj || options_.ReadProject || options_.VerifyProject ? kStepWaiting
                                                                               : kStepNotUsed};
    Show();

    link_ = std::make_unique<Tarm_SER>(makeTransport_, timing_);
    link_->Com_Port = options_.Com_Port;
    link_->start();
    Await_Link_Open();
    if (stopped_) return;
    if (link_->res_connessione() != 1) {
        if (const PortOpenCause cause = link_->Port_Failure(); cause != PortOpenCause::None) {
            // The group that owns the device is what a user without permission must join.
            const QString group = cause == PortOpenCause::NoPermission
                                      ? QFileInfo(options_.Com_Port).group()
                                      : QString();
            host_.Report_Problem(Port_Open_Problem_Line(cause, options_.Com_Port, group));
            Failed(Exit_Code_Of(cause));
        }
        Failed(kExitNoDevice);
        codes_.init = kInitNotFound;
        Show();
        return;
    }
    codes_.init = kInitOk;
    Show();
    Pause(kStepPauseMs);
    if (stopped_) return;
    if (options_.ReadProject) {
        Read_Project_Block();
        return;
    }
    if (options_.VerifyProject) {
        Verify_Project_Block();
        return;
    }
    if (options_.VerifyFirmware) {
        Verify_Firmware();
        return;
    }
    if (!Files_Fit()) return;

    if (options_.PFirm && !Update_Phase(Phase::Firmware)) return;

    Pause(kStepPauseMs);
    if (stopped_) return;
    if (codes_.firmware != kStepNotUsed && codes_.firmware != kStepOk) {
        Pause(kStepPauseMs);
        link_->reset_scheda();
        return;
    }

    if (options_.PProj) {
        if (options_.Backup && !Back_Up_Configuration()) return;
        host_.Set_Progress(0);
        host_.Start_Progress_Timer();
        if (!Update_Phase(Phase::Project)) return;
    }

    if (codes_.project == kStepOk || codes_.project == kStepFileNotFound) {
        Pause(kStepPauseMs);
        if (!stopped_) link_->reset_scheda();
    }
}

bool UpdateSequence::Files_Fit() {
    struct Planned {
        bool asked;
        Phase phase;
        const QString& file;
        uint8_t section;
        const char* what;
    };
    const Planned planned[] = {
        {options_.PFirm, Phase::Firmware, options_.Firm_File, kFirmwareSection, "Firmware file"},
        {options_.PProj, Phase::Project, options_.Proj_File, kProjectSection, "Project file"},
    };
    bool fit = true;
    // A folder, FIFO or device where the backup goes is refused before anything is sent.
    const QString& backup = options_.Backup_File;
    if (options_.Backup && QFileInfo(backup).exists() && !Is_Regular_File(backup)) {
        host_.Report_Problem(QDir::toNativeSeparators(backup) +
                             " is not a file (a folder, FIFO or device); nothing was written.");
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        fit = false;
    }
    for (const Planned& step : planned) {
        if (!step.asked) continue;
        // A missing file is reported when its step comes, as the rows always did.
        const FileCheck check = Check_Update_File(step.file, step.section, step.what);
        if (check.problem == UpdateFileProblem::None || check.problem == UpdateFileProblem::Missing)
            continue;
        host_.Report_Problem(check.reason);
        Failed(kExitFileProblem);
        Set_Code(step.phase, kStepError);
        fit = false;
    }
    return fit;
}

bool UpdateSequence::Update_Phase(Phase phase) {
    const bool firmware = phase == Phase::Firmware;
    const QString& file = firmware ? options_.Firm_File : options_.Proj_File;
    const bool readBack = firmware ? options_.PRFirm : options_.PRProj;
    const uint8_t section = firmware ? kFirmwareSection : kProjectSection;

    if (!QFile::exists(file)) {
        Failed(kExitFileProblem);
        Set_Code(phase, kStepFileNotFound);
        return true;
    }

    link_->filename = file;
    int size = 0;
    const bool writeStarted = link_->write_mem_prg(section, size) == kAccepted;
    // Refused: the file cannot be read (or grew past its section since it was checked).
    if (!writeStarted) Failed(kExitFileProblem);
    Set_Code(phase, writeStarted ? kStepWriting : kStepError);
    if (writeStarted) host_.Start_Progress_Timer();
    Wait_For_Transfer();
    if (writeStarted) {
        if (stopped_ || link_->Transfer_Aborted()) {
            tally_.Wrote_Part(Transferred(size));
        } else {
            tally_.Wrote(Read_Whole_File(file), firmware);
        }
    }
    Pause(kStepPauseMs);
    if (stopped_) return false;

    // A transfer given up after repeated block failures is an error, whatever follows.
    if (writeStarted && link_->Transfer_Aborted()) {
        Failed(Transfer_Failure());
        Set_Code(phase, kStepError);
        return true;
    }
    if (!readBack) {
        if (writeStarted) Set_Code(phase, kStepOk);
        return true;
    }

    host_.Set_Progress(0);
    const QString readBackFile = Create_ReadBack_File(
        file, firmware ? &Firmware_ReadBack_Name : &Project_ReadBack_Name, host_.Now());
    if (readBackFile.isEmpty()) {
        host_.Report_Problem("Cannot create a read-back file beside " +
                             QDir::toNativeSeparators(file) + ".");
        Failed(kExitFileProblem);
        Set_Code(phase, kStepError);
        return true;
    }
    link_->filename = readBackFile;
    const bool readStarted = link_->read_mem_prg(section, size) == kAccepted;
    if (!readStarted) Failed(kExitFileProblem);
    Set_Code(phase, readStarted ? kStepReading : kStepError);
    if (readStarted) host_.Start_Progress_Timer();
    Wait_For_Transfer();
    if (stopped_ || (readStarted && link_->Transfer_Aborted())) {
        if (readStarted) tally_.Read_Bytes(Transferred(size));
        link_->blocca_operazioni();  // releases the read-back file before it is removed
        QFile::remove(readBackFile);
        if (stopped_) return false;
        if (Read_File_Failed(phase, readBackFile)) return true;
        Failed(Transfer_Failure());
        Set_Code(phase, kStepError);
        return true;
    }
    if (readStarted) {
        const QByteArray readBack = Read_Whole_File(readBackFile);
        tally_.Read_Bytes(readBack.size());
        // What is compared with the file: the block's bytes past its end are not.
        tally_.Read_Result(readBack.left(size));
    }
    const bool same = Compare_Files(file, readBackFile);
    if (!same) Failed(kExitReadBackDiffers);
    Set_Code(phase, same ? kStepOk : kStepErrorAfterRead);
    return true;
}

bool UpdateSequence::Back_Up_Configuration() {
    // The project file is looked for when its step comes; with none there is nothing to keep.
    if (!QFile::exists(options_.Proj_File)) return true;
    // The block passes through the temporary folder; the backup's folder is written only once
    // the whole block has come.
    const QString partial = Create_Partial_File(QDir::temp().filePath("SerialFlasher-backup"));
    if (partial.isEmpty()) {
        host_.Report_Problem("Cannot create a file in " +
                             QDir::toNativeSeparators(QDir::tempPath()) + ".");
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return false;
    }
    const std::optional<QByteArray> block = Read_Configuration_Block(partial);
    if (!block) return false;
    if (Is_Erased_Configuration(*block)) {
        host_.Report_Backup(std::nullopt);
        return true;
    }
    const OpResult written = Write_File_Atomically(options_.Backup_File, *block);
    if (!written.ok()) {
        host_.Report_Problem(written.Error_Text());
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return false;
    }
    host_.Report_Backup(options_.Backup_File);
    return true;
}

void UpdateSequence::Read_Project_Block() {
    // A folder, FIFO or device of that name (or a link to one) is refused before anything is
    // sent: writing there could block the program or follow the name somewhere else.
    if (QFileInfo(options_.Read_File).exists() && !Is_Regular_File(options_.Read_File)) {
        host_.Report_Problem(QDir::toNativeSeparators(options_.Read_File) +
                             " is not a file (a folder, FIFO or device); nothing was read.");
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return;
    }
    // The link writes what it reads into a file of its own beside the target, which
    // replaces the target only once the whole block has come: a failed read leaves the
    // target as it was.
    const QString partial = Create_Partial_File(options_.Read_File);
    if (partial.isEmpty()) {
        host_.Report_Problem("Cannot create a file beside " +
                             QDir::toNativeSeparators(options_.Read_File) + ".");
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return;
    }
    const std::optional<QByteArray> block = Read_Configuration_Block(partial);
    if (!block) return;
    tally_.Read_Result(*block);
    const OpResult written = Write_File_Atomically(options_.Read_File, *block);
    if (!written.ok()) {
        host_.Report_Problem(written.Error_Text());
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return;
    }
    Set_Code(Phase::Project, kStepOk);
}

void UpdateSequence::Verify_Project_Block() {
    // The file is checked before the device is asked for its block.
    const ExpectedBlock expected =
        Expected_Configuration_Block(options_.Verify_File, kConfigurationBlockBytes);
    if (!expected.ok()) {
        host_.Report_Problem(expected.problem);
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return;
    }
    // The block passes through the temporary folder: the verified file's folder may be
    // read-only.
    const QString partial = Create_Partial_File(QDir::temp().filePath("SerialFlasher-verify"));
    if (partial.isEmpty()) {
        host_.Report_Problem("Cannot create a file in " +
                             QDir::toNativeSeparators(QDir::tempPath()) + ".");
        Failed(kExitFileProblem);
        Set_Code(Phase::Project, kStepError);
        return;
    }
    const std::optional<QByteArray> block = Read_Configuration_Block(partial);
    if (!block) return;
    tally_.Read_Result(*block);
    const QString difference = Block_Difference(expected.block, *block, options_.Verify_File);
    if (!difference.isEmpty()) {
        host_.Report_Problem(difference);
        Failed(kExitReadBackDiffers);
        Set_Code(Phase::Project, kStepErrorAfterRead);
        return;
    }
    Set_Code(Phase::Project, kStepOk);
}

void UpdateSequence::Verify_Firmware() {
    // The file is checked as a firmware file to be written is, before anything is asked.
    const QString& file = options_.Firmware_Verify_File;
    const FileCheck check = Check_Update_File(file, kFirmwareSection, "Firmware file");
    if (check.problem != UpdateFileProblem::None) {
        host_.Report_Problem(check.problem == UpdateFileProblem::Missing
                                 ? "Firmware file " + QDir::toNativeSeparators(file) + " not found."
                                 : check.reason);
        Failed(kExitFileProblem);
        Set_Code(Phase::Firmware,
                 check.problem == UpdateFileProblem::Missing ? kStepFileNotFound : kStepError);
        return;
    }
    // What is read passes through the temporary folder: the file's folder may be read-only.
    const QString partial = Create_Partial_File(QDir::temp().filePath("SerialFlasher-firmware"));
    if (partial.isEmpty()) {
        host_.Report_Problem("Cannot create a file in " +
                             QDir::toNativeSeparators(QDir::tempPath()) + ".");
        Failed(kExitFileProblem);
        Set_Code(Phase::Firmware, kStepError);
        return;
    }
    host_.Set_Progress(0);
    link_->filename = partial;
    const int size = static_cast<int>(QFileInfo(file).size());
    const bool started = link_->read_mem_prg(kFirmwareSection, size) == kAccepted;
    if (!started) Failed(kExitFileProblem);
    Set_Code(Phase::Firmware, started ? kStepReading : kStepError);
    if (started) host_.Start_Progress_Timer();
    Wait_For_Transfer();
    link_->blocca_operazioni();  // releases the file before it is compared or removed
    if (stopped_ || !started) {
        if (started) tally_.Read_Bytes(Transferred(size));
        QFile::remove(partial);
        return;
    }
    if (link_->File_Failed() || link_->Transfer_Aborted()) {
        tally_.Read_Bytes(Transferred(size));
        QFile::remove(partial);
        if (Read_File_Failed(Phase::Firmware, partial)) return;
        Failed(Transfer_Failure());
        Set_Code(Phase::Firmware, kStepError);
        return;
    }
    const QByteArray firmwareRead = Read_Whole_File(partial);
    tally_.Read_Bytes(firmwareRead.size());
    tally_.Read_Result(firmwareRead.left(size));
    // Compare_Files removes the file it was given.
    const bool same = Compare_Files(file, partial);
    if (!same) {
        host_.Report_Problem("The device's firmware differs from " +
                             QDir::toNativeSeparators(file) + ".");
        Failed(kExitReadBackDiffers);
    }
    Set_Code(Phase::Firmware, same ? kStepOk : kStepErrorAfterRead);
}

std::optional<QByteArray> UpdateSequence::Read_Configuration_Block(const QString& partial) {
    // Nothing else checks this block, and the reply's checksum cannot see two flipped bits that
    // cancel: the block counts only once two reads agree.
    const std::unique_ptr<const QString, void (*)(const QString*)> removed(
        &partial, [](const QString* file) { QFile::remove(*file); });
    std::vector<QByteArray> reads;
    while (static_cast<int>(reads.size()) < kMaxConfigurationReads) {
        std::optional<QByteArray> block = Read_Block_Once(partial);
        if (!block) return std::nullopt;
        if (std::find(reads.begin(), reads.end(), *block) != reads.end()) return block;
        reads.push_back(*block);
    }
    Failed(kExitTransferFailed);
    host_.Report_Problem(QStringLiteral("The device gave %1 different configuration blocks in %1 "
                                        "reads; nothing was taken.")
                             .arg(kMaxConfigurationReads));
    Set_Code(Phase::Project, kStepError);
    return std::nullopt;
}

std::optional<QByteArray> UpdateSequence::Read_Block_Once(const QString& partial) {
    host_.Set_Progress(0);
    link_->filename = partial;
    const bool started =
        link_->read_mem_prg(kProjectSection, kConfigurationBlockBytes) == kAccepted;
    if (!started) Failed(kExitFileProblem);
    Set_Code(Phase::Project, started ? kStepReading : kStepError);
    if (started) host_.Start_Progress_Timer();
    Wait_For_Transfer();
    link_->blocca_operazioni();  // releases the file
    const QByteArray block = Read_Whole_File(partial);
    if (started) tally_.Read_Bytes(block.size());
    if (stopped_ || !started) return std::nullopt;
    if (Read_File_Failed(Phase::Project, partial)) return std::nullopt;
    if (link_->Transfer_Aborted() || block.size() != kConfigurationBlockBytes) {
        Failed(Transfer_Failure());
        Set_Code(Phase::Project, kStepError);
        return std::nullopt;
    }
    return block;
}

bool UpdateSequence::Read_File_Failed(Phase phase, const QString& file) {
    if (!link_->File_Failed()) return false;
    // The device is not to blame for a file that cannot be written (a full disk).
    host_.Report_Problem("Cannot write the file " + QDir::toNativeSeparators(file) + ": " +
                         link_->File_Error());
    Failed(kExitFileProblem);
    Set_Code(phase, kStepError);
    return true;
}
