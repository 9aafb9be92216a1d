#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

#include "BootMemory.h"
#include "FaultPlan.h"

namespace bootsim {

// Wire constants of the boot-loader protocol.
constexpr char kFrameEnd = '\r';
constexpr char kLineFeed = '\n';
constexpr int kHeaderChars = 14;  // memory type, address, command, byte count
constexpr int kChecksumChars = 2;
constexpr int kMaxByteCount = 0xFFFF;  // largest value of the 4-digit count field
constexpr int kMaxFrameChars = kHeaderChars + 2 * kMaxByteCount + kChecksumChars;  // without CR
constexpr int kCommandWrite = 0x02;
constexpr int kCommandRead = 0x03;
constexpr int kCommandErase = 0x04;

// Replies of the device.
inline constexpr char kAckText[] = " O.K.\r";  // after the two digits of the command code
inline constexpr char kErrorReply[] = "ERR\r";
inline constexpr char kStrayBytes[] = "\r\n#";  // junk sent by the stray-bytes fault

// What the device does with one complete frame.
struct BootReply {
    int frameNumber = 0;  // counted from 1
    QByteArray frame;     // the frame as received, without its CR
    QByteArray bytes;     // bytes to send back; empty when the device stays silent
    int delayMs = 0;      // extra delay before the reply leaves
    // Where the reply pauses on its way out: the bytes from `index` on leave `delayMs` after
    // those before them have left. Ordered by index.
    std::vector<ReplySplit> pauses;
    // Sent on their own once the reply has wholly left, each `delayMs` after that.
    std::vector<DelayedText> afterwards;
    QString fault;  // injected fault, for the log; empty when none
};

// The device side of the boot-loader protocol, without any I/O: bytes in, replies out.
class BootCore {
  public:
    explicit BootCore(FaultPlan faults = {});

    // Takes received bytes (any split) and returns one reply per frame completed by them.
    std::vector<BootReply> feed(QByteArrayView bytes);

    // The protocol's answer to one frame (without its CR), acting on the memory.
    static QByteArray answer(BootMemory& memory, QByteArrayView frame);

    BootMemory& memory() { return memory_; }
    const BootMemory& memory() const { return memory_; }
    int framesReceived() const { return framesReceived_; }
    bool hasPartialFrame() const { return !pending_.isEmpty() || overflow_; }

  private:
    BootReply completeFrame();
    void applyFaults(BootReply& reply) const;

    FaultPlan faults_;
    BootMemory memory_;
    QByteArray pending_;     // bytes of the frame being received
    bool overflow_ = false;  // the frame being received is longer than any valid frame
    int framesReceived_ = 0;
};

}  // namespace bootsim
