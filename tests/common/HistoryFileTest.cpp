// The record file: rows written and read back field for field, the header, and every form of
// a file that is not a whole record refused without a byte of it changed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>
#include <thread>

#include "common/AtomicFile.h"
#include "common/HistoryFile.h"
#include "common/WriteProblem.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"

namespace {

// The UTF-8 byte order mark. A record has to begin with exactly these three bytes; a file that has
// the header but not the mark is refused.
const QByteArray kBom = "\xEF\xBB\xBF";
// Fourteen columns in the order History_Line writes them, ended by CR LF. The tests compare whole
// files against these bytes, so a renamed or moved column has to change here too.
const QByteArray kHeader =
    "time,configuration,operation,port,adapter serial,unit,values,firmware sha256,bank sha256,"
    "options,result,exit code,seconds,backup\r\n";

// The base row of the tests, which then change single fields. unit and values keep their defaults,
// so the written line has ",,," after the adapter serial.
HistoryRow Plain_Row(const QString& result = QStringLiteral("passed")) {
    HistoryRow row;
    // A fixed offset of 3600 s makes the written time end in +01:00 whatever time zone the machine
    // is set to, so the row can be compared byte for byte.
    row.when = QDateTime(QDate(2027, 1, 2), QTime(10, 20, 30, 250), QTimeZone(3600));
    row.configuration = QStringLiteral("Line 1");
    row.operation = kOperationUpdate;
    row.port = QStringLiteral("/dev/ttyUSB0");
    row.adapterSerial = QStringLiteral("A10K3F");
    row.firmwareSha256 = QString(64, u'a');
    row.bankSha256 = QString(64, u'b');
    row.options = QStringLiteral("FW FR PW PR backup");
    row.result = result;
    row.exitCode = 0;
    row.seconds = 12.5;
    row.backup = QStringLiteral("backups/2027-01-02_102030_ttyUSB0.bin");
    return row;
}

// Field by field with expectations that do not stop the test, so one run shows each field that was
// lost. A new field of HistoryRow needs its line here, or its loss goes unnoticed.
void Expect_Same(const HistoryRow& read, const HistoryRow& written, const char* why) {
    EXPECT_EQ(read.when, written.when) << why;
    // Equality of QDateTime compares the instant alone: 10:20:30+01:00 equals 09:20:30 UTC. The
    // offset needs its own check.
    EXPECT_EQ(read.when.offsetFromUtc(), written.when.offsetFromUtc()) << why;
    EXPECT_EQ(read.configuration, written.configuration) << why;
    EXPECT_EQ(read.operation, written.operation) << why;
    EXPECT_EQ(read.port, written.port) << why;
    EXPECT_EQ(read.adapterSerial, written.adapterSerial) << why;
    EXPECT_EQ(read.unit, written.unit) << why;
    EXPECT_EQ(read.values, written.values) << why;
    EXPECT_EQ(read.firmwareSha256, written.firmwareSha256) << why;
    EXPECT_EQ(read.bankSha256, written.bankSha256) << why;
    EXPECT_EQ(read.options, written.options) << why;
    EXPECT_EQ(read.result, written.result) << why;
    EXPECT_EQ(read.exitCode, written.exitCode) << why;
    EXPECT_DOUBLE_EQ(read.seconds, written.seconds) << why;
    EXPECT_EQ(read.backup, written.backup) << why;
}

// The slot of a failure's reason (its second argument), or -1.
int Reason_Slot(const OpResult& result) {
    // Argument 0 of these failures is the path and argument 1 the reason. A reason given as a
    // message slot can be compared by number, independent of the wording of the text.
    for (const OpResult::ArgumentSlot& argument : result.Argument_Slots()) {
        if (argument.index == 1) return argument.slot;
    }
    return -1;
}

// ---- rows written and read back

struct FieldCase {
    const char* why;
    // Put into the row as it is and expected back from the reader exactly so.
    QString text;
    QByteArray written;  // how the field stands in the line
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Failures then name the case instead of dumping the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.why; }

class HistoryField : public ::testing::TestWithParam<FieldCase> {};

// Takes each text through History_Line, then through a file with Append_History and Read_History.
// The text stands in two columns, values and result, so both a middle field and one before the
// numbers are covered.
TEST_P(HistoryField, IsWrittenAsTheSheetWritesItAndReadBackUnchanged) {
    const FieldCase& c = GetParam();
    HistoryRow row = Plain_Row();
    row.values = c.text;
    row.result = c.text;
    const QByteArray line = History_Line(row);
    // The commas on both sides are part of the search, so needless quoting fails as well: passed
    // has to stand as ,passed, and not within quotes.
    EXPECT_TRUE(line.contains("," + c.written + ",")) << c.why << ": " << line.toStdString();
    EXPECT_TRUE(line.endsWith("\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    ASSERT_TRUE(Append_History(path, row).ok());
    // A row after the tested one shows that quotes or line breaks in the field do not swallow or
    // split what follows.
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    std::vector<HistoryRow> rows;
    const OpResult read = Read_History(path, rows);
    ASSERT_TRUE(read.ok()) << c.why << ": " << read.Error_Text().toStdString();
    ASSERT_EQ(rows.size(), 2u) << c.why;
    Expect_Same(rows[0], row, c.why);
    Expect_Same(rows[1], Plain_Row(), c.why);
}

// A field is quoted if it holds a comma, a quote or a line break, or begins with a character a
// spreadsheet may take as special. The latter also gets a single quote in front as a guard: -5 is
// written "'-5". Text that itself begins with a single quote is guarded too, so that taking one
// off when reading gives back 'quoted' and not quoted'.
const FieldCase kFields[] = {
    {"plain text", "passed", "passed"},
    {"a comma", "a,b", "\"a,b\""},
    {"quotes are doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
    {"a line break", "one\r\ntwo", "\"one\r\ntwo\""},
    {"a lone line feed", "one\ntwo", "\"one\ntwo\""},
    {"begins with =", "=1+2", "\"'=1+2\""},
    {"begins with +", "+39", "\"'+39\""},
    {"begins with -", "-5", "\"'-5\""},
    {"begins with @", "@SUM(A1)", "\"'@SUM(A1)\""},
    {"begins with a tab", "\tx", "\"'\tx\""},
    {"begins with a single quote", "'quoted'", "\"''quoted'\""},
    {"a single quote inside stays", "it's", "it's"},
    {"a guard with a comma", "=a,b", "\"'=a,b\""},
    {"not ASCII", QStringLiteral(u"unità è"), QStringLiteral(u"unità è").toUtf8()},
    {"empty", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Fields, HistoryField, ::testing::ValuesIn(kFields));

TEST(HistoryFile, ANewFileGetsTheMarkAndHeaderOnceThenOnlyRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    HistoryRow second = Plain_Row(QStringLiteral("device not found"));
    // No exit code is different from 0: it is written as an empty field and has to come back as an
    // empty optional.
    second.exitCode.reset();
    second.backup.clear();
    second.unit = QStringLiteral("0007");
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    EXPECT_EQ(Read_File(path), kBom + kHeader + History_Line(Plain_Row()));
    ASSERT_TRUE(Append_History(path, second).ok());
    // The earlier bytes have to stay as they were, with only the new line after them and no second
    // mark or header.
    EXPECT_EQ(Read_File(path), kBom + kHeader + History_Line(Plain_Row()) + History_Line(second));
    // Spelled out in full because the checks above have History_Line on both sides and would
    // accept a changed format. Seconds are written with three decimals, 12.5 as 12.500.
    EXPECT_EQ(History_Line(Plain_Row()),
              "2027-01-02T10:20:30.250+01:00,Line 1,update,/dev/ttyUSB0,A10K3F,,," +
                  QByteArray(64, 'a') + "," + QByteArray(64, 'b') +
                  ",FW FR PW PR backup,passed,0,12.500,backups/2027-01-02_102030_ttyUSB0.bin\r\n");
    // No exit code and no backup: empty fields, the last one too.
    EXPECT_TRUE(History_Line(second).endsWith(",device not found,,12.500,\r\n"));

    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(path, rows).ok());
    ASSERT_EQ(rows.size(), 2u);
    Expect_Same(rows[1], second, "no exit code");
    // The lock beside it is gone after the append.
    EXPECT_FALSE(QFile::exists(path + ".lock"));
}

// Appending treats an empty file like a new one, while reading an empty file is refused (see
// kDamaged). A header without rows is a valid record.
TEST(HistoryFile, AnEmptyFileGetsTheHeaderAndAHeaderAloneHoldsNoRows) {
    QTemporaryDir dir;
    const QString path = Write_File(dir.filePath(kHistoryFileName), {});
    // Starts with one row in it, so the check for empty proves that the reader clears what the
    // caller passed in.
    std::vector<HistoryRow> rows(1);
    ASSERT_TRUE(Read_History(Write_File(dir.filePath("header.csv"), kBom + kHeader), rows).ok());
    EXPECT_TRUE(rows.empty());
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    EXPECT_EQ(Read_File(path), kBom + kHeader + History_Line(Plain_Row()));
}

// Pins the form of the hash columns: 64 lower-case hex digits, for empty input as well, so hashes
// from different runs can be compared as plain text.
TEST(HistoryFile, Sha256IsLowerCaseHex) {
    EXPECT_EQ(Sha256_Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256_Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// ---- files that are not a record, or not a file

struct RefusedCase {
    const char* why;
    enum Kind { Content, Folder, Fifo } kind;
    // Used for the kind Content alone; a folder or a FIFO is made without it.
    QByteArray content;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.why; }

class HistoryRefused : public ::testing::TestWithParam<RefusedCase> {};

// The append has to look at what stands at the path before it writes. Whatever is not a record is
// refused with the path as argument 0 and the reason as argument 1, and stays as it was.
TEST_P(HistoryRefused, AppendWritesNothingAndNamesTheFile) {
    const RefusedCase& c = GetParam();
    if (c.kind == RefusedCase::Fifo && On_Windows()) GTEST_SKIP() << "FIFOs are POSIX";
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    switch (c.kind) {
        case RefusedCase::Content:
            Write_File(path, c.content);
            break;
        case RefusedCase::Folder:
            ASSERT_TRUE(QDir().mkdir(path));
            break;
        case RefusedCase::Fifo:
            // Opening a FIFO can block until the other end is opened, so an append that opened the
            // path without checking its type could hang here instead of failing.
            Make_Fifo_Or_File(path);
            break;
    }
    const OpResult result = Append_History(path, Plain_Row());
    ASSERT_FALSE(result.ok()) << c.why;
    EXPECT_EQ(result.Message_Slot(), kSlotCannotWrite) << c.why;
    EXPECT_EQ(result.Message_Arguments().value(0), QDir::toNativeSeparators(path)) << c.why;
    // A regular file with other content gets the record's own reason; a folder and a FIFO share
    // slot 554, the same one Read_History gives for them.
    EXPECT_EQ(Reason_Slot(result), c.kind == RefusedCase::Content ? kSlotHistoryNotARecord : 554)
        << c.why;
    if (c.kind == RefusedCase::Content) {
        EXPECT_EQ(Read_File(path), c.content) << c.why;
    }
    if (c.kind == RefusedCase::Folder) {
        // Nothing may be left inside the folder either, such as a file the append made on its way.
        EXPECT_TRUE(QDir(path).isEmpty()) << c.why;
    }
}

// Defined ahead of the tables below because they are built from it: objects in one source file are
// initialised in the order they are defined.
const QByteArray kRow = History_Line(Plain_Row());
// Near misses of the right beginning. chopped(3) takes "p" and the line end off the header, so it
// ends in "backu" once CR LF is back; mid(4) drops "time" so that "ttime" can replace it. The mark
// alone is refused although an empty file is accepted.
const RefusedCase kRefused[] = {
    {"the header without the mark", RefusedCase::Content, kHeader + kRow},
    {"bytes in front of the mark", RefusedCase::Content, "x" + kBom + kHeader + kRow},
    {"another CSV table", RefusedCase::Content, kBom + "name,value\r\na,1\r\n"},
    {"the header a byte short", RefusedCase::Content, kBom + kHeader.chopped(3) + "\r\n"},
    {"the header with a doubled character", RefusedCase::Content,
     kBom + "ttime" + kHeader.mid(4) + kRow},
    {"the mark alone", RefusedCase::Content, kBom},
    {"a firmware file", RefusedCase::Content, Random_Bytes(512)},
    {"a folder", RefusedCase::Folder, {}},
    {"a FIFO", RefusedCase::Fifo, {}},
};
INSTANTIATE_TEST_SUITE_P(Files, HistoryRefused, ::testing::ValuesIn(kRefused));

// ---- damaged records are not read

struct DamagedCase {
    const char* why;
    QByteArray content;
    // Tells two failures apart: kSlotHistoryNotARecord if the mark or header does not match,
    // kSlotHistoryDamaged if the beginning is right and something after it is not.
    int reasonSlot;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.why; }

class HistoryDamaged : public ::testing::TestWithParam<DamagedCase> {};

// Reading is all or nothing. Several cases have a whole row in front of the damage, and even that
// row must not be returned, nor the one the vector held before the call.
TEST_P(HistoryDamaged, IsRefusedWithNoRows) {
    const DamagedCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = Write_File(dir.filePath(kHistoryFileName), c.content);
    std::vector<HistoryRow> rows(1);
    const OpResult result = Read_History(path, rows);
    ASSERT_FALSE(result.ok()) << c.why;
    EXPECT_TRUE(rows.empty()) << c.why;
    EXPECT_EQ(result.Message_Slot(), kSlotHistoryCannotRead) << c.why;
    EXPECT_EQ(Reason_Slot(result), c.reasonSlot) << c.why;
    EXPECT_TRUE(result.Error_Text().contains(QDir::toNativeSeparators(path))) << c.why;
}

QByteArray Record(const QByteArray& rows) { return kBom + kHeader + rows; }
// Takes the bytes by value, so kRow itself stays intact. Every occurrence is replaced, so the
// pattern has to be unique in the row: "2027-01-02T" with its T does not match the date in the
// backup's name, which is followed by an underscore.
QByteArray Replaced(QByteArray bytes, const QByteArray& what, const QByteArray& with) {
    return bytes.replace(what, with);
}

// Each case breaks one rule of the format. Without ",passed," the row has 13 fields and with the
// extra x it has 15, where 14 are needed. chopped(2) removes the whole line end, chopped(1) leaves
// a lone CR. The doubled header has the right number of fields but fails as a row, since "time" is
// not a time.
const DamagedCase kDamaged[] = {
    {"a row cut before its line end", Record(kRow + kRow.chopped(2)), kSlotHistoryDamaged},
    {"a line end a byte short", Record(kRow + kRow.chopped(1)), kSlotHistoryDamaged},
    {"a byte after the last line end", Record(kRow + "x"), kSlotHistoryDamaged},
    {"a field too few", Record(Replaced(kRow, ",passed,", ",")), kSlotHistoryDamaged},
    {"a field too many", Record(Replaced(kRow, ",passed,", ",passed,x,")), kSlotHistoryDamaged},
    {"a quote never closed", Record(Replaced(kRow, ",passed,", ",\"passed,")), kSlotHistoryDamaged},
    {"text after a closing quote", Record(Replaced(kRow, ",passed,", ",\"pass\"ed,")),
     kSlotHistoryDamaged},
    {"a quote inside a plain field", Record(Replaced(kRow, ",passed,", ",pa\"ssed,")),
     kSlotHistoryDamaged},
    {"a row with a bare line feed", Record(Replaced(kRow, "\r\n", "\n")), kSlotHistoryDamaged},
    {"an empty line between rows", Record(kRow + "\r\n" + kRow), kSlotHistoryDamaged},
    {"the header doubled", Record(kHeader + kRow), kSlotHistoryDamaged},
    {"a time that is none", Record(Replaced(kRow, "2027-01-02T", "2027-13-02T")),
     kSlotHistoryDamaged},
    {"an exit code that is none", Record(Replaced(kRow, ",passed,0,", ",passed,zero,")),
     kSlotHistoryDamaged},
    {"seconds that are none", Record(Replaced(kRow, ",12.500,", ",12.5s,")), kSlotHistoryDamaged},
    {"no mark", kHeader + kRow, kSlotHistoryNotARecord},
    {"bytes in front", "\r\n" + Record(kRow), kSlotHistoryNotARecord},
    {"an empty file", {}, kSlotHistoryNotARecord},
};
INSTANTIATE_TEST_SUITE_P(Files, HistoryDamaged, ::testing::ValuesIn(kDamaged));

// Slot 553 stands for a path where nothing exists, 554 for one that exists but is no regular file.
TEST(HistoryFile, ReadRefusesWhatIsNoFile) {
    QTemporaryDir dir;
    std::vector<HistoryRow> rows;
    EXPECT_EQ(Reason_Slot(Read_History(dir.filePath("none.csv"), rows)), 553);
    EXPECT_EQ(Reason_Slot(Read_History(dir.path(), rows)), 554);
    if (!On_Windows()) {
        Make_Fifo_Or_File(dir.filePath("fifo.csv"));
        EXPECT_EQ(Reason_Slot(Read_History(dir.filePath("fifo.csv"), rows)), 554);
    }
}

TEST(HistoryFile, AReadOnlyFileIsRefusedAndKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    const QByteArray before = Read_File(path);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    {
        // Permissions do not hold back every user: root can open the file anyway, and then no
        // refusal can be expected. The inner block closes the probe before the append is tried.
        QFile probe(path);
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            GTEST_SKIP() << "this user writes read-only files (root)";
        }
    }
    const OpResult result = Append_History(path, Plain_Row());
    // Restored before the first assertion that can leave the test, so a failure does not leave a
    // read-only file for the temporary folder to remove.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(Reason_Slot(result), kSlotWriteReasonPermission);
    EXPECT_EQ(Read_File(path), before);
}

// ---- a disk that refuses the row

struct FullDiskCase {
    const char* why;
    bool earlierFile;  // a record with one row is there before
    bool fill;         // the disk is filled before the append
    int valuesBytes;   // the row's values field; larger than the disk for a write cut short
    int reasonSlot;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.why; }

class HistoryFullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// A failed append has to undo itself: a row written in part is cut off again, and a file created
// for the row is removed. Both the bytes and the existence of the file are compared with the state
// before.
TEST_P(HistoryFullDisk, LeavesTheFileExactlyAsBefore) {
    const FullDiskCase& c = GetParam();
    SmallFileSystem disk;
    if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.file(kHistoryFileName);
    if (c.earlierFile) {
        ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    }
    const QByteArray before = Read_File(path);
    if (c.fill) {
        ASSERT_TRUE(disk.Fill());
    }
    HistoryRow row = Plain_Row();
    // 256 * 1024 characters are meant to exceed the whole disk, so the write begins and then runs
    // out of room without the disk being filled first.
    row.values = QString(c.valuesBytes, u'v');
    const OpResult result = Append_History(path, row);
    ASSERT_FALSE(result.ok()) << c.why;
    EXPECT_EQ(result.Message_Slot(), kSlotCannotWrite) << c.why;
    EXPECT_EQ(Reason_Slot(result), c.reasonSlot) << c.why;
    EXPECT_EQ(QFile::exists(path), c.earlierFile) << c.why;
    EXPECT_EQ(Read_File(path), before) << c.why;
    // A lock left behind by the failure could keep later appends out.
    EXPECT_FALSE(QFile::exists(path + ".lock")) << c.why;
    // Once there is room again the next row lands after the earlier ones.
    disk.Unfill();
    // Also proves that no part of the failed row remains: the reader would refuse the whole file
    // for it.
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok()) << c.why;
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(path, rows).ok()) << c.why;
    EXPECT_EQ(rows.size(), c.earlierFile ? 2u : 1u) << c.why;
}

const FullDiskCase kFullDisks[] = {
    // The file's last block may still hold a short row: this one is longer than a block.
    {"a full disk, a record there", true, true, 8192, kSlotWriteReasonNoSpace},
    {"a full disk, no record yet", false, true, 10, kSlotWriteReasonNoSpace},
    {"a row larger than the room left, written in part", true, false, 256 * 1024,
     kSlotWriteReasonNoSpace},
    {"a new record larger than the room", false, false, 256 * 1024, kSlotWriteReasonNoSpace},
};
INSTANTIATE_TEST_SUITE_P(Disks, HistoryFullDisk, ::testing::ValuesIn(kFullDisks));

// The reason differs from that of a read-only file: here the file system refuses, not the file's
// permissions. The record is written first, while the disk still accepts it.
TEST(HistoryFile, AReadOnlyDiskIsRefusedAndKept) {
    SmallFileSystem disk;
    if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString path = disk.file(kHistoryFileName);
    ASSERT_TRUE(Append_History(path, Plain_Row()).ok());
    const QByteArray before = Read_File(path);
    ASSERT_TRUE(disk.Make_Read_Only());
    const OpResult result = Append_History(path, Plain_Row());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(Reason_Slot(result), kSlotWriteReasonReadOnly);
    EXPECT_EQ(Read_File(path), before);
}

// ---- two writers at once

constexpr int kRowsPerWriter = 150;
// These two variables hand the child process its file and its name. If the first is not set, the
// child's test skips itself, as in an ordinary run of the program.
const char kChildFileVariable[] = "HISTORY_TEST_CHILD_FILE";
const char kChildNameVariable[] = "HISTORY_TEST_CHILD_NAME";

// Writes units like first-0 to first-149. The assertion leaves only this function, so a writer
// stops at its first failed append and the failure is still recorded for the test.
void Append_Many(const QString& path, const QString& writer) {
    for (int i = 0; i < kRowsPerWriter; ++i) {
        HistoryRow row = Plain_Row();
        row.unit = QStringLiteral("%1-%2").arg(writer).arg(i);
        // Long enough that a row takes more than one write on a slow disk.
        row.values = QStringLiteral("Port_0_DevID=%1;").arg(i).repeated(40);
        ASSERT_TRUE(Append_History(path, row).ok()) << writer.toStdString() << " " << i;
    }
}

// Every row of both writers is there once, whole, in each writer's order.
void Expect_Both_Whole(const QString& path, const QStringList& writers) {
    // Reading already proves that no two rows were mixed, since a torn line would be refused as
    // damage. What remains to check is that none is missing, repeated or out of order; for two
    // writers that is 300 rows.
    std::vector<HistoryRow> rows;
    const OpResult read = Read_History(path, rows);
    ASSERT_TRUE(read.ok()) << read.Error_Text().toStdString();
    ASSERT_EQ(rows.size(), size_t(kRowsPerWriter * writers.size()));
    for (const QString& writer : writers) {
        // The writers' rows may interleave in any way, so each writer is counted on its own: its
        // next row has to carry exactly this number.
        int next = 0;
        for (const HistoryRow& row : rows) {
            if (!row.unit.startsWith(writer + "-")) continue;
            EXPECT_EQ(row.unit, QStringLiteral("%1-%2").arg(writer).arg(next));
            EXPECT_EQ(row.values, QStringLiteral("Port_0_DevID=%1;").arg(next).repeated(40));
            ++next;
        }
        EXPECT_EQ(next, kRowsPerWriter) << writer.toStdString();
    }
}

TEST(HistoryFile, TwoThreadsAppendingAtOnceBothLandWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    // Neither thread finds a file at first, so they also compete to create it and write the
    // header. The captured path outlives both threads because they are joined before the test
    // ends.
    std::thread first([&] { Append_Many(path, "first"); });
    std::thread second([&] { Append_Many(path, "second"); });
    first.join();
    second.join();
    Expect_Both_Whole(path, {"first", "second"});
    EXPECT_EQ(Read_File(path).count(kHeader), 1);
}

// The other process of the test below: this test program again, running only this test.
TEST(HistoryWriterChild, AppendsWhenStartedByTheTest) {
    const QString path = qEnvironmentVariable(kChildFileVariable);
    if (path.isEmpty()) GTEST_SKIP() << "runs only as the other writer of a test";
    Append_Many(path, qEnvironmentVariable(kChildNameVariable));
}

// Same check as with threads, but the writers share no memory, so only what the file system offers
// can keep them apart.
TEST(HistoryFile, TwoProcessesAppendingAtOnceBothLandWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(kHistoryFileName);
    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two")}) {
        auto child = std::make_unique<QProcess>();
        // Starts from the current environment so that the child still finds what this program
        // needs to run, such as library paths.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kChildFileVariable, path);
        environment.insert(kChildNameVariable, name);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::MergedChannels);
        // The filter keeps the child to the writer test; without it the child would run this test
        // too and start children of its own.
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=HistoryWriterChild.*"});
        ASSERT_TRUE(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(120000)) << "a writer did not end in 120 s";
        // A failed assertion in the child makes its exit code nonzero, and the merged output then
        // shows which append failed.
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    Expect_Both_Whole(path, {"one", "two"});
    // Both processes may find no file at the start, yet only one of them may write the header.
    EXPECT_EQ(Read_File(path).count(kHeader), 1);
}

}  // namespace
