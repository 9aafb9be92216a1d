#pragma once

#include <QByteArray>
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

// Link timing. Every wait is measured by the clock, never by counting polls (a sleep may last
// longer than asked, a whole timer tick or more on a loaded machine). Inputs are looked at
// at least every kPollMs.
// - An acknowledgement is given up after kAckIdleMs without any byte, and after kAckAttemptMs
//   in all even while bytes keep arriving (noise, a device still running its application).
// - A data reply is given up when fewer than kDataReplyMinChars have come within kReplyWaitMs.
//   It carries no end mark: it is whole once no byte has come for kReplyEndQuietMs.
// - A reply carries no address. After an attempt that received a wrong reply, and after a
//   block that needed more than one request, replies still on their way are swallowed before
//   the next request: the link waits until the line has been quiet for kLateReplyQuietMs
//   (longer than the reply wait, so that the reply to a repeated request is caught too), at
//   most kLateReplyDrainMs, then purges. After a silent attempt the same request is repeated at
//   once: a late reply to the first answers the repeat equally well.
constexpr int kPollMs = 10;
constexpr int kAckIdleMs = 11000;
constexpr int kAckAttemptMs = kAckIdleMs;
constexpr int kReplyWaitMs = 500;
constexpr int kReplyEndQuietMs = kPollMs;
constexpr int kLateReplyQuietMs = 2 * kReplyWaitMs;
constexpr int kLateReplyDrainMs = 3 * kLateReplyQuietMs;
constexpr int kWriteTimeoutMs = 1000;
constexpr int kEraseSettleMs = 30;
// A block that fails this many times in a row ends its transfer.
constexpr int kMaxBlockFailures = 5;

// The link's clock; the defaults are the device's. Tests shorten it.
struct LinkTiming {
    int pollMs = kPollMs;
    int ackIdleMs = kAckIdleMs;
    int ackAttemptMs = kAckAttemptMs;
    int replyWaitMs = kReplyWaitMs;
    int replyEndQuietMs = kReplyEndQuietMs;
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
    // 1 when a command of the current transfer failed.
    uint8_t ErrorLastCommand() const { return fErrorLastCommand.load(); }
    // True when the current transfer was given up: a block failed kMaxBlockFailures times in
    // a row, or the port's device disappeared; cleared when a transfer is accepted.
    bool Transfer_Aborted() const { return aborted_.load(); }
    // True once any byte has come from the device since the worker started.
    bool Device_Answered() const { return answered_.load(); }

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
    void Block_Failed();
    void Finish_Transfer();
    bool Still_In(int32_t state) const;

    void send_command(int command, int count);
    void send_data();
    void Send_Frame(int32_t state);
    void Swallow_Late_Replies(int32_t state);
    bool wait_ok(int32_t state);
    bool read_reply(int32_t state);
    // Waits for a whole data reply: true once one has come (good or not) and the line is quiet.
    bool Wait_For_Data_Reply(int32_t state);

    TransportFactory makeTransport_;
    const LinkTiming timing_;
    std::unique_ptr<SerialTransport> Comm1;  // created, used and destroyed by the worker
    QByteArray Buff_Ser;
    QFile FileHandle;
    std::atomic<int32_t> res_connessione_{0};
    std::atomic<uint8_t> fErrorLastCommand{0};
    std::atomic<bool> aborted_{false};
    std::atomic<bool> answered_{false};

    int64_t transferBytes_ = 0;  // bytes covered by the current transfer
    int blockFailures_ = 0;      // failures of the current block in a row
    // A request had to be repeated: replies may still be on their way. Worker only.
    bool lateRepliesPossible_ = false;
    bool attemptHeard_ = false;  // the last attempt received bytes. Worker only.

    // Guards FileHandle and the transfer parameters while the worker runs one block.
    std::mutex transferMutex_;
    // Wakes the idle worker when a request arrives.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> quit_{false};
};
