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
constexpr int kAckMaxBytes = 259;
constexpr int kAckMinBytes =
    7;  // three bytes and "O.K."  // bytes of an acknowledgement that are examined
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

// A character that is neither a digit nor a letter: a line end, a point, a blank. Such
// characters carry no data and no acknowledgement, so a device's fixed tail of them after a
// reply (CR LF, say) can be ridden out wherever it lands.
bool Is_Inert(char c);
bool Is_Inert_Text(QByteArrayView text);

// Where a reply being received stands: still open, whole (its form ends at `end`), or it can
// no longer become a reply of its kind.
struct ReplyForm {
    enum State { Open, Whole, Never } state = Open;
    qsizetype end = 0;  // for Whole: the reply is received[0, end)
};

// An acknowledgement in the bytes received so far: "O.K." after three bytes that are not
// examined, where a tail of inert characters of the previous reply may stand in front of
// those three. Whole at the point of "O.K.", not later: what follows is judged apart.
ReplyForm Acknowledgement_Form(QByteArrayView received);

// A data reply in the characters received so far: whole at the first point where exactly
// 2 * kBlockSize uppercase digits stand before two final hexadecimal characters (the checksum).
// Never once it is longer than kDataReplyMaxChars without that form.
ReplyForm Data_Reply_Form(QByteArrayView received);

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
