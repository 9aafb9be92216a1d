// SerialFlasher on a full disk: a read-back or read file that cannot be written is the
// file's fault, never the device's, and an earlier file is kept.
#include <gtest/gtest.h>

#include <QDir>

#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "support/SmallFileSystem.h"
#include "support/TestFiles.h"

namespace {

constexpr int kRunTimeoutMs = 60000;

}  // namespace

TEST(SerialFlasherFullDisk, FileThatCannotBeWrittenEndsWithFourAndItsReason) {
    SmallFileSystem disk(256 * 1024);
    if (!disk.usable()) GTEST_SKIP() << disk.skipReason().toStdString();
    const QString firmware = disk.file("rud52836.sim");
    const QString project = disk.file("bank.bin");
    const QString readFile = disk.file("device.bin");
    const QByteArray firmwareBytes = Random_Bytes(8 * 1024, 1);
    const QByteArray projectBytes = Random_Bytes(2048, 2);
    const QByteArray earlier = "an earlier backup";
    Write_File(firmware, firmwareBytes);
    Write_File(project, projectBytes);
    Write_File(readFile, earlier);
    ASSERT_TRUE(disk.Fill());

    struct Case {
        const char* name;
        QStringList words;  // after the port
        const char* line;
    } cases[] = {
        {"firmware read back", {"FW", "FR", "NO", "NO", firmware, project}, "FIRMWARE : Error"},
        {"project read back", {"NO", "NO", "PW", "PR", firmware, project}, "PROJECT : Error"},
        {"configuration read", {"--read-project", readFile}, "PROJECT : Error"},
    };
    for (const Case& c : cases) {
        bootsim::BootSimServer device;
        ASSERT_TRUE(device.start()) << c.name;
        FlasherRun run;
        run.Start(QStringList{device.devicePath()} + c.words);
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), kExitFileProblem) << c.name;
        EXPECT_TRUE(run.Lines().contains(c.line)) << c.name;
        const QString errors = run.Error_Output();
        EXPECT_TRUE(errors.contains("Cannot write")) << c.name << errors.toStdString();
        EXPECT_TRUE(errors.contains("No space left on device")) << c.name << errors.toStdString();
        device.stop();
    }
    // The files written from and the earlier read file are whole; no read-back is left.
    disk.Unfill();
    EXPECT_EQ(Read_File(firmware), firmwareBytes);
    EXPECT_EQ(Read_File(project), projectBytes);
    EXPECT_EQ(Read_File(readFile), earlier);
    EXPECT_EQ(QDir(disk.path()).entryList({"*.b79", "*.part"}, QDir::Files | QDir::Hidden),
              QStringList());
}
