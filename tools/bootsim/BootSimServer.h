#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "BootCore.h"
#include "FaultPlan.h"
#include "PtyChannel.h"

namespace bootsim {

struct ServerOptions {
    FaultPlan faults;
    int baud = 0;  // > 0: frames and replies take their wire time at this rate
    // > 0: bytes to the client are held like a USB adapter's: until this many ms have passed
    // since the first held byte, or a packet of 62 bytes is full.
    int latencyMs = 0;
    QString memoryFile;  // loaded at start, saved when idle and at stop; empty: none
    QString logFile;     // one line per frame received and reply sent; empty: none
};

// Quiet time after which changed memory is written to the memory file.
constexpr std::chrono::milliseconds kIdleSaveDelay{100};

// The simulated converter on a pseudo-terminal, served by a background thread.
class BootSimServer {
  public:
    explicit BootSimServer(ServerOptions options = {});
    ~BootSimServer();
    BootSimServer(const BootSimServer&) = delete;
    BootSimServer& operator=(const BootSimServer&) = delete;

    // Loads the memory file, opens the log and the pseudo-terminal, starts serving.
    bool start(QString* error = nullptr);
    // Stops serving, saves the memory file and closes the pseudo-terminal. Safe to repeat.
    // False when the memory file could not be saved (see lastError()).
    bool stop();
    bool isRunning() const { return thread_.joinable(); }

    // Path of the device a client opens, e.g. "/dev/pts/5"; empty when not started.
    QString devicePath() const;

    // Memory access while serving (thread-safe).
    QByteArray readMemory(MemoryType type, std::uint32_t address, std::uint32_t length) const;
    bool writeMemory(MemoryType type, std::uint32_t address, QByteArrayView bytes);
    QByteArray memoryImage() const;
    int framesReceived() const;

    // Last failure while serving (saving the memory file, writing the log, the terminal).
    QString lastError() const;

  private:
    class Loop;
    void run();
    void setError(const QString& message);
    bool saveMemory();

    ServerOptions options_;
    PtyChannel channel_;
    mutable std::mutex mutex_;  // guards core_ and lastError_
    BootCore core_;
    QString lastError_;
    std::uint64_t savedRevision_ = 0;
    std::atomic<bool> stopRequested_{false};
    std::unique_ptr<Loop> loop_;
    std::thread thread_;
};

}  // namespace bootsim
