/*
 * Turns received characters into the boot loader's replies and then spoils chosen replies for
 * tests. Characters gather in pending_ until a CR completes a frame; the frame is numbered,
 * checked and carried out on the memory, and its reply goes through the fault plan. The plan looks
 * faults up by frame number, so frames that end in an error or in silence count too. Malformed
 * input gets the error reply and leaves the memory unchanged. Faults touch the reply alone, after
 * the command has taken effect.
 */
#include "BootCore.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace bootsim {

namespace {

// The fields lie back to back and fill the 14 header characters: "00004000020002" is type 00,
// address 004000, command 02, count 0002.
constexpr int kMemoryTypeOffset = 0, kMemoryTypeChars = 2;
constexpr int kAddressOffset = 2, kAddressChars = 6;
constexpr int kCommandOffset = 8, kCommandChars = 2;
constexpr int kCountOffset = 10, kCountChars = 4;
constexpr int kAckOkOffset = 3;  // "O.K." starts at the 4th byte of an acknowledgement
constexpr char kCorruptedAckByte = '?';
constexpr std::uint8_t kFlippedBit = 0x01;

// Lowercase digits fail, so a frame containing them is answered with an error. Empty text passes,
// so callers check the length themselves.
bool isUpperHex(QByteArrayView text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Value of a field already checked to be uppercase hexadecimal.
std::uint32_t hexValue(QByteArrayView field) { return field.toByteArray().toUInt(nullptr, 16); }

// Covers the data bytes alone, not the header: 0x12 and 0xAB give 0xB9. No bytes give 0.
std::uint8_t xorOf(QByteArrayView bytes) {
    std::uint8_t sum = 0;
    for (char c : bytes) {
        sum ^= std::uint8_t(c);
    }
    return sum;
}

QByteArray hexByte(std::uint8_t value) { return QByteArray(1, char(value)).toHex().toUpper(); }

QByteArray error() { return QByteArray(kErrorReply); }

QByteArray writeBlock(BootMemory& memory, MemoryType type, std::uint32_t address,
                      std::uint32_t count, QByteArrayView frame) {
    const qsizetype dataChars = 2 * qsizetype(count);
    // The length must match the count exactly: two bytes need 14 + 4 + 2 = 20 characters. This
    // also keeps the slices below within the frame.
    if (count == 0 || frame.size() != kHeaderChars + dataChars + kChecksumChars) {
        return error();
    }
    const QByteArrayView dataHex = frame.sliced(kHeaderChars, dataChars);
    const QByteArrayView checksumHex = frame.sliced(kHeaderChars + dataChars, kChecksumChars);
    if (!isUpperHex(dataHex) || !isUpperHex(checksumHex)) {
        return error();
    }
    const QByteArray data = QByteArray::fromHex(dataHex.toByteArray());
    // The checksum is compared first, so a damaged block does not reach the memory. The write
    // itself refuses a range outside it.
    if (xorOf(data) != hexValue(checksumHex) || !memory.write(type, address, data)) {
        return error();
    }
    return frame.sliced(kCommandOffset, kCommandChars).toByteArray() + kAckText;
}

QByteArray readBlock(const BootMemory& memory, MemoryType type, std::uint32_t address,
                     std::uint32_t count, QByteArrayView frame) {
    // The range is checked before reading because read() returns nothing for a bad range, which
    // would otherwise go out as a bare checksum "00".
    if (count == 0 || frame.size() != kHeaderChars || !BootMemory::contains(type, address, count)) {
        return error();
    }
    const QByteArray data = memory.read(type, address, count);
    // Two characters per byte plus the checksum, with no CR at the end: bytes 12 AB are sent as
    // "12ABB9".
    return data.toHex().toUpper() + hexByte(xorOf(data));
}

QByteArray eraseMemory(BootMemory& memory, MemoryType type, std::uint32_t count,
                       QByteArrayView frame) {
    // The boot loader erases the external memory as a whole; the address is not used.
    if (type != MemoryType::External || count != 0 || frame.size() != kHeaderChars) {
        return error();
    }
    memory.erase(type);
    return frame.sliced(kCommandOffset, kCommandChars).toByteArray() + kAckText;
}

// An acknowledgement such as "02 O.K.\r" has 2 + 6 characters; the 1 taken off is the terminating
// null that sizeof counts. Data replies end in a hex digit, so they cannot match.
bool isAck(const QByteArray& reply) {
    return reply.size() == kCommandChars + qsizetype(sizeof kAckText) - 1 &&
           reply.endsWith(kAckText);
}

}  // namespace

BootCore::BootCore(FaultPlan faults) : faults_(std::move(faults)) {}

QByteArray BootCore::answer(BootMemory& memory, QByteArrayView frame) {
    // Must come first: the slices below need a full header, and hexValue needs checked digits.
    if (frame.size() < kHeaderChars || !isUpperHex(frame.first(kHeaderChars))) {
        return error();
    }
    const std::uint32_t typeCode = hexValue(frame.sliced(kMemoryTypeOffset, kMemoryTypeChars));
    const std::uint32_t address = hexValue(frame.sliced(kAddressOffset, kAddressChars));
    const std::uint32_t command = hexValue(frame.sliced(kCommandOffset, kCommandChars));
    const std::uint32_t count = hexValue(frame.sliced(kCountOffset, kCountChars));
    // Checked before the cast, so the helpers only see the two known memory types.
    if (typeCode != std::uint32_t(MemoryType::Program) &&
        typeCode != std::uint32_t(MemoryType::External)) {
        return error();
    }
    const auto type = MemoryType(typeCode);
    switch (command) {
        case kCommandWrite:
            return writeBlock(memory, type, address, count, frame);
        case kCommandRead:
            return readBlock(memory, type, address, count, frame);
        case kCommandErase:
            return eraseMemory(memory, type, count, frame);
        default:
            return error();
    }
}

std::vector<BootReply> BootCore::feed(QByteArrayView bytes) {
    std::vector<BootReply> replies;
    for (char c : bytes) {
        if (c == kFrameEnd) {
            if (hasPartialFrame()) {
                replies.push_back(completeFrame());
            }
            // A CR with nothing before it is no frame: ignored.
        } else if (c == kLineFeed && !hasPartialFrame()) {
            // A line feed between frames (after a CR) is ignored.
        } else if (overflow_) {
            // Longer than any valid frame: dropped up to the next CR, then answered as an error.
        } else if (pending_.size() >= kMaxFrameChars) {
            // Reached by the first character beyond kMaxFrameChars. The flag keeps the frame open
            // although pending_ is now empty, so the next CR still produces a reply.
            overflow_ = true;
            pending_.clear();
        } else {
            pending_.append(c);
        }
    }
    return replies;
}

BootReply BootCore::completeFrame() {
    BootReply reply;
    reply.frameNumber = ++framesReceived_;
    // Both parts of the receive state are reset before the early return below, so the next frame
    // starts clean even when this one gets no answer. After an overflow the reported frame is
    // empty.
    reply.frame = std::exchange(pending_, QByteArray());
    const bool overflow = std::exchange(overflow_, false);
    // A stopped device does not carry the command out either, so a write or erase leaves the
    // memory as it was.
    if (faults_.stopped(reply.frameNumber)) {
        reply.fault = QStringLiteral("stopped answering");
        return reply;
    }
    reply.bytes = overflow ? error() : answer(memory_, reply.frame);
    applyFaults(reply);
    return reply;
}

// The order matters: each step works on the bytes the earlier ones left, and positions count in
// those bytes.
void BootCore::applyFaults(BootReply& reply) const {
    const int n = reply.frameNumber;
    // The kind of reply is settled before anything is altered, so a corrupted acknowledgement
    // still counts as one further down.
    const bool ack = isAck(reply.bytes);
    const bool data = !ack && reply.bytes != error();
    QStringList applied;
    if (faults_.corruptChecksum.count(n)) {
        if (ack) {
            reply.bytes[kAckOkOffset] = kCorruptedAckByte;
            applied << QStringLiteral("acknowledgement corrupted");
        } else if (data) {
            const qsizetype at = reply.bytes.size() - kChecksumChars;
            // Inverting every bit guarantees a different checksum: 5A becomes A5.
            const auto wrong = std::uint8_t(~hexValue(reply.bytes.sliced(at)));
            reply.bytes.replace(at, kChecksumChars, hexByte(wrong));
            applied << QStringLiteral("checksum corrupted");
        }
    }
    if (faults_.cancelFlips.count(n) && data) {
        // The same bit in the first two data bytes: their XOR, the checksum, stays the same.
        for (qsizetype byte : {0, 1}) {
            // Bytes 10 22 become 11 23, and both pairs XOR to 32. In a one-byte reply the second
            // pair is the checksum itself, which then still matches.
            const qsizetype at = 2 * byte;
            const auto value = std::uint8_t(hexValue(reply.bytes.sliced(at, 2)) ^ kFlippedBit);
            reply.bytes.replace(at, 2, hexByte(value));
        }
        applied << QStringLiteral("two bits flipped");
    }
    if (auto missing = faults_.missingChar.find(n);
        missing != faults_.missingChar.end() && missing->second < reply.bytes.size()) {
        reply.bytes.remove(missing->second, 1);
        applied << QStringLiteral("character %1 left out").arg(missing->second);
    }
    // Counts in the reply after any character has been left out.
    if (auto doubled = faults_.doubleChar.find(n);
        doubled != faults_.doubleChar.end() && doubled->second < reply.bytes.size()) {
        reply.bytes.insert(doubled->second, reply.bytes[doubled->second]);
        applied << QStringLiteral("character %1 doubled").arg(doubled->second);
    }
    if (auto prefix = faults_.prefixReply.find(n); prefix != faults_.prefixReply.end()) {
        reply.bytes.prepend(prefix->second);
        applied << QStringLiteral("\"%1\" in front").arg(QString::fromLatin1(prefix->second));
    }
    // Comes after the prefix, so the stray bytes end up ahead of it.
    if (faults_.strayBytes.count(n)) {
        reply.bytes.prepend(kStrayBytes);
        applied << QStringLiteral("stray bytes");
    }
    if (auto suffix = faults_.suffixReply.find(n); suffix != faults_.suffixReply.end()) {
        reply.bytes.append(suffix->second);
        applied << QStringLiteral("\"%1\" after").arg(QString::fromLatin1(suffix->second));
    }
    // The length is final here, so the index includes anything added in front. It must fall
    // strictly inside the reply, leaving bytes on both sides of the pause.
    if (const ReplySplit* split = faults_.splitFor(n);
        split && split->index > 0 && split->index < reply.bytes.size()) {
        reply.pauses.push_back(*split);
        applied << QStringLiteral("paused %1 ms at %2").arg(split->delayMs).arg(split->index);
    }
    if (auto late = faults_.lateMs.find(n); late != faults_.lateMs.end()) {
        reply.delayMs = late->second;
        applied << QStringLiteral("late %1 ms").arg(late->second);
    }
    if (auto repeat = faults_.repeatReplyMs.find(n); repeat != faults_.repeatReplyMs.end()) {
        // Copies the bytes with the faults so far, so the repeat is damaged in the same way.
        reply.afterwards.push_back({reply.bytes, repeat->second});
        applied << QStringLiteral("sent again %1 ms later").arg(repeat->second);
    }
    if (faults_.ackTail && ack) {
        reply.afterwards.push_back(*faults_.ackTail);
    }
    // Last, because it discards everything the steps above prepared, including their log texts.
    // The command has already been carried out, so a dropped write acknowledgement still leaves
    // the data in memory.
    if (faults_.dropReply.count(n)) {
        reply.bytes.clear();
        reply.pauses.clear();
        reply.afterwards.clear();
        applied = QStringList{QStringLiteral("reply dropped")};
    }
    reply.fault = applied.join(QStringLiteral(", "));
}

}  // namespace bootsim
