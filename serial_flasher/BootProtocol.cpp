/*
 * Builds request frames as uppercase hexadecimal text and judges the replies. Both frame builders
 * share one header; the data frame adds the bytes and their XOR checksum. Is_Acknowledgement and
 * Decode_Data_Reply judge a finished reply, while the two functions ending in _Form judge what has
 * arrived so far and tell whether it is whole, can never become so, or is still open. No state is
 * kept between calls, so the _Form functions need the reply from its first byte each time.
 */
#include "BootProtocol.h"

#include <algorithm>
#include <array>

namespace {

struct SectionEntry {
    int memoryType;
    int section;
    MemorySection range;
};

// Both ends of a range belong to it: one section ends at 0x23FFF and the next begins at 0x24000.
constexpr std::array<SectionEntry, 5> kMemoryMap{{
    {kProgramMemory, 0, {0x4000, 0x23FFF}},   // firmware
    {kProgramMemory, 1, {0x24000, 0x27FFF}},  // project (device configuration image)
    {kProgramMemory, 2, {0x28000, 0x3BFFF}},
    {kExternalMemory, 0, {0x0, 0xFFFF}},
    {kExternalMemory, 1, {0x10000, 0x1FFFF}},
}};

// Writes exactly `digits` characters, padded with zeros: 10 in two digits gives "0A", and
// 0x1234567 in six digits gives "234567".
void Append_Hex(QByteArray& out, uint32_t value, int digits) {
    // The field keeps the low digits of the value.
    const uint64_t mask = (uint64_t{1} << (4 * digits)) - 1;
    out.append(QByteArray::number(value & mask, 16).toUpper().rightJustified(digits, '0'));
}

// Always 14 characters: two for the memory type, six for the address, two for the command and four
// for the count.
QByteArray Frame_Header(int memoryType, uint32_t address, int command, int count) {
    QByteArray header;
    header.reserve(kFrameBufferSize);
    Append_Hex(header, static_cast<uint32_t>(memoryType), 2);
    Append_Hex(header, address, 6);
    Append_Hex(header, static_cast<uint32_t>(command), 2);
    Append_Hex(header, static_cast<uint32_t>(count), 4);
    return header;
}

// Value of an uppercase hexadecimal digit, -1 for any other character.
int Upper_Hex_Value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Value of a hexadecimal digit of either case, -1 for any other character.
int Any_Hex_Value(char c) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return Upper_Hex_Value(c);
}

}  // namespace

std::optional<MemorySection> Find_Section(int memoryType, int section) {
    for (const SectionEntry& entry : kMemoryMap) {
        if (entry.memoryType == memoryType && entry.section == section) return entry.range;
    }
    return std::nullopt;
}

QByteArray Build_Command_Frame(int memoryType, uint32_t address, int command, int count) {
    QByteArray frame = Frame_Header(memoryType, address, command, count);
    frame.append(kFrameEnd);
    return frame;
}

// The count and the checksum refer to the raw bytes, not to their hexadecimal text. For the bytes
// 12 34 (hex) the count is "0002", the data "1234" and the checksum 12 XOR 34 = "26". The header
// is not part of the checksum.
QByteArray Build_Data_Frame(int memoryType, uint32_t address, QByteArrayView data) {
    QByteArray frame =
        Frame_Header(memoryType, address, kCommandWrite, static_cast<int>(data.size()));
    frame.append(QByteArray(data.data(), data.size()).toHex().toUpper());
    Append_Hex(frame, Xor_Checksum(data), 2);
    frame.append(kFrameEnd);
    return frame;
}

uint8_t Xor_Checksum(QByteArrayView data) {
    uint8_t sum = 0;
    for (char byte : data) sum ^= static_cast<uint8_t>(byte);
    return sum;
}

// Stricter than Acknowledgement_Form: "O.K." must stand exactly at index 3, so at least seven
// bytes are needed and extra leading bytes are not forgiven.
bool Is_Acknowledgement(QByteArrayView reply) {
    constexpr QByteArrayView kOk("O.K.");
    constexpr int kOkOffset = 3;
    reply = reply.first(std::min<qsizetype>(reply.size(), kAckMaxBytes));
    return reply.size() >= kOkOffset + kOk.size() && reply.sliced(kOkOffset, kOk.size()) == kOk;
}

bool Is_Inert(char c) {
    const auto u = static_cast<unsigned char>(c);
    return !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

// An empty text counts as inert.
bool Is_Inert_Text(QByteArrayView text) { return std::all_of(text.begin(), text.end(), Is_Inert); }

// The starts tried run from 3 to lead + 3: with two inert bytes in front, "O.K." may begin at 3, 4
// or 5. The first full match ends the reply right after it.
ReplyForm Acknowledgement_Form(QByteArrayView received) {
    constexpr QByteArrayView kOk("O.K.");
    constexpr qsizetype kOkOffset = 3;
    received = received.first(std::min<qsizetype>(received.size(), kAckMaxBytes));
    // "O.K." may start at kOkOffset plus the length of an inert lead; the first byte that is
    // not inert ends the lead, so "O.K." must start at most kOkOffset bytes after it.
    qsizetype lead = 0;
    while (lead < received.size() && Is_Inert(received[lead])) ++lead;
    // Only inert bytes so far, so the lead may still grow; the reply stays open until the byte
    // limit is reached.
    if (lead == received.size() && received.size() < kAckMaxBytes) return {};
    bool possible = false;
    for (qsizetype at = kOkOffset; at <= lead + kOkOffset; ++at) {
        const qsizetype present = std::clamp<qsizetype>(received.size() - at, 0, kOk.size());
        if (received.sliced(at, present) != kOk.first(present)) continue;
        if (present == kOk.size()) return {ReplyForm::Whole, at + kOk.size()};
        possible = true;
    }
    if (possible && received.size() < kAckMaxBytes) return {};
    return {ReplyForm::Never, received.size()};
}

ReplyForm Data_Reply_Form(QByteArrayView received) {
    // Uppercase digits before the last two characters, counted as the reply grows.
    int digits = 0;
    const qsizetype limit = std::min<qsizetype>(received.size(), kDataReplyMaxChars);
    // `end` is a candidate length whose last two characters are the checksum pair. At end = 5 the
    // pair is at 3 and 4, and the character at 2 is counted as data.
    for (qsizetype end = 2; end <= limit; ++end) {
        // received[end - 3] has just moved in front of the checksum pair.
        if (end >= 3 && Upper_Hex_Value(received[end - 3]) >= 0) ++digits;
        if (digits > 2 * kBlockSize) break;
        // Only the shape is tested; whether the checksum fits is left to Decode_Data_Reply. If the
        // pair is not hexadecimal the loop goes on, so other characters may stand between data and
        // checksum.
        if (digits == 2 * kBlockSize && Any_Hex_Value(received[end - 2]) >= 0 &&
            Any_Hex_Value(received[end - 1]) >= 0)
            return {ReplyForm::Whole, end};
    }
    // A reply of exactly kDataReplyMaxChars without a match is still open; one more character
    // settles it as never.
    const bool tooLong = received.size() > kDataReplyMaxChars || digits > 2 * kBlockSize;
    return tooLong ? ReplyForm{ReplyForm::Never, received.size()} : ReplyForm{};
}

DataReply Decode_Data_Reply(QByteArrayView reply) {
    DataReply result;
    if (reply.size() < 2 || reply.size() > kDataReplyMaxChars) return result;

    QByteArray digits;
    digits.reserve(2 * kBlockSize);
    // Characters other than uppercase digits are skipped, not refused. A lowercase letter in the
    // data is dropped too, and the count below then falls short.
    for (char c : reply.first(reply.size() - 2)) {
        if (Upper_Hex_Value(c) >= 0) digits.append(c);
    }
    if (digits.size() != 2 * kBlockSize) return result;

    const int checkHigh = Any_Hex_Value(reply[reply.size() - 2]);
    const int checkLow = Any_Hex_Value(reply[reply.size() - 1]);
    if (checkHigh < 0 || checkLow < 0) return result;
    result.data = QByteArray::fromHex(digits);
    // The pair is read as one byte: "26" gives 2 * 16 + 6 = 38. On a mismatch the data is cleared,
    // so a caller never gets bytes from a reply that is not good.
    result.good = checkHigh * 16 + checkLow == Xor_Checksum(result.data);
    if (!result.good) result.data.clear();
    return result;
}
