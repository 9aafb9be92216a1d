#include <gtest/gtest.h>

#include "BootProtocol.h"

namespace {

// 128 data bytes 0, 1, 2, ... as a data reply: 256 uppercase digits and the checksum.
QByteArray Counting_Block() {
    QByteArray data;
    for (int i = 0; i < kBlockSize; ++i) data.append(static_cast<char>(i));
    return data;
}

QByteArray Reply_For(const QByteArray& data) {
    return data.toHex().toUpper() +
           QByteArray::number(Xor_Checksum(data), 16).toUpper().rightJustified(2, '0');
}

}  // namespace

TEST(BootFrames, CommandFramesMatchTheWireExamples) {
    EXPECT_EQ(Build_Command_Frame(kProgramMemory, 0x4000, kCommandRead, kBlockSize),
              QByteArray("00004000030080\r"));
    EXPECT_EQ(Build_Command_Frame(kExternalMemory, 0, kCommandErase, 0),
              QByteArray("01000000040000\r"));
    EXPECT_EQ(Build_Command_Frame(kProgramMemory, 0x3BF80, kCommandRead, kBlockSize).size(),
              kCommandFrameSize);
}

TEST(BootFrames, DataFrameCarriesUppercaseHexAndXorChecksum) {
    QByteArray data(kBlockSize, '\0');
    data[0] = char(0xAB);
    data[1] = char(0x0F);
    data[127] = char(0x10);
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
    for (const Case& c : cases) EXPECT_EQ(Is_Acknowledgement(c.reply), c.ok) << c.reply.data();
}

TEST(BootReplies, DataReplyDecoding) {
    const QByteArray data = Counting_Block();
    const QByteArray good = Reply_For(data);
    // Lettered digits only, so that lowercase leaves no digit at all: the checksum 0x66
    // then disagrees with the empty data.
    QByteArray lettered(kBlockSize - 1, char(0xAB));
    lettered.append(char(0xCD));
    const QByteArray letteredReply = Reply_For(lettered);
    const QByteArray lowercaseData =
        letteredReply.left(2 * kBlockSize).toLower() + letteredReply.right(2);

    struct Case {
        const char* name;
        QByteArray reply;
        bool good;
        int count;
    } cases[] = {
        {"plain", good, true, kBlockSize},
        {"leading noise", "\r\n#.." + good, true, kBlockSize},
        {"noise between digits", good.left(10) + ".\n" + good.mid(10), true, kBlockSize},
        {"trailing carriage return", good + "\r", false, kBlockSize},
        {"lowercase checksum", good.left(256) + good.right(2).toLower(), true, kBlockSize},
        {"wrong checksum",
         good.left(256) + Reply_For(QByteArray(1, char(Xor_Checksum(data) ^ 1))).right(2), false,
         kBlockSize},
        {"lowercase data skipped", lowercaseData, false, 0},
        {"too short for a checksum", "A", false, 0},
    };
    for (const Case& c : cases) {
        const DataReply reply = Decode_Data_Reply(c.reply);
        EXPECT_EQ(reply.good, c.good) << c.name;
        EXPECT_EQ(reply.data.size(), c.count) << c.name;
    }
    EXPECT_EQ(Decode_Data_Reply(good).data, data);
}

TEST(BootReplies, DataReplyLimits) {
    // An unpaired last digit is ignored; lowercase digits never form data.
    const DataReply odd = Decode_Data_Reply(
        "ABC"
        "AB");
    EXPECT_TRUE(odd.good);
    EXPECT_EQ(odd.data, QByteArray("\xAB"));

    // Only the first 321 characters are examined: a carriage return after them is not seen.
    const QByteArray good = Reply_For(Counting_Block());
    const QByteArray full = QByteArray(kDataReplyMaxChars - good.size(), '.') + good;
    EXPECT_TRUE(Decode_Data_Reply(full + "\r").good);
    EXPECT_FALSE(Decode_Data_Reply(full.mid(1) + "\r").good);

    // At most 128 bytes are stored from a reply that carries more.
    QByteArray extra = Counting_Block() + QByteArray(4, char(0x55));
    EXPECT_EQ(Decode_Data_Reply(Reply_For(extra)).data, Counting_Block());
}
