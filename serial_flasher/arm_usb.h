#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "BootProtocol.h"
#include "SerialTransport.h"

// Link timing. Every wait is measured by the clock, never by counting polls.
// - A reply has no end mark and carries no address. It is taken the moment it has its exact
//   form (an acknowledgement at its "O.K.", a data reply at its checksum), with no wait for
//   the line to fall quiet. Whatever comes after it is judged before the next frame goes out:
//   characters that are neither digits nor letters (a device's CR LF tail) are ridden out;
//   anything else means that the last replies may have answered other frames, and those
//   blocks are done again. A transfer counts as done once the line has stayed clean for
//   kTransferEndQuietMs after its last reply (longer than a USB adapter's 16 ms flush).
// - The reply wait bounds when a reply starts (its first digit or letter): kAckIdleMs for an
//   acknowledgement, kReplyWaitMs for a data reply. A reply that has started is received
//   whole: it ends only at its form, when it can no longer have one, after kReplyGapMs without
//   a byte, or kReplyWholeMs after its start.
// - After a wrong reply, a doubt, and a block that needed more than one request, replies still
//   on their way are swallowed before the next frame: the link waits until the line has been
//   quiet for kLateReplyQuietMs (longer than the reply wait, so that the reply to a repeated
//   request is caught too), at most kLateReplyDrainMs, then purges. After a silent attempt
//   the same request is repeated at once: a late reply to the first answers it equally well.
constexpr int kAckIdleMs = 11000;
constexpr int kAckAttemptMs = kAckIdleMs;
constexpr int kReplyWaitMs = 500;
constexpr int kReplyGapMs = 200;
constexpr int kReplyWholeMs = 2000;
constexpr int kTransferEndQuietMs = 60;
constexpr int kLateReplyQuietMs = 2 * kReplyWaitMs;
constexpr int kLateReplyDrainMs = 3 * kLateReplyQuietMs;
constexpr int kWriteTimeoutMs = 1000;
constexpr int kEraseSettleMs = 30;
// Replies that must show a line's speed before an early one is judged (see Too_Early).
constexpr int kPaceSamples = 8;
// Wire time of one character (10 bits) at the link's 115200 baud.
constexpr qint64 kNsPerByteAt115200 = 10 * 1'000'000'000LL / 115200;
// Longest single wait of the worker, so that a stop request is seen at once.
constexpr int kStopLookMs = 20;
// A transfer that fails this many times without getting further ends.
constexpr int kMaxBlockFailures = 5;

// The link's clock; the defaults are the device's. Tests shorten it.
struct LinkTiming {
    int ackIdleMs = kAckIdleMs;
    int ackAttemptMs = kAckAttemptMs;
    int replyWaitMs = kReplyWaitMs;
    int replyGapMs = kReplyGapMs;
    int replyWholeMs = kReplyWholeMs;
    int transferEndQuietMs = kTransferEndQuietMs;
    int lateReplyQuietMs = kLateReplyQuietMs;
    int lateReplyDrainMs = kLateReplyDrainMs;
    int eraseSettleMs = kEraseSettleMs;
};

// Values of the state word `stato`.
constexpr int32_t kStateIdle = 0;
constexpr int32_t kStateErase = 4;
constexpr int32_t kStateRead = 5;
constexpr int32_t kStateWrite = 6;
constexpr int32_t kStateReset = 7;

// Results of the transfer operations.
constexpr int kAccepted = 1;
constexpr int kBusy = -1;
constexpr int kFileError = -2;
constexpr int kFileTooLarge = -3;  // a write that would run past its section

// The serial boot-loader link: a worker thread that owns the port, turns transfer requests
// into frames and reports through its public fields. The window starts a transfer with one
// of the operations and watches `stato` until it returns to idle.
class Tarm_SER : public QThread {
  public:
    explicit Tarm_SER(TransportFactory makeTransport = Make_Serial_Port_Transport,
                      LinkTiming timing = {});
    // Stops the worker (the port is closed by the worker as it ends).
    ~Tarm_SER() override;
    Tarm_SER(const Tarm_SER&) = delete;
    Tarm_SER& operator=(const Tarm_SER&) = delete;

    // Transfer operations: 1 accepted, -1 link busy, -2 file error, -3 (writes) a file larger
    // than its section.
    int read_mem_prg(uint8_t section, int Dim);
    int write_mem_prg(uint8_t section, int& Dim);
    int read_mem_ext(uint8_t section, int Dim);
    int write_mem_ext(uint8_t section, int& Dim);
    int del_mem_ext();
    // Reset request: the worker clears it without sending anything.
    void reset_scheda();
    // Stops the running transfer at once and closes its file.
    void blocca_operazioni();

    // 1 once the worker has opened the port, raised DTR and lowered RTS, else 0.
    int32_t res_connessione() const { return res_connessione_.load(); }
    // Why the port could not be used, once the worker has tried and failed; None before that
    // and after a port that opened.
    PortOpenCause Port_Failure() const { return portFailure_.load(); }
    // 1 when a command of the current transfer failed.
    uint8_t ErrorLastCommand() const { return fErrorLastCommand.load(); }
    // True when the current transfer was given up: a block failed kMaxBlockFailures times in
    // a row, or the port's device disappeared; cleared when a transfer is accepted.
    bool Transfer_Aborted() const { return aborted_.load(); }
    // True once any byte has come from the device since the worker started.
    bool Device_Answered() const { return answered_.load(); }
    // True when the current read transfer was given up because its file could not be
    // written (a full disk); File_Error() then says why. Cleared when a transfer is accepted.
    bool File_Failed() const { return fileFailed_.load(); }
    QString File_Error();

    // Set before start().
    QString Com_Port;
    // Set before a transfer operation.
    QString filename;

    std::atomic<int32_t> stato{kStateIdle};
    std::atomic<int32_t> nciclo{0};
    std::atomic<uint32_t> indice_memoria{0};
    std::atomic<uint32_t> indice_memoria_start{0};
    std::atomic<uint32_t> indice_memoria_end{0};
    std::atomic<int32_t> tipo_memoria{kProgramMemory};
    // Block buffer: data of the last reply, or the next block to write. Worker only.
    uint8_t buf_rd[kBlockSize + 1] = {};
    std::atomic<uint8_t> buf_count{0};

  protected:
    void run() override;  // Execute

  private:
    void init_SER();
    int Start_Read(int memoryType, uint8_t section, int dim);
    int Start_Write(int memoryType, uint8_t section, int& dim);
    void Set_Bounds(int memoryType, uint8_t section);
    void Begin_Transfer(int32_t state, int64_t bytes);
    void Wake_Worker();

    void Do_Read();
    void Do_Write();
    void Do_Erase();
    // One exchange for the block at indice_memoria; true once its reply was taken.
    bool Exchange_Block(int32_t state);
    // A block's reply was taken: the transfer moves on, and after its last block the line
    // must stay clean before the transfer counts as done.
    void Block_Done(int32_t state);
    void Block_Failed(bool heard);
    void Finish_Transfer();
    bool Still_In(int32_t state) const;
    // Writes the block just read at its place in the file; a refused write ends the transfer.
    bool Keep_Read_Block();

    // Doubt: the replies taken for the last `blocks` blocks may have answered other frames.
    // The transfer steps back over them (never behind what the line has confirmed) and the
    // line is swallowed quiet before the next frame.
    void Doubt(int blocks);
    // Takes what came since the last reply; false unless it was only inert characters.
    bool Line_Clean();
    // The line stays clean for the transfer's end quiet; false (with what came kept in
    // rx_) when something else arrived.
    bool Transfer_Ends_Clean(int32_t state);

    void send_command(int command, int count);
    void send_data();
    void Send_Frame(int32_t state);
    void Swallow_Late_Replies(int32_t state);

  public:
    // Early: whole before its frame could have crossed the line (see Too_Early).
    enum class Reply { Taken, Silent, Wrong, Early };

  private:
    // Receives one reply of the form `form` into rx_: Taken with its end in `end`, Silent when
    // none started within `startMs`, Wrong when what came cannot be one.
    Reply Receive(int32_t state, ReplyForm (*form)(QByteArrayView), int startMs, int attemptMs,
                  qsizetype& end);
    // True when the reply just whole came too soon after the frame to answer it; otherwise
    // its time counts towards the fastest.
    struct ReplyPace {
        qint64 fastestNs = 0;  // fastest time from a frame to its whole reply
        int samples = 0;
    };
    bool Too_Early(ReplyPace& pace, qsizetype replyBytes);
    Reply wait_ok(int32_t state);
    Reply read_reply(int32_t state);
    // Waits until `until` for more bytes, in slices short enough to see a stop request.
    bool Wait_For_Bytes(int32_t state, QDeadlineTimer until);

    TransportFactory makeTransport_;
    const LinkTiming timing_;
    std::unique_ptr<SerialTransport> Comm1;  // created, used and destroyed by the worker
    QByteArray Buff_Ser;
    QFile FileHandle;
    std::atomic<int32_t> res_connessione_{0};
    std::atomic<PortOpenCause> portFailure_{PortOpenCause::None};
    std::atomic<uint8_t> fErrorLastCommand{0};
    std::atomic<bool> aborted_{false};
    std::atomic<bool> answered_{false};

    std::atomic<bool> fileFailed_{false};
    QString fileError_;  // guarded by transferMutex_

    // Worker only, below.
    QByteArray rx_;              // received, not yet judged
    int64_t transferBytes_ = 0;  // bytes covered by the current transfer
    int64_t confirmed_ = 0;      // offset before which every block's reply is beyond doubt
    int64_t furthest_ = 0;       // offset of the furthest block done in this transfer
    // End of the furthest block whose reply came before the line's pace could tell a repeated
    // or late answer by its time: a doubt after it reaches back to the last confirmed block.
    int64_t unjudgedEnd_ = 0;
    bool replyJudged_ = false;  // the pace could judge the last reply taken
    int blockFailures_ = 0;     // failures and doubts since the transfer last got further
    bool repeated_ = false;     // the current block needed more than one request
    // Replies may still be on their way: swallow them before the next frame.
    bool lineInDoubt_ = false;
    // The next reply follows a quiet line: it and the line after it confirm their block.
    bool afterQuiet_ = true;
    QElapsedTimer frameSent_;  // since the last frame was written
    // How fast the line has answered, per kind of reply.
    ReplyPace ackPace_;
    ReplyPace dataPace_;
    // The next frame is the first of a transfer: the line is purged before it.
    bool startFresh_ = false;

    // Guards FileHandle and the transfer parameters while the worker runs one block.
    std::mutex transferMutex_;
    // Wakes the idle worker when a request arrives.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> quit_{false};
};
