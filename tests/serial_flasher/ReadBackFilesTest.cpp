/*
 * Checks how read-back files are named, created and compared with their source. A name is built
 * from the source path and a time stamp, creation moves on to another stamp when the name is
 * taken, and the comparison removes the read-back whatever its result. The tests work on real
 * files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ReadBackFiles.h"
#include "support/TestFiles.h"

namespace {
QDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}
}  // namespace

TEST(ReadBackNames, StampsAndNames) {
    // The stamp joins the numbers without leading zeros: 2019, 1, 5, 3, 4, 5 and 6 become
    // 2019153456. Its length therefore varies, and different moments can share a stamp.
    EXPECT_EQ(Date_Stamp(At(2019, 1, 5, 3, 4, 5, 6)), "2019153456");
    EXPECT_EQ(Date_Stamp(At(2018, 10, 30, 13, 49, 41, 123)), "20181030134941123");
    EXPECT_EQ(Date_Stamp(At(2020, 12, 31, 0, 0, 0, 0)), "202012310000");

    const QDateTime when = At(2018, 10, 30, 13, 49, 41, 123);
    EXPECT_EQ(Firmware_ReadBack_Name("/app/MASTER/rud52836.sim", when),
              "/app/MASTER/USB20181030134941123.b79");
    EXPECT_EQ(Firmware_ReadBack_Name("rud52836.sim", when), "USB20181030134941123.b79");
    EXPECT_EQ(Project_ReadBack_Name("/p/bin/bank.bin", when),
              "/p/bin/bank.binParGen_20181030134941123.b79");
}

TEST(ReadBackNames, NewFileNeverReusesAnExistingName) {
    QTemporaryDir dir;
    const QString source = dir.filePath("rud52836.sim");
    // Two moments whose stamps read the same, and the firmware and project name forms.
    const QDateTime taken = At(2019, 11, 5, 1, 0, 0, 0);
    // November 5 and January 15 both read 2019115 without padding, and both go on with 1000 for
    // 01:00:00.000.
    const QDateTime wanted = At(2019, 1, 15, 1, 0, 0, 0);
    ASSERT_EQ(Date_Stamp(taken), Date_Stamp(wanted));
    for (ReadBackNamer namer : {&Firmware_ReadBack_Name, &Project_ReadBack_Name}) {
        const QString existing = namer(source, taken);
        Write_File(existing, "another update's read-back");
        const QString created = Create_ReadBack_File(source, namer, wanted);
        EXPECT_NE(created.toStdString(), existing.toStdString());
        // The name is taken, so the next millisecond is tried: stamp 20191151000 becomes
        // 20191151001.
        EXPECT_EQ(created.toStdString(), namer(source, wanted.addMSecs(1)).toStdString());
        EXPECT_TRUE(QFile::exists(created));
        EXPECT_EQ(QFile(created).size(), 0);
        EXPECT_EQ(Read_File(existing), "another update's read-back");
    }
    // A folder that cannot take the file gives no name.
    EXPECT_EQ(Create_ReadBack_File(dir.filePath("gone/fw.sim"), &Firmware_ReadBack_Name, wanted)
                  .toStdString(),
              "");
}

TEST(ReadBackCompare, ComparesSourceBytesAndAlwaysDeletesTheReadBack) {
    QTemporaryDir dir;
    QByteArray source;
    for (int i = 0; i < 450; ++i) source.append(static_cast<char>(i * 13));
    // 450 bytes fill three blocks of 128 and 66 bytes of a fourth; 62 zeros complete it to 512.
    // Index 449 is the last byte that belongs to the source, so a change there must count although
    // padding follows.
    QByteArray changedLate = source + QByteArray(62, '\0');
    changedLate[449] = char(changedLate[449] ^ 1);

    struct Case {
        const char* name;
        QByteArray readBack;
        bool equal;
    } cases[] = {
        {"same", source, true},
        {"padded to whole blocks", source + QByteArray(62, '\0'), true},
        {"last byte differs", changedLate, false},
        {"first byte differs", QByteArray(1, char(source[0] ^ 0x80)) + source.mid(1), false},
        {"shorter", source.left(449), false},
        {"empty", QByteArray(), false},
    };
    const QString sourcePath = dir.filePath("fw.sim");
    Write_File(sourcePath, source);
    for (const Case& c : cases) {
        // Written anew for each case, because the comparison before it deleted the file.
        const QString readBack = Write_File(dir.filePath("back.b79"), c.readBack);
        EXPECT_EQ(Compare_Files(sourcePath, readBack), c.equal) << c.name;
        EXPECT_FALSE(QFile::exists(readBack)) << c.name;
    }

    // A source that cannot be opened never compares equal; the read-back still goes.
    const QString readBack = Write_File(dir.filePath("orphan.b79"), {});
    EXPECT_FALSE(Compare_Files(dir.filePath("missing.sim"), readBack));
    EXPECT_FALSE(QFile::exists(readBack));
    // A read-back that is absent counts as different, and the source must survive every
    // comparison.
    EXPECT_FALSE(Compare_Files(sourcePath, dir.filePath("never-written.b79")));
    EXPECT_TRUE(QFile::exists(sourcePath));
}
