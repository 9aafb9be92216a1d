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
constexpr int kDataReplyMaxChars = 321;  // characters of a data reply that are examined
constexpr int kAckMaxBytes = 259;        // bytes of an acknowledgement that are examined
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
    bool good = false;  // checksum digits present and equal to the XOR of the data
    QByteArray data;    // decoded bytes, at most kBlockSize
};

// Decodes the characters of a data reply (only the first kDataReplyMaxChars are examined):
// uppercase hexadecimal digits before the last two characters pair into data bytes, any
// other character is skipped; the last two characters are the checksum in either case.
DataReply Decode_Data_Reply(QByteArrayView reply);
