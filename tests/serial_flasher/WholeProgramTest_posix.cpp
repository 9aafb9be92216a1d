#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <set>
#include <vector>

#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "arm_usb.h"
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

namespace {

// Big enough for many blocks, small enough for a quick run; the full 128 KiB section is
// covered by the link tests and scripts/benchmark_serial.sh.
constexpr int kFirmwareBytes = 32 * 1024;
constexpr int kProjectBytes = 2048;
// The firmware section runs from here to the project section: 0x24000 - 0x4000 = 0x20000, or
// 131072 bytes, the limit quoted in the refusal message.
constexpr uint32_t kFirmwareAddress = 0x4000;
constexpr uint32_t kProjectAddress = 0x24000;
// An address becomes an offset in the memory file by subtracting this: the project at 0x24000
// starts at offset 0x20000.
constexpr uint32_t kProgramImageBase = 0x4000;  // address of the memory file's first byte
// Generous on purpose: it bounds a hung run and is not a speed requirement. Exit_Code() returns as
// soon as the program ends.
constexpr int kRunTimeoutMs = 120000;

// A device that misbehaves once, at frame `frame`.
bootsim::FaultPlan Fault(std::set<int> bootsim::FaultPlan::*kind, int frame) {
    // `kind` is a pointer to a member and selects which of the plan's frame sets receives the
    // number. Fault(&bootsim::FaultPlan::dropReply, 6) puts 6 into dropReply and leaves the other
    // sets as they are.
    bootsim::FaultPlan plan;
    (plan.*kind).insert(frame);
    return plan;
}
bootsim::FaultPlan Late(int frame, int ms) {
    bootsim::FaultPlan plan;
    plan.lateMs[frame] = ms;
    return plan;
}

// A slow device: the replies to frames `first` to `last` all leave `ms` late.
bootsim::FaultPlan Late_From(int first, int last, int ms) {
    bootsim::FaultPlan plan;
    // Both ends are included: Late_From(5, 12, 600) delays eight replies. Repeated requests are
    // frames too and use up numbers from the range.
    for (int frame = first; frame <= last; ++frame) plan.lateMs[frame] = ms;
    return plan;
}
// Puts `text` in front of the reply to one frame, so that the real reply arrives shifted by the
// length of `text`.
bootsim::FaultPlan Prefixed(int frame, const QByteArray& text) {
    bootsim::FaultPlan plan;
    plan.prefixReply[frame] = text;
    return plan;
}
// Sends the character at position `index` of one reply twice, which makes that reply one character
// too long.
bootsim::FaultPlan Doubled(int frame, int index) {
    bootsim::FaultPlan plan;
    plan.doubleChar[frame] = index;
    return plan;
}

bootsim::ServerOptions With_Faults(const bootsim::FaultPlan& faults) {
    bootsim::ServerOptions options;
    options.faults = faults;
    return options;
}

// Counts the frames the device handles before it goes silent: 0 means it never answers. Callers
// also pass -1, for a device that keeps answering.
bootsim::ServerOptions Stopping_After(int frames) {
    bootsim::ServerOptions options;
    options.faults.stopAfter = frames;
    return options;
}

// Gives each test a new temporary folder with separate places for firmware and project. The paths
// are only names here; a test writes the files it wants to exist.
struct WholeProgram : ::testing::Test {
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // folders being there.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("MASTER"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("P/bin"));
        firmware = dir.filePath("MASTER/rud52836.sim");
        project = dir.filePath("P/bin/bank.bin");
    }

    // Builds the command line in the order the program takes it: port, the four step words,
    // firmware path, project path. Both paths are passed even when the words switch their steps
    // off.
    QStringList Arguments(const QString& port, const QStringList& words) const {
        return QStringList{port} + words + QStringList{firmware, project};
    }

    // Lists the read-back files still lying beside either source file. An empty list after a run
    // means that the program removed its own.
    QStringList Read_Backs_Left() const {
        QStringList left;
        for (const char* folder : {"MASTER", "P/bin"}) {
            left += QDir(dir.filePath(folder)).entryList({"*.b79"}, QDir::Files);
        }
        return left;
    }

    // Deletes the folder and its contents when the fixture is destroyed, so tests need no cleanup
    // of their own.
    QTemporaryDir dir;
    QString firmware;
    QString project;
};

}  // namespace

TEST_F(WholeProgram, FirmwareAndProjectWithReadBacks) {
    const QByteArray firmwareBytes = Random_Bytes(kFirmwareBytes, 1);
    const QByteArray projectBytes = Random_Bytes(kProjectBytes, 2);
    Write_File(firmware, firmwareBytes);
    Write_File(project, projectBytes);
    const QString memoryFile = dir.filePath("memory.bin");
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--memory", memoryFile}));

    FlasherRun run;
    run.Start(Arguments(sim.Device(), {"FW", "FR", "PW", "PR"}));
    ASSERT_EQ(run.Exit_Code(kRunTimeoutMs), 0) << run.Lines().join('\n').toStdString();
    sim.Stop();

    const QStringList expected = {
        "INIT : Waiting...", "FIRMWARE : Waiting...",           "PROJECT : Waiting...",
        "INIT : OK",         "FIRMWARE : Write in Progress...", "FIRMWARE : Read in Progress...",
        "FIRMWARE : OK",     "PROJECT : Write in Progress...",  "PROJECT : Read in Progress...",
        "PROJECT : OK"};
    QStringList status = run.Lines();
    status.removeIf([](const QString& line) {
        return line.startsWith("PROGRESS ") || line.startsWith("SUMMARY ");
    });
    EXPECT_EQ(status, expected);
    // The run's last line sums up what it moved: both files written, both read back.
    ASSERT_FALSE(run.Lines().isEmpty());
    EXPECT_TRUE(run.Lines().last().startsWith(
        QString("SUMMARY written %1 bytes, read %1 bytes, ").arg(kFirmwareBytes + kProjectBytes)))
        << run.Lines().last().toStdString();
    EXPECT_TRUE(run.Lines().last().endsWith(" kbit/s effective, exit 0"));
    EXPECT_EQ(Read_Backs_Left(), QStringList());

    // Progress lines: per transfer, in order, rising, each ending with 100.
    const QStringList transfers = {"FIRMWARE WRITE", "FIRMWARE READ", "PROJECT WRITE",
                                   "PROJECT READ"};
    const QRegularExpression progress("^PROGRESS (FIRMWARE|PROJECT) (WRITE|READ) (\\d+)$");
    QStringList seen;
    int last = -1;
    for (const QString& line : run.Lines().filter("PROGRESS")) {
        const QRegularExpressionMatch match = progress.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const QString transfer = match.captured(1) + " " + match.captured(2);
        const int percent = match.captured(3).toInt();
        if (seen.isEmpty() || seen.last() != transfer) {
            if (!seen.isEmpty()) {
                EXPECT_EQ(last, 100) << seen.last().toStdString();
            }
            seen << transfer;
            last = -1;
        }
        EXPECT_GT(percent, last) << line.toStdString();
        EXPECT_LE(percent, 100) << line.toStdString();
        last = percent;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(seen, transfers);

    const QByteArray image = Read_File(memoryFile);
    EXPECT_TRUE(image.mid(kFirmwareAddress - kProgramImageBase, kFirmwareBytes) == firmwareBytes);
    EXPECT_TRUE(image.mid(kProjectAddress - kProgramImageBase, kProjectBytes) == projectBytes);
}

TEST_F(WholeProgram, EightUpdatesFromOneFirmwareFileAtOnce) {
    // Read-backs of the same files land in the same folders at the same moments; each
    // update must still compare its own.
    constexpr int kDevices = 8;
    // 128 blocks per device, enough to keep the eight runs overlapping while each stays short.
    constexpr int kFirmware = 16 * 1024;
    const QByteArray firmwareBytes = Random_Bytes(kFirmware, 11);
    const QByteArray projectBytes = Random_Bytes(kProjectBytes, 12);
    Write_File(firmware, firmwareBytes);
    Write_File(project, projectBytes);
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    // Declared after the devices and so destroyed before them: a program still running after a
    // failed check is killed while its device exists.
    std::vector<std::unique_ptr<FlasherRun>> runs;
    for (int i = 0; i < kDevices; ++i) {
        devices.push_back(std::make_unique<bootsim::BootSimServer>());
        ASSERT_TRUE(devices.back()->start());
    }
    // A second loop, so that all devices are ready first and the programs then start close
    // together. That makes equal time stamps for their read-backs likely.
    for (int i = 0; i < kDevices; ++i) {
        runs.push_back(std::make_unique<FlasherRun>());
        runs.back()->Start(Arguments(devices[i]->devicePath(), {"FW", "FR", "PW", "PR"}));
    }
    for (int i = 0; i < kDevices; ++i) {
        FlasherRun& run = *runs[i];
        // The wait is for one program at a time, but the others keep running meanwhile, so the
        // total is about that of the slowest run.
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), kExitOk) << i;
        EXPECT_TRUE(run.Lines().contains("FIRMWARE : OK")) << i;
        EXPECT_TRUE(run.Lines().contains("PROJECT : OK")) << i;
        EXPECT_TRUE(devices[i]->readMemory(bootsim::MemoryType::Program, kFirmwareAddress,
                                           kFirmware) == firmwareBytes)
            << i;
        EXPECT_TRUE(devices[i]->readMemory(bootsim::MemoryType::Program, kProjectAddress,
                                           kProjectBytes) == projectBytes)
            << i;
    }
    // Checked after all runs have ended; before that, another program's read-back could rightly
    // still be there.
    EXPECT_EQ(Read_Backs_Left(), QStringList());
}

TEST_F(WholeProgram, DeviceFaultsThatARetryMendsEndOk) {
    // Firmware of 4 blocks and project of 2, both read back: frames 1-4 write the firmware,
    // 5-8 read it, 9-10 write the project, 11-12 read it. A dropped write acknowledgement is
    // left out: it costs one whole 11 s wait, and the link tests cover it.
    constexpr int kFirmware = 4 * 128;
    constexpr int kProject = 2 * 128;
    constexpr int kFaultless = 12;
    struct Case {
        const char* name;
        bootsim::FaultPlan faults;
        int frames;  // frames the device received; 0: a retry may or may not be needed
    } cases[] = {
        {"read reply dropped", Fault(&bootsim::FaultPlan::dropReply, 6), kFaultless + 1},
        {"acknowledgement without O.K.", Fault(&bootsim::FaultPlan::corruptChecksum, 2),
         kFaultless + 1},
        {"data reply with a wrong checksum", Fault(&bootsim::FaultPlan::corruptChecksum, 11),
         kFaultless + 1},
        // Line ends and "#" carry neither data nor "O.K.": they are ridden out.
        {"stray bytes before an acknowledgement", Fault(&bootsim::FaultPlan::strayBytes, 9),
         kFaultless},
        {"stray bytes before a data reply", Fault(&bootsim::FaultPlan::strayBytes, 5), 0},
        {"acknowledgement 1.5 s late", Late(3, 1500), kFaultless},
        {"data reply 0.3 s late", Late(7, 300), kFaultless},
        // Later than the reply wait: the request is repeated, and of the two replies one is
        // taken and the other swallowed, never taken for the next block.
        {"data reply 0.6 s late", Late(6, 600), kFaultless + 1},
        {"every firmware data reply 0.6 s late", Late_From(5, 12, 600), kFaultless + 4},
        // A wrong reply may be the displaced reply to a block before. This line's replies
        // come too fast for their times to tell a displaced one: every block after the first
        // of the transfer (the one that followed a quiet line) is read again.
        {"\"00\" in front of a data reply", Prefixed(7, "00"), kFaultless + 2},
        {"a data digit doubled", Doubled(8, 100), kFaultless + 3},
        {"the last checksum digit doubled", Doubled(12, 257), kFaultless + 1},
    };
    const QByteArray firmwareBytes = Random_Bytes(kFirmware, 13);
    const QByteArray projectBytes = Random_Bytes(kProject, 14);
    Write_File(firmware, firmwareBytes);
    Write_File(project, projectBytes);
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    std::vector<std::unique_ptr<FlasherRun>> runs;
    for (const Case& c : cases) {
        bootsim::ServerOptions options;
        options.faults = c.faults;
        devices.push_back(std::make_unique<bootsim::BootSimServer>(options));
        ASSERT_TRUE(devices.back()->start());
        runs.push_back(std::make_unique<FlasherRun>());
        runs.back()->Start(Arguments(devices.back()->devicePath(), {"FW", "FR", "PW", "PR"}));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(runs[i]->Exit_Code(kRunTimeoutMs), kExitOk) << c.name;
        EXPECT_TRUE(runs[i]->Lines().contains("FIRMWARE : OK")) << c.name;
        EXPECT_TRUE(runs[i]->Lines().contains("PROJECT : OK")) << c.name;
        if (c.frames != 0) {
            EXPECT_EQ(devices[i]->framesReceived(), c.frames) << c.name;
        }
        EXPECT_TRUE(devices[i]->readMemory(bootsim::MemoryType::Program, kFirmwareAddress,
                                           kFirmware) == firmwareBytes)
            << c.name;
        EXPECT_TRUE(devices[i]->readMemory(bootsim::MemoryType::Program, kProjectAddress,
                                           kProject) == projectBytes)
            << c.name;
    }
    EXPECT_EQ(Read_Backs_Left(), QStringList());
}

TEST_F(WholeProgram, FilesThatDoNotFitAreRefusedBeforeAnythingIsSent) {
    // Each case runs its own SerialFlasher against its own device, all at once.
    struct Case {
        // Sizes are chosen around the section limits: the project case is one byte over, 0x4000 +
        // 1 = 16385 against 16384. The empty files test the other end, where there is nothing to
        // send.
        const char* name;
        int firmwareBytes;
        int projectBytes;
        QStringList words;
        const char* errorLine;
        const char* reason;  // on standard error
    } cases[] = {
        {"firmware over its section",
         140000,
         kProjectBytes,
         {"FW", "FR", "PW", "PR"},
         "FIRMWARE : Error",
         "rud52836.sim is 140000 bytes; its memory section holds at most "
         "131072 bytes."},
        {"project over its section",
         4096,
         0x4000 + 1,
         {"FW", "FR", "PW", "PR"},
         "PROJECT : Error",
         "bank.bin is 16385 bytes; its memory section holds at most 16384"},
        {"empty firmware",
         0,
         kProjectBytes,
         {"FW", "FR", "PW", "NO"},
         "FIRMWARE : Error",
         "rud52836.sim is empty."},
        {"empty project",
         4096,
         0,
         {"NO", "NO", "PW", "PR"},
         "PROJECT : Error",
         "bank.bin is empty."},
    };
    // Members are destroyed in reverse order, so the program is ended before its server goes away.
    struct Running {
        QString folder;
        std::unique_ptr<bootsim::BootSimServer> server;
        FlasherRun run;
    };
    // Held by pointer because a FlasherRun contains a QProcess, which can be neither copied nor
    // moved when the vector grows.
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        // The number of runs so far is the index of this case, so every case gets its own folder:
        // 0, 1, 2 and so on.
        running->folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(running->folder));
        const QString caseFirmware = running->folder + "/rud52836.sim";
        const QString caseProject = running->folder + "/bank.bin";
        // A size of 0 still creates the file, so the empty cases meet an existing empty file and
        // not a missing one.
        Write_File(caseFirmware, Random_Bytes(c.firmwareBytes, 8));
        Write_File(caseProject, Random_Bytes(c.projectBytes, 9));
        running->server = std::make_unique<bootsim::BootSimServer>();
        ASSERT_TRUE(running->server->start());
        running->run.Start(QStringList{running->server->devicePath()} + c.words +
                           QStringList{caseFirmware, caseProject});
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        FlasherRun& run = runs[i]->run;
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), kExitFileProblem) << c.name;
        // The port was opened before the file was refused, so the zero frames below are not simply
        // the result of a failed connection.
        EXPECT_TRUE(run.Lines().contains("INIT : OK")) << c.name;
        EXPECT_TRUE(run.Lines().contains(c.errorLine)) << c.name;
        EXPECT_TRUE(run.Lines().filter("in Progress").isEmpty()) << c.name;
        // Reading standard error empties it, so the text can be fetched once per run.
        EXPECT_TRUE(run.Error_Output().contains(c.reason)) << c.name;
        EXPECT_EQ(runs[i]->server->framesReceived(), 0) << c.name;
        runs[i]->server->stop();
    }
}

// One case for each cause of failure, and one that succeeds. Besides the exit code, each case
// checks the status line and whether the project area of the device was touched.
TEST_F(WholeProgram, ExitCodeNamesTheCause) {
    // Firmware of 4 blocks and a project of 2, both read back: frames 1-4 write the firmware,
    // 5-8 read it. All cases at once. A failed firmware step leaves the project alone.
    constexpr int kFirmware = 4 * 128;
    constexpr int kProject = 2 * 128;
    struct Case {
        const char* name;
        int firmwareBytes;  // -1: no firmware file
        bool device;        // false: the port does not exist
        // With 4, all firmware writes are acknowledged and the first read request, frame 5, gets
        // no answer. The device was there at first, so the expected cause is a failed transfer and
        // not a missing device.
        int stopAfter;      // >= 0: the device goes silent after this many frames
        int spoilAfter;     // > 0: once this many frames arrived, the device's copy is spoilt
        const char* line;
        int exitCode;
    } cases[] = {
        {"all well", kFirmware, true, -1, 0, "FIRMWARE : OK", kExitOk},
        {"port does not exist", kFirmware, false, -1, 0, "INIT : Device Not Found", kExitNoDevice},
        // The project is not written even though PW is given.
        {"firmware missing", -1, true, -1, 0, "FIRMWARE : File Firmware not found",
         kExitFileProblem},
        {"firmware too large", 0x20000 + 1, true, -1, 0, "FIRMWARE : Error", kExitFileProblem},
        {"device stops answering", kFirmware, true, 4, 0, "FIRMWARE : Error", kExitTransferFailed},
        {"read-back differs", kFirmware, true, -1, 4, "FIRMWARE : Error After Read",
         kExitReadBackDiffers},
    };
    // `device` stays null in the case whose port does not exist, so it has to be tested before
    // use.
    struct Running {
        std::unique_ptr<bootsim::BootSimServer> device;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        const QString folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString caseFirmware = folder + "/rud52836.sim";
        const QString caseProject = folder + "/bank.bin";
        // With -1 the path is still passed to the program, but no file exists there.
        if (c.firmwareBytes >= 0) Write_File(caseFirmware, Random_Bytes(c.firmwareBytes, 15));
        Write_File(caseProject, Random_Bytes(kProject, 16));
        // Nothing creates this name in the new folder, so opening it as a port must fail.
        QString port = folder + "/no-such-tty";
        if (c.device) {
            running->device = std::make_unique<bootsim::BootSimServer>(Stopping_After(c.stopAfter));
            ASSERT_TRUE(running->device->start());
            port = running->device->devicePath();
        }
        running->run.Start({port, "FW", "FR", "PW", "PR", caseFirmware, caseProject});
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        // The cases that are spoilt all have a device, which is why the pointer is used below
        // without a test.
        if (cases[i].spoilAfter == 0) continue;
        // In the pause between the last write and the read-back.
        bootsim::BootSimServer& device = *runs[i]->device;
        QElapsedTimer clock;
        clock.start();
        // Polls the frame counter until the fourth write has arrived. The change must come after
        // that write, which would otherwise overwrite it, and before block 1 is read back. The
        // time limit ends the loop if the program never gets that far.
        while (device.framesReceived() < cases[i].spoilAfter && clock.elapsed() < kRunTimeoutMs) {
            QThread::msleep(1);
        }
        QByteArray first = device.readMemory(bootsim::MemoryType::Program, kFirmwareAddress, 1);
        // Inverting every bit gives a different byte whatever the firmware held there. The cast is
        // needed because ~ turns the char into an int.
        first[0] = static_cast<char>(~first[0]);
        ASSERT_TRUE(device.writeMemory(bootsim::MemoryType::Program, kFirmwareAddress, first));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(runs[i]->run.Exit_Code(kRunTimeoutMs), c.exitCode) << c.name;
        EXPECT_TRUE(runs[i]->run.Lines().contains(c.line)) << c.name;
        const bool projectWritten = runs[i]->run.Lines().contains("PROJECT : OK");
        // Only the successful case may report the project as written; each of the others fails
        // before the project's turn.
        EXPECT_EQ(projectWritten, c.exitCode == kExitOk) << c.name;
        if (runs[i]->device) {
            const QByteArray projectArea = runs[i]->device->readMemory(bootsim::MemoryType::Program,
                                                                       kProjectAddress, kProject);
            // The simulated section reads 0xFF throughout until it is written, and the random
            // project is not all 0xFF. The area thus confirms independently what the printed lines
            // claim.
            EXPECT_EQ(projectArea == QByteArray(kProject, char(0xFF)), !projectWritten) << c.name;
            runs[i]->device->stop();
        }
    }
}

TEST_F(WholeProgram, PortThatDoesNotExist) {
    Write_File(firmware, Random_Bytes(1024, 6));
    FlasherRun run;
    run.Start(Arguments(dir.filePath("no-such-tty"), {"FW", "NO", "NO", "NO"}));
    qint64 at = 0;
    ASSERT_TRUE(run.Wait_For_Line("INIT : Device Not Found", 10000, &at));
    // 300 ms start delay; a port that cannot be opened is said at once, without the 1200 ms
    // the link gets to open one.
    EXPECT_GE(at, 250);
    EXPECT_LT(at, 1200);
    EXPECT_EQ(run.Exit_Code(10000), kExitNoDevice);
    EXPECT_TRUE(run.Lines().contains("FIRMWARE : Waiting..."));
}

// A port that cannot be used: the INIT row keeps its fixed text, a line on standard error
// names the cause (with the group that owns the device when the user may not open it), the
// exit code tells it, and all of it at once. All cases at once.
TEST_F(WholeProgram, PortThatCannotBeUsedSaysWhy) {
    Write_File(firmware, Random_Bytes(1024, 6));
    bootsim::BootSimServer held;
    bootsim::BootSimServer refused;
    ASSERT_TRUE(held.start());
    ASSERT_TRUE(refused.start());
    QSerialPort holder(held.devicePath());  // another program holding the port
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // Nobody but root may open this one; root is refused nothing, so it runs as "nobody".
    ASSERT_TRUE(QFile::setPermissions(refused.devicePath(), {}));
    FlasherRun::Launch otherUser;
    if (::geteuid() == 0) {
        if (QStandardPaths::findExecutable("setpriv").isEmpty()) GTEST_SKIP() << "no setpriv";
        otherUser.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    const QString missing = dir.filePath("no-such-tty");
    const QString group = QFileInfo(refused.devicePath()).group();
    ASSERT_FALSE(group.isEmpty());
    struct Case {
        const char* name;
        QString port;
        FlasherRun::Launch launch;
        int exitCode;
        QString reason;
    } cases[] = {
        {"no such port",
         missing,
         {},
         kExitNoDevice,
         "Error!!! Port " + missing + " does not exist."},
        {"no permission", refused.devicePath(), otherUser, kExitNoPermission,
         "Error!!! No permission to open port " + refused.devicePath() +
             ": the user must belong to the group that owns it, " + group},
        {"in use",
         held.devicePath(),
         {},
         kExitPortInUse,
         "Error!!! Port " + held.devicePath() + " is in use by another program."},
    };
    std::vector<std::unique_ptr<FlasherRun>> runs;
    for (const Case& c : cases) {
        runs.push_back(std::make_unique<FlasherRun>());
        runs.back()->Start(Arguments(c.port, {"FW", "NO", "NO", "NO"}), c.launch);
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        qint64 at = 0;
        EXPECT_TRUE(runs[i]->Wait_For_Line("INIT : Device Not Found", 10000, &at)) << c.name;
        EXPECT_LT(at, 1200) << c.name;
        EXPECT_EQ(runs[i]->Exit_Code(10000), c.exitCode) << c.name;
        EXPECT_TRUE(runs[i]->Error_Output().contains(c.reason))
            << c.name << ": " << runs[i]->Error_Output().toStdString();
    }
    EXPECT_EQ(held.framesReceived() + refused.framesReceived(), 0);
}

TEST_F(WholeProgram, NothingToUpdate) {
    FlasherRun run;
    // With all four words NO the run must end before any status line appears. The source files
    // were never written, and the code must still name the missing work and not the missing files.
    run.Start(Arguments("/dev/null", {"NO", "NO", "NO", "NO"}));
    EXPECT_EQ(run.Exit_Code(10000), kExitNoUpdate);
    EXPECT_TRUE(run.Error_Output().contains("Error!!! No update must do into device."));
    // Meaningful because Exit_Code() has just collected standard output; Lines() by itself fetches
    // nothing.
    EXPECT_TRUE(run.Lines().isEmpty());
}

// "--read-project FILE": the first block of the project section lands in FILE; nothing is
// written to the device, and the exit code tells the cause of a failure. All cases at once.
TEST_F(WholeProgram, ReadModeExitCodes) {
    const QByteArray block = QByteArray::fromHex("04000000 03 01 05 00 07 02 01 0000 0000 01 00") +
                             QByteArray(111, '\0');
    const QByteArray earlier = "an earlier backup";
    bootsim::ServerOptions spoiling;
    for (int frame = 1; frame <= 10; ++frame) spoiling.faults.corruptChecksum.insert(frame);
    struct Case {
        const char* name;
        bool device;  // false: the port does not exist
        bootsim::ServerOptions options;
        bool folderExists;
        const char* line;
        int exitCode;
    } cases[] = {
        {"read OK", true, {}, true, "PROJECT : OK", kExitOk},
        {"\"00\" in front of the reply: read again", true, With_Faults(Prefixed(1, "00")), true,
         "PROJECT : OK", kExitOk},
        {"no device", false, {}, true, "INIT : Device Not Found", kExitNoDevice},
        {"device does not answer", true, Stopping_After(0), true, "PROJECT : Error", kExitNoDevice},
        {"device's replies keep failing", true, spoiling, true, "PROJECT : Error",
         kExitTransferFailed},
        {"file cannot be written", true, {}, false, "PROJECT : Error", kExitFileProblem},
    };
    struct Running {
        std::unique_ptr<bootsim::BootSimServer> device;
        QString file;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        const QString folder = dir.filePath(QString::number(runs.size()));
        if (c.folderExists) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        running->file = folder + "/device.bin";
        if (c.folderExists) Write_File(running->file, earlier);
        QString port = dir.filePath("no-such-tty");
        if (c.device) {
            running->device = std::make_unique<bootsim::BootSimServer>(c.options);
            ASSERT_TRUE(running->device->start());
            ASSERT_TRUE(
                running->device->writeMemory(bootsim::MemoryType::Program, kProjectAddress, block));
            port = running->device->devicePath();
        }
        running->run.Start({port, "--read-project", running->file});
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        EXPECT_EQ(running.run.Exit_Code(kRunTimeoutMs), c.exitCode) << c.name;
        EXPECT_TRUE(running.run.Lines().contains(c.line))
            << c.name << "\n"
            << running.run.Lines().join('\n').toStdString();
        EXPECT_TRUE(running.run.Lines().contains("FIRMWARE : Not Used")) << c.name;
        // The file is replaced only by a whole block; a failed read leaves it as it was.
        const QByteArray expected = c.exitCode == kExitOk ? block : earlier;
        if (c.folderExists) {
            EXPECT_EQ(Read_File(running.file), expected) << c.name;
        }
        const QString folder = QFileInfo(running.file).path();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), c.folderExists ? 1 : 0) << c.name;
        if (running.device) {
            // Only reads reached the device: its section is as it was.
            EXPECT_EQ(running.device->readMemory(bootsim::MemoryType::Program, kProjectAddress,
                                                 block.size()),
                      block)
                << c.name;
            // The block counts once two reads agree.
            if (i == 0) {
                EXPECT_EQ(running.device->framesReceived(), 2);
            }
            running.device->stop();
        }
    }
    const QStringList& ok = runs[0]->run.Lines();
    EXPECT_TRUE(ok.contains("PROJECT : Read in Progress..."));
    ASSERT_FALSE(ok.filter("PROGRESS").isEmpty());
    EXPECT_EQ(ok.filter("PROGRESS").last(), "PROGRESS PROJECT READ 100");
}

TEST_F(WholeProgram, AlikeBlocksWithALastBlockThatDiffersNeverPass) {
    // A firmware whose blocks are all alike (as a padded tail is); after the write the device's
    // last block is spoilt. A late or damaged reply to the read-back must not let a neighbour's
    // bytes stand in for the last block. Frames 1-8 write, 9-16 read.
    constexpr int kBlocks = 8;
    // With every block equal, a reply taken for the wrong block cannot be noticed by its content.
    // Only the spoilt last block can give it away.
    const QByteArray firmwareBytes(kBlocks * 128, char(0x5A));
    struct Case {
        const char* name;
        // The late ranges reach frame 40, far beyond the eight regular reads, so that repeated
        // requests are delayed too.
        bootsim::FaultPlan faults;
    } cases[] = {
        {"every read reply 0.6 s late", Late_From(9, 40, 600)},
        {"every read reply 1.0 s late", Late_From(9, 40, 1000)},
        {"second-last block's reply 0.6 s late", Late(15, 600)},
        {"\"00\" in front of the last block's reply", Prefixed(16, "00")},
        {"a digit doubled in the last block's reply", Doubled(16, 30)},
    };
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    std::vector<std::unique_ptr<FlasherRun>> runs;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        Write_File(folder + "/rud52836.sim", firmwareBytes);
        bootsim::ServerOptions options;
        options.faults = c.faults;
        devices.push_back(std::make_unique<bootsim::BootSimServer>(options));
        ASSERT_TRUE(devices.back()->start());
        runs.push_back(std::make_unique<FlasherRun>());
        // The project steps are off and their path is empty; the firmware is the only thing judged
        // here.
        runs.back()->Start(
            {devices.back()->devicePath(), "FW", "FR", "NO", "NO", folder + "/rud52836.sim", ""});
    }
    for (auto& device : devices) {
        // In the pause between the last write and the read-back.
        QElapsedTimer clock;
        clock.start();
        // The eighth frame is the last write. Spoiling the block earlier would be undone by that
        // write, and spoiling it after it was read back would go unnoticed.
        while (device->framesReceived() < kBlocks && clock.elapsed() < kRunTimeoutMs) {
            QThread::msleep(1);
        }
        // The address is 0x4000 + 7 * 128 = 0x4380, the start of the eighth block. One byte
        // changes there from 0x5A to 0x01.
        ASSERT_TRUE(device->writeMemory(bootsim::MemoryType::Program,
                                        kFirmwareAddress + (kBlocks - 1) * 128, "\x01"));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        // Ending OK would mean that a neighbour's bytes were accepted for the last block. The
        // exact code also rules out a run that merely gave up on the transfer.
        EXPECT_EQ(runs[i]->Exit_Code(kRunTimeoutMs), kExitReadBackDiffers) << cases[i].name;
        EXPECT_TRUE(runs[i]->Lines().contains("FIRMWARE : Error After Read")) << cases[i].name;
        devices[i]->stop();
    }
}

TEST_F(WholeProgram, InputsThatAreNotFilesAreRefusedAtOnce) {
    // Nothing is opened, nothing is sent: a FIFO would block the program, a folder be read as
    // if it were data. All cases at once.
    enum class Input { Firmware, Project, ReadTarget };
    // Both kinds exist under their path, so a mere test for existence would let them through.
    enum class Kind { Folder, Fifo };
    struct Case {
        const char* name;
        Input input;
        Kind kind;
    } cases[] = {
        {"firmware is a folder", Input::Firmware, Kind::Folder},
        {"firmware is a FIFO", Input::Firmware, Kind::Fifo},
        {"project is a FIFO", Input::Project, Kind::Fifo},
        {"read target is a FIFO", Input::ReadTarget, Kind::Fifo},
        {"read target is a folder", Input::ReadTarget, Kind::Folder},
    };
    constexpr int kPromptMs = 15000;  // the port's opening and pauses, with a loaded machine
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    std::vector<std::unique_ptr<FlasherRun>> runs;
    for (const Case& c : cases) {
        const QString folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString special = folder + "/special";
        if (c.kind == Kind::Folder) {
            ASSERT_TRUE(QDir().mkpath(special));
        } else {
            Make_Fifo_Or_File(special);
        }
        // An ordinary file of two blocks for the other input, so that a refusal can come from the
        // special one alone.
        const QString plain = Write_File(folder + "/plain.bin", Random_Bytes(256, 17));
        devices.push_back(std::make_unique<bootsim::BootSimServer>());
        ASSERT_TRUE(devices.back()->start());
        const QString port = devices.back()->devicePath();
        runs.push_back(std::make_unique<FlasherRun>());
        // The special path takes the place of one input at a time. The read target is the
        // program's output file, so that case uses the read mode and has no plain file.
        switch (c.input) {
            case Input::Firmware:
                runs.back()->Start({port, "FW", "FR", "PW", "PR", special, plain});
                break;
            case Input::Project:
                runs.back()->Start({port, "FW", "FR", "PW", "PR", plain, special});
                break;
            case Input::ReadTarget:
                runs.back()->Start({port, "--read-project", special});
                break;
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        // A program blocked on a FIFO would not end within the limit, and Exit_Code() would return
        // -1, which fails here.
        EXPECT_EQ(runs[i]->Exit_Code(kPromptMs), kExitFileProblem) << c.name;
        EXPECT_TRUE(runs[i]->Error_Output().contains("is not a file")) << c.name;
        EXPECT_TRUE(runs[i]->Lines().filter("in Progress").isEmpty()) << c.name;
        // The device is ready and would answer, so a count of 0 shows that the refusal came before
        // the first request.
        EXPECT_EQ(devices[i]->framesReceived(), 0) << c.name;
        devices[i]->stop();
    }
}

TEST_F(WholeProgram, EndedFromOutsideDuringAReadItLeavesNothing) {
    // SIGTERM while a read is under way (its reply held back): the run ends with the "closed"
    // code and removes the read-back, or the partial read beside the target.
    struct Case {
        const char* name;
        bool readProject;
        // The firmware of 256 bytes makes two blocks: frames 1 and 2 write them and frame 3 is the
        // first read. In the read mode the first frame is already the read.
        int lateFrame;  // the read request whose reply is held back
        const char* readingLine;
    } cases[] = {
        {"firmware read-back", false, 3, "FIRMWARE : Read in Progress..."},
        {"reading the project block", true, 1, "PROJECT : Read in Progress..."},
    };
    const QByteArray earlier = "an earlier backup";
    for (const Case& c : cases) {
        const QString folder = dir.filePath(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = Write_File(folder + "/rud52836.sim", Random_Bytes(256, 18));
        // Written in both cases, although only the second uses it as a target, so that the same
        // two files are expected at the end.
        const QString target = Write_File(folder + "/device.bin", earlier);
        bootsim::ServerOptions options;
        // 20 s is longer than the 10 s allowed for ending, so the program cannot pass by waiting
        // for the reply before it stops.
        options.faults = Late(c.lateFrame, 20000);
        bootsim::BootSimServer device(options);
        ASSERT_TRUE(device.start());
        FlasherRun run;
        if (c.readProject) {
            run.Start({device.devicePath(), "--read-project", target});
        } else {
            run.Start({device.devicePath(), "FW", "FR", "NO", "NO", source, ""});
        }
        // The signal must arrive once reading has begun. Sent earlier, it would find no read-back
        // or partial file to remove, and the test would prove nothing.
        ASSERT_TRUE(run.Wait_For_Line(c.readingLine, kRunTimeoutMs)) << c.name;
        QThread::msleep(100);  // well into the read
        run.Terminate();
        // A program simply killed by the signal counts as crashed and gives -1. This code
        // therefore shows that it caught the signal and ended by itself.
        EXPECT_EQ(run.Exit_Code(10000), kExitStopped) << c.name;
        // Hidden and system entries are listed too, so that a partial file with a leading dot
        // cannot escape the check. The names come sorted, which fixes their order in the expected
        // list.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  (QStringList{"device.bin", "rud52836.sim"}))
            << c.name;
        EXPECT_EQ(Read_File(target), earlier) << c.name;
        device.stop();
    }
}

// "--verify-project FILE": the device's configuration block is compared with FILE padded
// with zeros; nothing is written to the device, and the exit code tells equal (0),
// different (6), no device (3), a transfer that failed (5) or a FILE that cannot be used
// (4). All cases at once, as a production line runs them.
TEST_F(WholeProgram, VerifyModeExitCodes) {
    const QByteArray compact = QByteArray::fromHex("04000000 03 01 05 00 07 02 01 0000 0000 01 00");
    const QByteArray block = compact + QByteArray(kBlockSize - compact.size(), '\0');
    // Each run gets a temporary folder of its own, so what is left there is its own.
    QTemporaryDir temp;
    QByteArray otherRate = compact;
    otherRate[5] = '\x02';
    bootsim::ServerOptions silentMidRead;  // answers the read once, wrongly, then goes silent
    silentMidRead.faults.corruptChecksum.insert(1);
    silentMidRead.faults.stopAfter = 1;
    enum class FileKind { Bytes, Missing, Fifo };
    struct Case {
        const char* name;
        bool device;  // false: the port does not exist
        bootsim::ServerOptions options;
        FileKind kind;
        QByteArray file;
        const char* line;
        int exitCode;
    } cases[] = {
        {"equal: bank.bin", true, {}, FileKind::Bytes, compact, "PROJECT : OK", kExitOk},
        {"equal: a kept block", true, {}, FileKind::Bytes, block, "PROJECT : OK", kExitOk},
        {"one parameter differs",
         true,
         {},
         FileKind::Bytes,
         otherRate,
         "PROJECT : Error After Read",
         kExitReadBackDiffers},
        {"a byte too many",
         true,
         {},
         FileKind::Bytes,
         compact + '\x01',
         "PROJECT : Error After Read",
         kExitReadBackDiffers},
        {"a byte in front",
         true,
         {},
         FileKind::Bytes,
         '\x04' + compact,
         "PROJECT : Error After Read",
         kExitReadBackDiffers},
        {"no device",
         false,
         {},
         FileKind::Bytes,
         compact,
         "INIT : Device Not Found",
         kExitNoDevice},
        {"silent mid-read", true, silentMidRead, FileKind::Bytes, compact, "PROJECT : Error",
         kExitTransferFailed},
        {"FILE missing", true, {}, FileKind::Missing, {}, "PROJECT : Error", kExitFileProblem},
        {"FILE a FIFO", true, {}, FileKind::Fifo, {}, "PROJECT : Error", kExitFileProblem},
    };
    struct Running {
        std::unique_ptr<bootsim::BootSimServer> device;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        const QString file = dir.filePath(QString("verify%1.bin").arg(runs.size()));
        if (c.kind == FileKind::Bytes) Write_File(file, c.file);
        if (c.kind == FileKind::Fifo) Make_Fifo_Or_File(file);
        QString port = dir.filePath("no-such-tty");
        if (c.device) {
            running->device = std::make_unique<bootsim::BootSimServer>(c.options);
            ASSERT_TRUE(running->device->start());
            ASSERT_TRUE(
                running->device->writeMemory(bootsim::MemoryType::Program, kProjectAddress, block));
            port = running->device->devicePath();
        }
        running->run.Set_Temp_Folder(temp.path());
        running->run.Start({port, "--verify-project", file});
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        EXPECT_EQ(running.run.Exit_Code(kRunTimeoutMs), c.exitCode) << c.name;
        const QString output = running.run.Lines().join('\n');
        EXPECT_TRUE(running.run.Lines().contains(c.line)) << c.name << "\n" << output.toStdString();
        EXPECT_TRUE(running.run.Lines().contains("FIRMWARE : Not Used")) << c.name;
        if (c.exitCode == kExitReadBackDiffers) {
            EXPECT_TRUE(running.run.Error_Output().contains("differ")) << c.name;
        }
        if (running.device) {
            // Only reads reached the device: its section is as it was.
            EXPECT_EQ(running.device->readMemory(bootsim::MemoryType::Program, kProjectAddress,
                                                 block.size()),
                      block)
                << c.name;
            // A FILE that cannot be used stops the run before the device is asked.
            if (c.exitCode == kExitFileProblem) {
                EXPECT_EQ(running.device->framesReceived(), 0) << c.name;
            }
            running.device->stop();
        }
    }
    const QStringList& ok = runs[0]->run.Lines();
    EXPECT_TRUE(ok.contains("PROJECT : Read in Progress..."));
    ASSERT_FALSE(ok.filter("PROGRESS").isEmpty());
    EXPECT_EQ(ok.filter("PROGRESS").last(), "PROGRESS PROJECT READ 100");
    // Nothing of the read is left in the temporary folder.
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// "--verify-firmware FILE": as much of the firmware section as FILE holds is compared with
// it; nothing is written, and the exit code tells equal (0), different (6), no device (3) or
// a FILE that cannot be used (4, before the device is asked).
TEST_F(WholeProgram, VerifyFirmwareExitCodes) {
    const QByteArray firmware = Random_Bytes(3 * kBlockSize + 17, 31);
    QByteArray oneByteOff = firmware;
    oneByteOff[2 * kBlockSize + 5] = char(oneByteOff[2 * kBlockSize + 5] ^ 0x10);
    struct Case {
        const char* name;
        bool device;  // false: the port does not exist
        bool fileThere;
        QByteArray file;
        const char* line;
        int exitCode;
    } cases[] = {
        {"equal", true, true, firmware, "FIRMWARE : OK", kExitOk},
        {"one byte differs", true, true, oneByteOff, "FIRMWARE : Error After Read",
         kExitReadBackDiffers},
        {"no device", false, true, firmware, "INIT : Device Not Found", kExitNoDevice},
        {"FILE missing", true, false, {}, "FIRMWARE : File Firmware not found", kExitFileProblem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath("firmware.sim");
        QFile::remove(file);
        if (c.fileThere) Write_File(file, c.file);
        std::unique_ptr<bootsim::BootSimServer> device;
        QString port = dir.filePath("no-such-tty");
        if (c.device) {
            device = std::make_unique<bootsim::BootSimServer>(bootsim::ServerOptions{});
            ASSERT_TRUE(device->start());
            ASSERT_TRUE(
                device->writeMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmware));
            port = device->devicePath();
        }
        FlasherRun run;
        run.Start({port, "--verify-firmware", file});
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), c.exitCode);
        const QString output = run.Lines().join('\n');
        EXPECT_TRUE(run.Lines().contains(c.line)) << output.toStdString();
        EXPECT_TRUE(run.Lines().contains("PROJECT : Not Used")) << output.toStdString();
        if (c.exitCode == kExitOk) {
            EXPECT_TRUE(run.Lines().contains("FIRMWARE : Read in Progress..."));
            EXPECT_EQ(run.Lines().filter("PROGRESS").last(), "PROGRESS FIRMWARE READ 100");
        }
        if (device) {
            EXPECT_EQ(
                device->readMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmware.size()),
                firmware);
            if (c.exitCode == kExitFileProblem) {
                EXPECT_EQ(device->framesReceived(), 0);
            }
            device->stop();
        }
    }
    EXPECT_TRUE(QDir::temp().entryList({"SerialFlasher-firmware*"}, QDir::Files).isEmpty());
}

// What the run's environment does to it: a signal that was ignored when SerialFlasher started
// (`nohup`, a script's background job) stays ignored and the update ends well; output into a
// pipe whose reader goes early (`| head -1`) neither ends nor fails it, and leaves no
// read-back behind. A signal that is not ignored still stops it, here during the write. All
// cases at once, each with its own device and folder.
TEST_F(WholeProgram, SignalsAndClosedOutputAroundAnUpdate) {
    constexpr int kFirmware = 64 * 128;
    constexpr int kProject = 4 * 128;
    constexpr int kWireBaud = 115200;  // about 24 ms a written block: a write lasts 1.5 s
    constexpr int kMidWriteFrames = 8;
    const FlasherRun::Launch nohup{{"nohup"}, {}};
    const FlasherRun::Launch sigintIgnored{{}, [] { ::signal(SIGINT, SIG_IGN); }};
    const FlasherRun::Launch intoHead{
        {"bash", "-c", R"("$0" "$@" | head -1 > /dev/null; exit "${PIPESTATUS[0]}")"}, {}};
    struct Case {
        const char* name;
        FlasherRun::Launch launch;
        int sentMidWrite;  // 0: no signal
        int exitCode;
    } cases[] = {
        {"nohup, SIGHUP during the write", nohup, SIGHUP, kExitOk},
        {"SIGINT ignored at start, SIGINT during the write", sigintIgnored, SIGINT, kExitOk},
        {"output into head -1", intoHead, 0, kExitOk},
        {"SIGHUP not ignored, during the write", {}, SIGHUP, kExitStoppedDuringWrite},
    };
    const QByteArray firmwareBytes = Random_Bytes(kFirmware, 21);
    const QByteArray projectBytes = Random_Bytes(kProject, 22);
    struct Running {
        QString folder;
        std::unique_ptr<bootsim::BootSimServer> device;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        running->folder = dir.filePath(QString::number(runs.size()));
        ASSERT_TRUE(QDir().mkpath(running->folder));
        const QString caseFirmware = Write_File(running->folder + "/rud52836.sim", firmwareBytes);
        const QString caseProject = Write_File(running->folder + "/bank.bin", projectBytes);
        bootsim::ServerOptions options;
        options.baud = kWireBaud;
        running->device = std::make_unique<bootsim::BootSimServer>(options);
        ASSERT_TRUE(running->device->start());
        running->run.Start(
            {running->device->devicePath(), "FW", "FR", "PW", "PR", caseFirmware, caseProject},
            c.launch);
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        if (cases[i].sentMidWrite == 0) continue;
        Running& running = *runs[i];
        ASSERT_TRUE(running.run.Wait_For_Line("FIRMWARE : Write in Progress...", kRunTimeoutMs))
            << cases[i].name;
        QElapsedTimer clock;
        clock.start();
        while (running.device->framesReceived() < kMidWriteFrames &&
               clock.elapsed() < kRunTimeoutMs) {
            QThread::msleep(1);
        }
        ASSERT_LT(running.device->framesReceived(), kFirmware / 128) << cases[i].name;
        ASSERT_EQ(::kill(pid_t(running.run.Pid()), cases[i].sentMidWrite), 0) << cases[i].name;
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        EXPECT_EQ(running.run.Exit_Code(kRunTimeoutMs), c.exitCode) << c.name;
        const QString errorOutput = running.run.Error_Output();
        const QByteArray firmwareHeld =
            running.device->readMemory(bootsim::MemoryType::Program, kFirmwareAddress, kFirmware);
        const QByteArray projectHeld =
            running.device->readMemory(bootsim::MemoryType::Program, kProjectAddress, kProject);
        if (c.exitCode == kExitOk) {
            EXPECT_TRUE(firmwareHeld == firmwareBytes) << c.name;
            EXPECT_TRUE(projectHeld == projectBytes) << c.name;
            EXPECT_FALSE(errorOutput.contains("Stopped")) << c.name;
        } else {
            EXPECT_FALSE(firmwareHeld == firmwareBytes) << c.name;
            EXPECT_TRUE(
                errorOutput.contains("Stopped during the firmware write: the device holds "
                                     "part of the firmware"))
                << c.name << ": " << errorOutput.toStdString();
        }
        // Nothing but the two files: no read-back, no partial file.
        EXPECT_EQ(
            QDir(running.folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            (QStringList{"bank.bin", "rud52836.sim"}))
            << c.name;
        running.device->stop();
    }
}
