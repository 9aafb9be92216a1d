#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

// Frames and replies of the boot loader's ASCII hexadecimal protocol, as pure functions.

constexpr int kBlockSize = 128;                         // bytes moved by one read or write frame
constexpr int kCommandFrameSize = 15;                   // memory type, address, command, count, CR
constexpr int kDataFrameSize = 2 * kBlockSize + 17;     // 273 bytes for one block
constexpr int kFrameBufferSize = 324;                   // room of the outgoing frame buffer
constexpr int kDataReplyMinChars = 2 * kBlockSize + 2;  // 256 data digits + 2 checksum digits
constexpr int kDataReplyMaxChars = 321;                 // longest data reply, noise included
constexpr int kAckMaxBytes = 259;  // bytes of an acknowledgement that are examined
constexpr char kFrameEnd = '\r';

constexpr int kCommandWrite = 0x02;
constexpr int kCommandRead = 0x03;
constexpr int kCommandErase = 0x04;

// Memory types, sent in every frame.
constexpr int kProgramMemory = 0;
constexpr int kExternalMemory = 1;

// One numbered section of a memory; first and last addresses are inclusive.
struct MemorySection {
    uint32_t first;
    uint32_t last;
};

// The section `section` of memory `memoryType`; nothing when the table has no such section.
std::optional<MemorySection> Find_Section(int memoryType, int section);

// Command frame (read or erase): "TTAAAAAACCNNNN\r".
QByteArray Build_Command_Frame(int memoryType, uint32_t address, int command, int count);

// Data frame (write) of the given bytes with their XOR checksum.
QByteArray Build_Data_Frame(int memoryType, uint32_t address, QByteArrayView data);

// XOR of all byte values.
uint8_t Xor_Checksum(QByteArrayView data);

// True when the reply carries "O.K." at its 4th to 7th byte.
bool Is_Acknowledgement(QByteArrayView reply);

// Outcome of decoding a data reply.
struct DataReply {
    bool good = false;  // exactly one block of data, and its checksum agrees
    QByteArray data;    // the block's bytes; empty unless the reply holds exactly one block
};

// Decodes the characters of a data reply. The last two characters are the checksum (either
// case). Before them, uppercase hexadecimal digits are the data, high digit first; any other
// character is line noise and skipped (a point, a line end, a lowercase letter). The reply is
// good only when the data are exactly 2 * kBlockSize digits and the checksum is their XOR: a
// digit too many or too few (a doubled digit, "00" in front) is never a block, whatever its
// checksum. A reply longer than kDataReplyMaxChars is not one reply and fails as a whole.
DataReply Decode_Data_Reply(QByteArrayView reply);
