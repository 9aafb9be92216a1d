/*
 * Checks what Read_Regular_File does with whatever stands at a path: a file within or over a byte
 * limit, a link, a folder, a FIFO, a device or nothing. A table of cases drives one parameterised
 * test, which builds the described object in a fresh temporary folder, reads it and compares
 * problem, bytes and reason. The endless device has its own test, as its path is fixed and not
 * made in that folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/RegularFile.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/TestFiles.h"

namespace {

struct RegularFileCase {
    const char* why;
    QByteArray content;  // written to the file unless `kind` makes something else
    enum Kind { File, Missing, Folder, Fifo, LinkToFile } kind;
    // Largest size in bytes that is still read: with a limit of 4, "0123" passes and "01234" gives
    // TooLarge.
    qint64 limit;
    FileProblem expected;
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the struct;
// a failing parameter is then shown by its `why` text.
void PrintTo(const RegularFileCase& c, std::ostream* os) { *os << c.why; }

class RegularFileRead_ : public ::testing::TestWithParam<RegularFileCase> {};

TEST_P(RegularFileRead_, OnlyARegularFileWithinItsLimitIsRead) {
    const RegularFileCase& c = GetParam();
    if (c.kind == RegularFileCase::Fifo && On_Windows()) GTEST_SKIP() << "FIFOs are POSIX";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.bin"));
    switch (c.kind) {
        case RegularFileCase::File:
            Write_File(path, c.content);
            break;
        case RegularFileCase::Missing:
            break;
        case RegularFileCase::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case RegularFileCase::Fifo:
            Make_Fifo_Or_File(path);
            break;
        case RegularFileCase::LinkToFile:
            if (On_Windows()) GTEST_SKIP() << "links are shortcut files on Windows";
            Write_File(dir.filePath(QStringLiteral("target.bin")), c.content);
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target.bin")), path));
            break;
    }
    const RegularFileRead read = Read_Regular_File(path, c.limit);
    EXPECT_EQ(read.problem, c.expected) << c.why;
    // A refused file hands back no bytes at all, not a shortened piece: "01234" with limit 4 must
    // give an empty array, not "0123".
    EXPECT_EQ(read.bytes, read.ok() ? c.content : QByteArray()) << c.why;
    EXPECT_EQ(read.reason.isEmpty(), read.ok()) << c.why;
}

const RegularFileCase kCases[] = {
    {"a file within its limit", "0123", RegularFileCase::File, 4, FileProblem::None},
    {"an empty file", "", RegularFileCase::File, 4, FileProblem::None},
    {"one byte over the limit", "01234", RegularFileCase::File, 4, FileProblem::TooLarge},
    {"a link to a file is the file", "ab", RegularFileCase::LinkToFile, 4, FileProblem::None},
    {"nothing there", "", RegularFileCase::Missing, 4, FileProblem::Missing},
    {"a folder", "", RegularFileCase::Folder, 4, FileProblem::NotAFile},
    {"a FIFO would block the opener", "", RegularFileCase::Fifo, 4, FileProblem::NotAFile},
};

INSTANTIATE_TEST_SUITE_P(Table, RegularFileRead_, ::testing::ValuesIn(kCases));

// A character device reports size 0 and never ends; it must be refused before any read.
TEST(RegularFileRead, EndlessDeviceIsNotRead) {
    if (On_Windows()) GTEST_SKIP() << "no /dev/zero";
    const RegularFileRead read = Read_Regular_File(QStringLiteral("/dev/zero"), 16);
    EXPECT_EQ(read.problem, FileProblem::NotAFile);
    EXPECT_FALSE(Is_Regular_File(QStringLiteral("/dev/zero")));
}

}  // namespace
