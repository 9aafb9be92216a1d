/*
 * Checks the two halves of verifying a device's configuration block: turning a file into the full
 * block to expect, and describing in words where a device's block departs from it. Both work on
 * plain bytes and files, so no device or simulator is needed here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "VerifyBlock.h"
#include "support/TestFiles.h"

namespace {
constexpr qsizetype kBlock = 128;
}  // namespace

// The file a device is verified against: only a regular file of 1 to 128 bytes, padded
// with zeros as an update leaves it on the device.
TEST(VerifyBlock, ExpectedBlockFromFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    // 17 bytes, so the expected block ends with 128 - 17 = 111 zeros.
    const QByteArray compact = QByteArray::fromHex("0400000003010500070201000000000100");
    struct Case {
        const char* name;
        QByteArray contents;  // written unless `path` names something else
        const char* path;
        bool ok;
        const char* problem;  // part of the problem's text
    } cases[] = {
        {"compact image", compact, "bank.bin", true, ""},
        {"one whole block", QByteArray(kBlock, '\x5a'), "block.bin", true, ""},
        {"one byte too many", QByteArray(kBlock + 1, '\x5a'), "big.bin", false, "larger than 128"},
        {"empty", QByteArray(), "empty.bin", false, "is empty"},
        {"missing", QByteArray(), "", false, "does not exist"},
        {"a folder", QByteArray(), "folder", false, "not a file"},
    };
    for (const Case& c : cases) {
        // An empty `path` stands for the missing case: the name missing.bin is used and no file is
        // written under it.
        const QString path = dir.filePath(*c.path ? c.path : "missing.bin");
        if (*c.path && QString(c.path) != "folder") Write_File(path, c.contents);
        const ExpectedBlock expected = Expected_Configuration_Block(path, kBlock);
        EXPECT_EQ(expected.ok(), c.ok) << c.name;
        if (c.ok) {
            // Fatal on a wrong size, since the next checks split the block at the length of the
            // contents.
            ASSERT_EQ(expected.block.size(), kBlock) << c.name;
            EXPECT_EQ(expected.block.left(c.contents.size()), c.contents) << c.name;
            EXPECT_EQ(expected.block.mid(c.contents.size()),
                      QByteArray(kBlock - c.contents.size(), '\0'))
                << c.name;
        } else {
            EXPECT_TRUE(expected.problem.contains(c.problem))
                << c.name << ": " << expected.problem.toStdString();
            // Each refusal must also name the file, written with the platform's own separators.
            EXPECT_TRUE(expected.problem.contains(QDir::toNativeSeparators(path))) << c.name;
        }
    }
}

TEST(VerifyBlock, DifferenceNamesCountAndFirstByte) {
    // 7 bytes and 121 zeros make a whole block of 128. Offset 5 holds 0x01, which is the file
    // value quoted in the two-byte case.
    const QByteArray block = QByteArray::fromHex("04000000030105") + QByteArray(121, '\0');
    QByteArray twoLater = block;
    twoLater[5] = '\x07';
    twoLater[100] = '\x01';
    QByteArray last = block;
    // The last valid index, so a comparison that stops one byte early would report the blocks as
    // equal.
    last[127] = '\xff';
    struct Case {
        const char* name;
        QByteArray device;
        const char* text;
    } cases[] = {
        {"equal", block, ""},
        {"two bytes", twoLater,
         "2 bytes differ from f.bin; the first at offset 5: device 0x07, file 0x01."},
        {"the last byte", last,
         "1 byte differs from f.bin; the first at offset 127: device 0xff, file 0x00."},
        {"a block too short", block.left(127),
         "1 byte differs from f.bin; the first at offset 127: device none, file 0x00."},
    };
    for (const Case& c : cases) {
        // The first argument is the file's block and the second the device's; swapping them would
        // swap the two values in the text. A byte the device lacks counts as a difference and is
        // shown as "none".
        EXPECT_EQ(Block_Difference(block, c.device, "f.bin"), c.text) << c.name;
    }
}
