/*
 * Checks both directions of the flasher's text protocol without a serial port: frames are built
 * and compared with literal hexadecimal strings, and replies are fed in as byte arrays. The two
 * helpers make a sound data reply from raw bytes, and the decoding test then damages copies of it
 * in controlled ways. The section table is checked against literal address ranges. The tests share
 * no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "BootProtocol.h"

namespace {

// 128 data bytes 0, 1, 2, ... as a data reply: 256 uppercase digits and the checksum.
QByteArray Counting_Block() {
    QByteArray data;
    for (int i = 0; i < kBlockSize; ++i) data.append(static_cast<char>(i));
    return data;
}

// The checksum covers the raw bytes, not their hexadecimal digits. Padding matters for small
// values: bytes 0 to 127 XOR to 0, which number() gives as "0" and the reply needs as "00".
QByteArray Reply_For(const QByteArray& data) {
    return data.toHex().toUpper() +
           QByteArray::number(Xor_Checksum(data), 16).toUpper().rightJustified(2, '0');
}

}  // namespace

TEST(BootFrames, CommandFramesMatchTheWireExamples) {
    // The fields are memory (2 digits), address (6), command (2) and length (4), then a carriage
    // return: 00, 004000, 03, 0080, where 0x80 is the 128-byte block.
    EXPECT_EQ(Build_Command_Frame(kProgramMemory, 0x4000, kCommandRead, kBlockSize),
              QByteArray("00004000030080\r"));
    EXPECT_EQ(Build_Command_Frame(kExternalMemory, 0, kCommandErase, 0),
              QByteArray("01000000040000\r"));
    // 0x3BF80 is the last whole block of program memory (0x3BF80 + 0x7F = 0x3BFFF); a five-digit
    // address must still give a frame of the fixed size.
    EXPECT_EQ(Build_Command_Frame(kProgramMemory, 0x3BF80, kCommandRead, kBlockSize).size(),
              kCommandFrameSize);
}

TEST(BootFrames, DataFrameCarriesUppercaseHexAndXorChecksum) {
    QByteArray data(kBlockSize, '\0');
    data[0] = char(0xAB);
    data[1] = char(0x0F);
    data[127] = char(0x10);
    // The header has the command frame's layout with command 02. Its fields stay out of the
    // checksum, which is taken over the 128 data bytes alone.
    const QByteArray frame = Build_Data_Frame(kProgramMemory, 0x24000, data);
    ASSERT_EQ(frame.size(), kDataFrameSize);
    EXPECT_TRUE(frame.startsWith("00024000020080AB0F00"));
    // 0xAB ^ 0x0F ^ 0x10 = 0xB4, then the carriage return.
    EXPECT_TRUE(frame.endsWith("10B4\r"));
}

TEST(BootFrames, MemoryMapAndUnknownSections) {
    struct Case {
        int memory;
        int section;
        uint32_t first;
        uint32_t last;
    } cases[] = {
        {kProgramMemory, 0, 0x4000, 0x23FFF},   {kProgramMemory, 1, 0x24000, 0x27FFF},
        {kProgramMemory, 2, 0x28000, 0x3BFFF},  {kExternalMemory, 0, 0x0, 0xFFFF},
        {kExternalMemory, 1, 0x10000, 0x1FFFF},
    };
    for (const Case& c : cases) {
        const auto range = Find_Section(c.memory, c.section);
        ASSERT_TRUE(range.has_value()) << c.memory << "/" << c.section;
        EXPECT_EQ(range->first, c.first);
        EXPECT_EQ(range->last, c.last);
    }
    // The section number just past each memory's last one gives no range. Section 2 exists in
    // program memory but not in external memory, so the lookup depends on both arguments.
    EXPECT_FALSE(Find_Section(kProgramMemory, 3).has_value());
    EXPECT_FALSE(Find_Section(kExternalMemory, 2).has_value());
}

TEST(BootReplies, Acknowledgement) {
    struct Case {
        QByteArray reply;
        bool ok;
    } cases[] = {
        {"02 O.K.\r", true},
        {"xyzO.K.", true},  // the first three bytes are not examined
        {"O.K.\r", false},  // "O.K." at the first byte
        {"02 O.K", false},  // too short
        {"ERR\r", false},
        {"", false},
        {"02 o.k.\r", false},
        {"\r\n#O.K.trailing", true},  // anything after the seventh byte is ignored
    };
    // "O.K." must stand at byte offsets 3 to 6 in capitals, so a reply needs at least seven bytes.
    for (const Case& c : cases) EXPECT_EQ(Is_Acknowledgement(c.reply), c.ok) << c.reply.data();
}

TEST(BootReplies, DataReplyIsGoodOnlyInItsExactForm) {
    const QByteArray data = Counting_Block();
    const QByteArray good = Reply_For(data);
    const QByteArray digits = good.left(2 * kBlockSize);
    // Damaged forms that keep their checksum right are the dangerous ones: built from a block
    // whose bytes are all alike, "00" in front or a doubled pair of digits still adds up.
    const QByteArray alike(kBlockSize, char(0x11));
    // An even count of equal bytes XORs to 0, so this reply ends in "00". Adding a 00 byte or two
    // more 0x11 bytes leaves that sum unchanged, and only the number of digits can reveal the
    // damage.
    const QByteArray alikeReply = Reply_For(alike);
    const QByteArray lowerChecksum = digits + good.right(2).toLower();
    const QByteArray lowerData = digits.toLower() + good.right(2);
    // Flipping the lowest bit of the right checksum gives a well-formed but wrong one: here 00
    // becomes 01, taken from the end of the one-byte reply "0101".
    const QByteArray wrongChecksum =
        digits + Reply_For(QByteArray(1, char(Xor_Checksum(data) ^ 1))).right(2);

    struct Case {
        const char* name;
        QByteArray reply;
        bool good;
    } cases[] = {
        {"sound reply", good, true},
        {"line noise in front", "\r\n#.." + good, true},
        {"line noise between digits", digits.left(10) + ".\n" + digits.mid(10) + good.right(2),
         true},
        {"checksum in lowercase", lowerChecksum, true},
        {"noise up to the longest reply", QByteArray(kDataReplyMaxChars - good.size(), '.') + good,
         true},
        {"\"00\" in front", "00" + good, false},
        {"\"00\" in front, checksum still right", "00" + alikeReply, false},
        {"one digit doubled", digits.left(7) + digits.mid(6) + good.right(2), false},
        {"two bytes doubled, checksum still right", alikeReply.left(4) + alikeReply, false},
        {"one digit missing", digits.left(7) + digits.mid(8) + good.right(2), false},
        {"a pair missing", digits.mid(2) + good.right(2), false},
        {"a byte after the checksum", good + "\r", false},
        {"a digit after the checksum", good + "0", false},
        {"longer than the longest reply",
         QByteArray(kDataReplyMaxChars - good.size() + 1, '.') + good, false},
        {"wrong checksum", wrongChecksum, false},
        {"checksum not hexadecimal", digits + "G0", false},
        {"lowercase data (skipped as noise)", lowerData, false},
        {"two blocks", digits + good, false},
        {"empty", "", false},
        {"one character", "A", false},
    };
    for (const Case& c : cases) {
        const DataReply reply = Decode_Data_Reply(c.reply);
        EXPECT_EQ(reply.good, c.good) << c.name;
        // A failed reply hands out no bytes that could be stored by mistake.
        EXPECT_EQ(reply.data.size(), c.good ? kBlockSize : 0) << c.name;
    }
    // The table compares only sizes, so the decoded bytes are compared here. The second check also
    // shows that the undamaged reply of equal bytes is accepted, so its variants above fail
    // because of their damage.
    EXPECT_EQ(Decode_Data_Reply(good).data, data);
    EXPECT_EQ(Decode_Data_Reply(alikeReply).data, alike);
}
