#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <memory>
#include <optional>

#include "CommandLine.h"
#include "RunTally.h"
#include "StatusRows.h"
#include "arm_usb.h"

// Timings of the automatic sequence.
constexpr int kLinkOpenPauseMs = 1200;  // time the link gets to open the port
constexpr int kLinkOpenLookMs = 20;     // how often that pause looks for a port that failed
constexpr int kStepPauseMs = 500;
// Longest wait between two looks at a running transfer; the progress timer, which ticks while
// the link works, usually ends a wait sooner.
constexpr int kTransferLookMs = 250;
constexpr uint8_t kFirmwareSection = 0;
constexpr uint8_t kProjectSection = 1;
// A read takes the first block of the project section: the configuration image (17
// bytes) is always written there, as one block padded with zeros.
constexpr int kConfigurationBlockBytes = kBlockSize;
// Reads of the configuration block at most, until two agree.
constexpr int kMaxConfigurationReads = 5;

// What the sequence needs of the window it runs in.
class SequenceHost {
  public:
    virtual ~SequenceHost() = default;
    // Shows the three rows and lets the window repaint before returning.
    virtual void Show_Status(const StatusCodes& codes) = 0;
    virtual void Set_Progress(int percent) = 0;
    // Starts the progress timer; it switches itself off when the link is idle again.
    virtual void Start_Progress_Timer() = 0;
    virtual bool Progress_Timer_Active() const = 0;
    // Lets the window handle its messages: those pending, or else the next one to come, waiting
    // for it at most until `until`.
    virtual void Wait_For_Events(QDeadlineTimer until) = 0;
    // Tells the user why a step failed where its status row cannot (standard error).
    virtual void Report_Problem(const QString& text) = 0;
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
    // The configuration block the device held was kept in `file` ("--backup"); nothing when the
    // block was erased and nothing was kept.
    virtual void Report_Backup(const std::optional<QString>& file) = 0;
};

// Percentage of a transfer done, 0 when the transfer has no extent yet.
int Progress_Percent(uint32_t index, uint32_t start, uint32_t end);

// The automatic update: opens the link, writes (and reads back and compares) the firmware,
// then the project, and reports each step's status through the host.
class UpdateSequence {
  public:
    UpdateSequence(const UpdateOptions& options, SequenceHost& host,
                   TransportFactory makeTransport = Make_Serial_Port_Transport,
                   LinkTiming timing = {});

    void Auto_Sequence();
    // Stops at once: the running transfer is ended and the sequence returns from its wait.
    void Stop();

    bool Running() const { return running_; }
    // The row whose section the device is being written at this moment; nothing outside a
    // write (a read, a pause, before or after the run).
    std::optional<StatusRow> Row_Being_Written() const;
    // The row whose write Stop() interrupted, if it interrupted one.
    std::optional<StatusRow> Stopped_Write() const { return stoppedWrite_; }
    const StatusCodes& Codes() const { return codes_; }
    // The link, once the sequence has created it (it lives as long as the sequence).
    Tarm_SER* Link() const { return link_.get(); }
    // 0 when every requested step ended "OK"; else the code of the first failure's cause,
    // or kExitStopped when the sequence was stopped before its end (kExitStoppedDuringWrite
    // when it was stopped during a write).
    int Exit_Code() const;
    // What the run moved so far, and its hashes.
    const RunTally& Tally() const { return tally_; }

  private:
    enum class Phase { Firmware, Project };

    void Run_Steps();
    // Checks every file to be written; a file that is empty or larger than its section
    // marks its row "Error" and ends the sequence before anything is sent.
    bool Files_Fit();
    // Writes a file and reads it back when asked; returns false when the sequence was stopped.
    bool Update_Phase(Phase phase);
    // Keeps the device's configuration block in the backup file before the project is written
    // ("--backup"); an erased block keeps nothing. False when the block could not be read or
    // the file not written: the row and the exit code say why, and nothing may be written.
    bool Back_Up_Configuration();
    // Reads the configuration block into the read file (command line "--read-project").
    void Read_Project_Block();
    // Reads the configuration block and compares it with the verify file, zero-padded to
    // the block (command line "--verify-project"). Nothing is written to the device.
    void Verify_Project_Block();
    // Reads as much of the firmware section as the verify file holds and compares it with
    // the file (command line "--verify-firmware"). Nothing is written to the device.
    void Verify_Firmware();
    // Reads the configuration block through the new file `partial`, which is removed
    // afterwards. Nothing when the read failed or was stopped; the row and the exit code
    // then say why.
    std::optional<QByteArray> Read_Configuration_Block(const QString& partial);
    std::optional<QByteArray> Read_Block_Once(const QString& partial);
    // A read whose file could not be written: says why, and marks the row and exit code.
    bool Read_File_Failed(Phase phase, const QString& file);
    void Set_Code(Phase phase, int code);
    // Keeps the exit code of the first failure.
    void Failed(int exitCode);
    // The cause of a transfer the link gave up: a device never heard from is not there.
    int Transfer_Failure() const;
    void Show();
    void Pause(int ms);
    // Waits the time the link gets to open the port, less when the port cannot be opened.
    void Await_Link_Open();
    void Wait_For_Transfer();
    // Bytes of the running (or last) transfer done, at most `size`.
    qint64 Transferred(qint64 size) const;

    UpdateOptions options_;
    SequenceHost& host_;
    TransportFactory makeTransport_;
    LinkTiming timing_;
    std::unique_ptr<Tarm_SER> link_;
    StatusCodes codes_;
    bool running_ = false;
    bool stopped_ = false;
    std::optional<StatusRow> stoppedWrite_;
    int failure_ = kExitOk;
    RunTally tally_;
};
