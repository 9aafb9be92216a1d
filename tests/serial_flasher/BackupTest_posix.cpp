// "--backup FILE": before a configuration is written, the block the device holds is kept in
// FILE (two reads that agree), or nothing when it is erased; a read or a file that fails ends
// the run before anything of the configuration is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "BootProtocol.h"
#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

namespace {

// Program-memory addresses at which the test looks into the simulator: the firmware's bytes are
// expected from the first on, the configuration's block at the second.
constexpr uint32_t kFirmwareAddress = 0x4000;
constexpr uint32_t kProjectAddress = 0x24000;
// This limit goes to each Exit_Code call by itself, so it bounds the wait for one run and not the
// whole table.
constexpr int kRunTimeoutMs = 120000;

// Two configurations as the compiler writes them, and the blocks an update leaves of them.
const QByteArray kCompactA = QByteArray::fromHex("04000000 03 01 05 00 07 02 01 0000 0000 01 00");
// A and B are equally long but differ in several bytes, so comparing a block with either tells
// which configuration the device holds.
const QByteArray kCompactB = QByteArray::fromHex("04000000 05 02 07 00 0b 01 01 0000 0000 02 00");
// Fills the compact form up to one device block with zero bytes: 17 bytes of configuration are
// followed by kBlockSize - 17 zeros. The configuration must fit in one block.
QByteArray Block_Of(const QByteArray& compact) {
    return compact + QByteArray(kBlockSize - compact.size(), '\0');
}

// What the project block holds before the run. Erased leaves the simulator's memory as it starts;
// Zeroed writes a block of zeros. Both are expected to be reported as "BACKUP ERASED".
enum class Held { A, Erased, Zeroed };
// What stands at FILE's path before the run. The last four make it impossible to put a regular
// file there, and the run must end with kExitFileProblem.
enum class Target { Fresh, Earlier, MissingFolder, UnderAFile, Fifo, Folder };

// One run and its expected outcome. An empty `faults` means a device without faults, which the
// frame count below relies on. `line` need only be part of a printed line. When `kept` is false,
// `target` decides what must be found at FILE's path.
struct Case {
    const char* name;
    QStringList words;
    Held held;
    Target target;
    std::function<void(bootsim::ServerOptions&)> faults;
    int exitCode;
    const char* line;  // a line the run prints
    bool kept;         // FILE holds A's block
};

}  // namespace

// Works in two passes over the table: the first prepares a folder and a simulator for each case
// and starts the program, the second collects exit codes and checks device, output and folder. The
// firmware and project files are shared by the runs, while the device and the backup path belong
// to one run alone.
TEST(BackupWholeProgram, KeepsWhatTheDeviceHeldOrWritesNothing) {
    const QStringList configurationOnly = {"NO", "NO", "PW", "PR"};
    const QStringList firmwareToo = {"FW", "NO", "PW", "NO"};
    const QByteArray earlier = "an earlier backup";
    const Case cases[] = {
        {"configuration A replaced by B",
         configurationOnly,
         Held::A,
         Target::Fresh,
         {},
         kExitOk,
         "BACKUP SAVED",
         true},
        {"an earlier backup replaced whole",
         configurationOnly,
         Held::A,
         Target::Earlier,
         {},
         kExitOk,
         "BACKUP SAVED",
         true},
        {"after the firmware",
         firmwareToo,
         Held::A,
         Target::Fresh,
         {},
         kExitOk,
         "BACKUP SAVED",
         true},
        {"erased unit (0xFF)",
         configurationOnly,
         Held::Erased,
         Target::Fresh,
         {},
         kExitOk,
         "BACKUP ERASED",
         false},
        {"zeroed unit",
         configurationOnly,
         Held::Zeroed,
         Target::Earlier,
         {},
         kExitOk,
         "BACKUP ERASED",
         false},
        // Other bytes that pass the checksum in the first read: a third read decides.
        {"first read's bits flipped", configurationOnly, Held::A, Target::Fresh,
         [](bootsim::ServerOptions& o) { o.faults.cancelFlips.insert(1); }, kExitOk, "BACKUP SAVED",
         true},
        {"\"00\" in front of the first read's reply", configurationOnly, Held::A, Target::Fresh,
         [](bootsim::ServerOptions& o) { o.faults.prefixReply[1] = "00"; }, kExitOk, "BACKUP SAVED",
         true},
        // Replies in pieces: the same bytes, later.
        {"replies split after 3 characters for 20 ms", configurationOnly, Held::A, Target::Fresh,
         [](bootsim::ServerOptions& o) {
             o.faults.splitReply.push_back({{1, 2}, {3, 20}});
         },
         kExitOk, "BACKUP SAVED", true},
        {"replies in 62-byte packets", configurationOnly, Held::A, Target::Fresh,
         [](bootsim::ServerOptions& o) {
             o.faults.packets = bootsim::ReplyPackets{62, 16};
         },
         kExitOk, "BACKUP SAVED", true},
        {"silent during the backup read", firmwareToo, Held::A, Target::Earlier,
         [](bootsim::ServerOptions& o) { o.faults.stopAfter = 2; }, kExitTransferFailed,
         "PROJECT : Error", false},
        {"never answers", configurationOnly, Held::A, Target::Fresh,
         [](bootsim::ServerOptions& o) { o.faults.stopAfter = 0; }, kExitNoDevice,
         "PROJECT : Error", false},
        {"every reply spoilt", configurationOnly, Held::A, Target::Earlier,
         [](bootsim::ServerOptions& o) {
             // The run has to give up within these ten replies; from the eleventh on they would be
             // good again and the read could succeed.
             for (int frame = 1; frame <= 10; ++frame) o.faults.corruptChecksum.insert(frame);
         },
         kExitTransferFailed, "PROJECT : Error", false},
        {"folder that does not exist",
         configurationOnly,
         Held::A,
         Target::MissingFolder,
         {},
         kExitFileProblem,
         "PROJECT : Error",
         false},
        {"folder that is a file",
         configurationOnly,
         Held::A,
         Target::UnderAFile,
         {},
         kExitFileProblem,
         "PROJECT : Error",
         false},
        {"FIFO where the file goes",
         firmwareToo,
         Held::A,
         Target::Fifo,
         {},
         kExitFileProblem,
         "PROJECT : Error",
         false},
        {"folder where the file goes",
         configurationOnly,
         Held::A,
         Target::Folder,
         {},
         kExitFileProblem,
         "PROJECT : Error",
         false},
    };
    const QByteArray blockA = Block_Of(kCompactA);
    // Two blocks make two write frames. With stopAfter = 2 the device therefore still acknowledges
    // the whole firmware and falls silent at the third frame, the first read for the backup.
    // Changing this size moves the point where that case fails.
    const QByteArray firmwareBytes = Random_Bytes(2 * kBlockSize, 7);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware = Write_File(dir.filePath("rud52836.sim"), firmwareBytes);
    // The file holds the compact form, without padding; the device is later compared with
    // Block_Of(kCompactB), so the zeros have to come from the program.
    const QString project = Write_File(dir.filePath("bank.bin"), kCompactB);

    // Members are destroyed in reverse order, so `run` goes before the device it talks to.
    struct Running {
        std::unique_ptr<bootsim::BootSimServer> device;
        QString file;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        // The folder is named after the case's index, as one entry is added to `runs` per case.
        // The second pass builds the same name from `i`.
        const QString folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        running->file = folder + "/backup.bin";
        switch (c.target) {
            case Target::Fresh:
                break;
            case Target::Earlier:
                Write_File(running->file, earlier);
                break;
            case Target::MissingFolder:
                // The folder "missing" is not created here, and the run must not create it either:
                // the entry count below expects 0.
                running->file = folder + "/missing/backup.bin";
                break;
            case Target::UnderAFile:
                // The parent of FILE is a regular file, so the path cannot be created, though a
                // file of that name does exist one level up.
                running->file = Write_File(folder + "/plain", earlier) + "/backup.bin";
                break;
            case Target::Fifo:
                Make_Fifo_Or_File(running->file);
                break;
            case Target::Folder:
                ASSERT_TRUE(QDir().mkpath(running->file));
                break;
        }
        bootsim::ServerOptions options;
        // Calling an empty std::function throws, hence the test. The faults must be in the options
        // before the server is built from them.
        if (c.faults) c.faults(options);
        running->device = std::make_unique<bootsim::BootSimServer>(options);
        ASSERT_TRUE(running->device->start());
        // The memory is set before the program starts, so that its first read already finds it.
        if (c.held != Held::Erased) {
            const QByteArray held = c.held == Held::A ? blockA : QByteArray(kBlockSize, '\0');
            ASSERT_TRUE(
                running->device->writeMemory(bootsim::MemoryType::Program, kProjectAddress, held));
        }
        // The order is port, four words, firmware, project, then the option with its file. The
        // device path is asked for after start().
        running->run.Start(QStringList{running->device->devicePath()} + c.words +
                           QStringList{firmware, project, "--backup", running->file});
        runs.push_back(std::move(running));
    }
    // The index links a run to its case and its folder, so `runs` and `cases` must stay in step.
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        const int code = running.run.Exit_Code(kRunTimeoutMs);
        const QStringList& lines = running.run.Lines();
        const std::string output = c.name + std::string("\n") + lines.join('\n').toStdString();
        EXPECT_EQ(code, c.exitCode) << output;
        // filter() accepts a part of a line: "BACKUP SAVED" also finds the line that goes on with
        // the file name, which is compared in full further down.
        EXPECT_FALSE(lines.filter(c.line).isEmpty()) << output;
        bootsim::BootSimServer& device = *running.device;
        const QByteArray deviceBlock =
            device.readMemory(bootsim::MemoryType::Program, kProjectAddress, kBlockSize);
        if (c.exitCode == kExitOk) {
            EXPECT_EQ(deviceBlock, Block_Of(kCompactB)) << output;
            // The block was read before anything of the configuration was written.
            const qsizetype backupAt = lines.indexOf(QRegularExpression("BACKUP .*"));
            // indexOf gives -1 for a line that is not there. As backupAt must be at least 0, a
            // missing write line fails the comparison below as well.
            const qsizetype writeAt = lines.indexOf("PROJECT : Write in Progress...");
            EXPECT_GE(backupAt, 0) << output;
            EXPECT_LT(backupAt, writeAt) << output;
            EXPECT_LT(lines.indexOf("PROJECT : Read in Progress..."), backupAt) << output;
        } else {
            // Nothing of the configuration was written: the device holds A.
            EXPECT_EQ(deviceBlock, blockA) << output;
            EXPECT_TRUE(lines.filter("PROJECT : Write").isEmpty()) << output;
        }
        // Cases with faults are left out because repeated reads add frames. The erased and zeroed
        // units are included: they too are read twice before the write.
        if (c.words == configurationOnly && c.exitCode == kExitOk && !c.faults) {
            // Two reads of the block, then the write and the read-back.
            EXPECT_EQ(device.framesReceived(), 4) << output;
        }
        // This case also asks for the firmware, so zero frames shows that the path is checked
        // before even the firmware is sent.
        if (c.target == Target::Fifo) {
            EXPECT_EQ(device.framesReceived(), 0) << "refused before anything was sent";
            EXPECT_FALSE(QFileInfo(running.file).isFile()) << output;
        }
        // Holds for the run that fails in the backup read too: the firmware comes first and stays
        // written when the configuration is given up.
        if (c.words == firmwareToo && c.exitCode != kExitFileProblem) {
            EXPECT_EQ(device.readMemory(bootsim::MemoryType::Program, kFirmwareAddress,
                                        firmwareBytes.size()),
                      firmwareBytes)
                << output;
        }
        if (c.kept) {
            EXPECT_EQ(Read_File(running.file), blockA) << output;
            EXPECT_TRUE(lines.contains("BACKUP SAVED " + running.file)) << output;
        } else if (c.target == Target::Earlier) {
            // Neither an erased unit nor a failed read may touch the backup of an earlier run.
            EXPECT_EQ(Read_File(running.file), earlier) << output;
        } else if (c.target == Target::Fresh || c.target == Target::MissingFolder) {
            EXPECT_FALSE(QFileInfo::exists(running.file)) << output;
        }
        // Nothing is left beside the file, whatever happened.
        const QString folder = dir.filePath(QString::number(i));
        // The single entry is the saved or earlier backup, the file "plain", the FIFO or the
        // folder at FILE's path. A fresh path without a backup and a missing folder leave nothing:
        // 0.
        const qsizetype expectedEntries = c.target == Target::Fresh && !c.kept ? 0
                                          : c.target == Target::MissingFolder  ? 0
                                                                               : 1;
        // QDir::System is needed for the FIFO, which entryList would otherwise pass over.
        EXPECT_EQ(
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(),
            expectedEntries)
            << output;
        // Stopped last, after its memory and its frame count have been read.
        device.stop();
    }
}
