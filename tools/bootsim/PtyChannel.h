#pragma once

#include <QString>
#include <chrono>

namespace bootsim {

// The device end of a pseudo-terminal: clients open devicePath() as if it were a serial port.
// All calls but wake() belong to one thread; wake() may be called from any thread.
class PtyChannel {
  public:
    enum Event { Readable = 1, Writable = 2, Woken = 4 };

    PtyChannel();
    ~PtyChannel();
    PtyChannel(const PtyChannel&) = delete;
    PtyChannel& operator=(const PtyChannel&) = delete;

    // Creates the pseudo-terminal in raw mode. The simulator keeps its own handle on the client
    // side open, so a client may close and reopen the device without a hang-up.
    bool open(QString* error);
    void close();
    QString devicePath() const { return path_; }

    // Waits for input, room for output (when wantWrite) or wake(), at most timeout
    // (negative: no limit). Returns a mask of Event values; 0 on time-out; -1 on failure.
    int wait(std::chrono::nanoseconds timeout, bool wantWrite);
    // Reads what has arrived without blocking: bytes read, 0 when nothing, -1 on failure.
    long read(char* buffer, long capacity);
    // Writes without blocking: bytes taken (0 when the line is full), -1 on failure.
    long write(const char* data, long length);
    // Makes a pending or the next wait() return with Woken.
    void wake();

  private:
    int master_ = -1;
    int clientSide_ = -1;  // our own handle on the client side of the terminal
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    QString path_;
};

}  // namespace bootsim
