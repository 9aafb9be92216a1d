// SerialFlasher against devices whose replies come doubled, split, followed by more bytes,
// late, in packets or held by a USB adapter. A run ends with success over exactly the right
// bytes, or with a failure exit code; a sound device, however its bytes are spread in time,
// must end with success.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "BootProtocol.h"
#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "support/TestFiles.h"

namespace {

using bootsim::ServerOptions;
using DeviceSetup = std::function<void(ServerOptions&)>;

// Frames of the update "FW FR PW PR": 1-16 write the firmware, 17-32 read it back, 33-34
// write the project, 35-36 read it back.
constexpr int kFirmwareBlocks = 16;
constexpr int kProjectBlocks = 2;
constexpr int kFirmwareReads = kFirmwareBlocks + 1;  // frame reading firmware block 0
constexpr int kProjectWrites = 2 * kFirmwareBlocks + 1;
constexpr int kProjectReads = kProjectWrites + kProjectBlocks;
constexpr uint32_t kFirmwareAddress = 0x4000;
constexpr uint32_t kProjectAddress = 0x24000;
constexpr int kLineBaud = 115200;  // the link's own rate
constexpr int kRunTimeoutMs = 150000;
constexpr int kAllFrames = INT_MAX;

const QStringList kUpdateWithReadBacks = {"FW", "FR", "PW", "PR"};
const QStringList kFirmwareOnly = {"FW", "NO", "NO", "NO"};

// A configuration as the compiler writes it, and the block an update leaves on the device.
const QByteArray kCompact = QByteArray::fromHex("04000000 03 01 05 00 07 02 01 0000 0000 01 00");
const QByteArray kConfigurationBlock = kCompact + QByteArray(kBlockSize - kCompact.size(), '\0');

// The same block with the bits that --cancel-flips flips (bit 0 of its first two bytes).
QByteArray Flipped(QByteArray block) {
    block[0] = char(block[0] ^ 0x01);
    block[1] = char(block[1] ^ 0x01);
    return block;
}

bool Is_Failure_Code(int code) {
    return code == kExitNoDevice || code == kExitTransferFailed || code == kExitReadBackDiffers;
}

// Builders of the devices in the tables.
DeviceSetup Paced(DeviceSetup more = {}) {
    return [more](ServerOptions& o) {
        o.baud = kLineBaud;
        if (more) more(o);
    };
}
DeviceSetup Repeat(int frame, int ms) {
    return [=](ServerOptions& o) { o.faults.repeatReplyMs[frame] = ms; };
}
DeviceSetup Split(int first, int last, int index, int ms) {
    return [=](ServerOptions& o) { o.faults.splitReply.push_back({{first, last}, {index, ms}}); };
}
DeviceSetup Both(DeviceSetup a, DeviceSetup b) {
    return [a, b](ServerOptions& o) {
        a(o);
        b(o);
    };
}
DeviceSetup Late(int frame, int ms) {
    return [=](ServerOptions& o) { o.faults.lateMs[frame] = ms; };
}
DeviceSetup Packets(int bytes, int gapMs) {
    return [=](ServerOptions& o) { o.faults.packets = bootsim::ReplyPackets{bytes, gapMs}; };
}
DeviceSetup Latency(int ms) {
    return [=](ServerOptions& o) { o.latencyMs = ms; };
}
DeviceSetup Ack_Tail(const QByteArray& text, int ms) {
    return [=](ServerOptions& o) { o.faults.ackTail = bootsim::DelayedText{text, ms}; };
}
// Every acknowledgement of the update "FW FR PW PR" as "02 " and, `ms` later, "O.K.".
DeviceSetup Split_Acks(int ms) {
    return Both(Split(1, kFirmwareBlocks, 3, ms),
                Split(kProjectWrites, kProjectWrites + kProjectBlocks - 1, 3, ms));
}
DeviceSetup Doubled(int frame, int index) {
    return [=](ServerOptions& o) { o.faults.doubleChar[frame] = index; };
}
DeviceSetup Missing(int frame, int index) {
    return [=](ServerOptions& o) { o.faults.missingChar[frame] = index; };
}
DeviceSetup Prefixed(int frame, const QByteArray& text) {
    return [=](ServerOptions& o) { o.faults.prefixReply[frame] = text; };
}
DeviceSetup Suffixed(int frame, const QByteArray& text) {
    return [=](ServerOptions& o) { o.faults.suffixReply[frame] = text; };
}
DeviceSetup Cancel_Flips(int frame) {
    return [=](ServerOptions& o) { o.faults.cancelFlips.insert(frame); };
}
DeviceSetup Gone_After(int frames) {
    return [=](ServerOptions& o) { o.faults.stopAfter = frames; };
}

ServerOptions Options_Of(const DeviceSetup& setup) {
    ServerOptions options;
    if (setup) setup(options);
    return options;
}

// Sound: the device's bytes are all there, only spread in time; the run must end 0.
// Faulty: the run may end 0 only over the right bytes, else with a failure code.
enum class Device { Sound, Faulty };

struct Running {
    QString folder;
    std::unique_ptr<bootsim::BootSimServer> device;
    FlasherRun run;
};

// Starts a device with `setup` and a folder of its own for the case's files.
std::unique_ptr<Running> Start_Device(const QTemporaryDir& dir, size_t index,
                                      const DeviceSetup& setup) {
    auto running = std::make_unique<Running>();
    running->folder = dir.filePath(QString::number(index));
    EXPECT_TRUE(QDir().mkpath(running->folder));
    running->device = std::make_unique<bootsim::BootSimServer>(Options_Of(setup));
    EXPECT_TRUE(running->device->start());
    return running;
}

// Waits, by the clock, until the device has received `frames` frames.
bool Wait_For_Frames(bootsim::BootSimServer& device, int frames, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (device.framesReceived() < frames) {
        if (clock.elapsed() > timeoutMs) return false;
        QThread::msleep(1);
    }
    return true;
}

}  // namespace

TEST(FaultsWholeProgram, UpdatesEndOkOverTheRightBytesOrFail) {
    struct Case {
        const char* name;
        QStringList words;
        DeviceSetup setup;
        Device device;
        bool alikeFirmware = false;  // every firmware block alike (as a padded tail is)
        int spoiltBlock = -1;        // >= 0: this firmware block is changed once all are written
        int acceptedFrames = 0;      // > 0: a run that ends 0 must have sent more frames
    } cases[] = {
        // A second acknowledgement, 12 ms after the first: before the next write frame has even
        // crossed the line. The device is gone after it, so the next block is never written.
        {"second acknowledgement 12 ms late, device gone", kFirmwareOnly,
         Paced(Both(Repeat(kFirmwareBlocks - 1, 12), Gone_After(kFirmwareBlocks - 1))),
         Device::Faulty},
        {"second acknowledgement 12 ms late", kUpdateWithReadBacks, Paced(Repeat(3, 12)),
         Device::Faulty},
        {"second acknowledgement 40 ms late", kUpdateWithReadBacks, Paced(Repeat(3, 40)),
         Device::Faulty},
        // An acknowledgement followed at once by a refusal is no acceptance.
        {"\"NAKERR!\" right after an acknowledgement", kFirmwareOnly, Suffixed(5, "NAKERR!"),
         Device::Faulty, false, -1, kFirmwareBlocks},
        // Two bit flips that cancel in the XOR: the read-back differs, or is read again.
        {"read-back with cancelling bit flips", kUpdateWithReadBacks,
         Cancel_Flips(kFirmwareReads + 3), Device::Faulty},
        {"read-back with a digit missing", kUpdateWithReadBacks, Missing(kFirmwareReads + 5, 100),
         Device::Faulty},
        {"project read-back: a doubled digit arriving 15 ms after the rest", kUpdateWithReadBacks,
         Both(Doubled(kProjectReads, 40), Split(kProjectReads, kProjectReads, 41, 15)),
         Device::Faulty},
        {"project read-back: a doubled last digit arriving 20 ms after the reply",
         kUpdateWithReadBacks,
         Both(Doubled(kProjectReads, 257), Split(kProjectReads, kProjectReads, 258, 20)),
         Device::Faulty},
        // The previous block's reply once more, while the next block's reply is on its way; the
        // file's blocks are alike and the device's next block differs.
        {"previous block's reply again, the next block's reply slow",
         {"FW", "FR", "NO", "NO"},
         Both(Repeat(kFirmwareReads + 5, 40), Late(kFirmwareReads + 6, 100)),
         Device::Faulty,
         true,
         6},
        {"previous block's reply again 12 ms later",
         {"FW", "FR", "NO", "NO"},
         Paced(Repeat(kFirmwareReads + 5, 12)),
         Device::Faulty,
         true,
         6},
        {"previous block's reply again 40 ms later",
         {"FW", "FR", "NO", "NO"},
         Paced(Repeat(kFirmwareReads + 5, 40)),
         Device::Faulty,
         true,
         7},
        {"alike blocks, a digit missing in the spoilt block's reply",
         {"FW", "FR", "NO", "NO"},
         Missing(kFirmwareReads + 9, 30),
         Device::Faulty,
         true,
         9},
        {"alike blocks, \"00\" in front of the spoilt block's reply",
         {"FW", "FR", "NO", "NO"},
         Prefixed(kFirmwareReads + 9, "00"),
         Device::Faulty,
         true,
         9},
        {"data reply 0.6 s late", kUpdateWithReadBacks, Late(kFirmwareReads + 2, 600),
         Device::Faulty},
        // Sound devices.
        {"CR LF 20 ms after every acknowledgement", kUpdateWithReadBacks, Ack_Tail("\r\n", 20),
         Device::Sound},
        {"CR LF 50 ms after every acknowledgement", kUpdateWithReadBacks,
         Paced(Ack_Tail("\r\n", 50)), Device::Sound},
        {"acknowledgements split, 16 ms", kUpdateWithReadBacks, Split_Acks(16), Device::Sound},
        {"acknowledgements split, 20 ms", kUpdateWithReadBacks, Paced(Split_Acks(20)),
         Device::Sound},
        {"62-byte packets 16 ms apart", kUpdateWithReadBacks, Packets(62, 16), Device::Sound},
        {"adapter latency 16 ms", kUpdateWithReadBacks, Latency(16), Device::Sound},
        {"adapter latency 16 ms at the line's rate", kUpdateWithReadBacks, Paced(Latency(16)),
         Device::Sound},
        {"data reply starting 480 ms late in 62-byte packets", kUpdateWithReadBacks,
         Both(Late(kFirmwareReads + 4, 480), Packets(62, 16)), Device::Sound},
        {"data reply starting 490 ms late at the line's rate", kUpdateWithReadBacks,
         Paced(Late(kFirmwareReads + 4, 490)), Device::Sound},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<Running>> runs;
    std::vector<QByteArray> firmwares;
    const QByteArray projectBytes = Random_Bytes(kProjectBlocks * kBlockSize, 22);
    for (const Case& c : cases) {
        runs.push_back(Start_Device(dir, runs.size(), c.setup));
        Running& running = *runs.back();
        firmwares.push_back(c.alikeFirmware ? QByteArray(kFirmwareBlocks * kBlockSize, char(0x5A))
                                            : Random_Bytes(kFirmwareBlocks * kBlockSize, 21));
        const QString firmware = Write_File(running.folder + "/rud52836.sim", firmwares.back());
        const QString project = Write_File(running.folder + "/bank.bin", projectBytes);
        running.run.Start(QStringList{running.device->devicePath()} + c.words +
                          QStringList{firmware, project});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        if (c.spoiltBlock < 0) continue;
        // In the pause between the last write and the read-back.
        bootsim::BootSimServer& device = *runs[i]->device;
        ASSERT_TRUE(Wait_For_Frames(device, kFirmwareBlocks, kRunTimeoutMs)) << c.name;
        ASSERT_TRUE(device.writeMemory(bootsim::MemoryType::Program,
                                       kFirmwareAddress + uint32_t(c.spoiltBlock) * kBlockSize,
                                       "\x01"));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        const int code = running.run.Exit_Code(kRunTimeoutMs);
        const QString output = c.name + QString("\n") + running.run.Lines().join('\n');
        const bool firmwareRight =
            running.device->readMemory(bootsim::MemoryType::Program, kFirmwareAddress,
                                       kFirmwareBlocks * kBlockSize) == firmwares[i];
        const bool projectRight =
            !c.words.contains("PW") ||
            running.device->readMemory(bootsim::MemoryType::Program, kProjectAddress,
                                       kProjectBlocks * kBlockSize) == projectBytes;
        if (c.device == Device::Sound) {
            EXPECT_EQ(code, kExitOk) << output.toStdString();
        }
        if (code == kExitOk) {
            EXPECT_TRUE(firmwareRight && projectRight) << "OK over wrong bytes: " << c.name;
            if (c.acceptedFrames > 0) {
                EXPECT_GT(running.device->framesReceived(), c.acceptedFrames)
                    << "a reply counted that must not: " << c.name;
            }
        } else {
            EXPECT_TRUE(Is_Failure_Code(code)) << "exit " << code << ": " << output.toStdString();
        }
        running.device->stop();
    }
}

// "--read-project FILE": the file gets exactly the device's configuration block, or the run
// fails and leaves an earlier file as it was.
TEST(FaultsWholeProgram, ReadProjectGetsTheDevicesBlockOrFails) {
    struct Case {
        const char* name;
        DeviceSetup setup;
        Device device;
    } cases[] = {
        // Other bytes that pass the checksum: only reading the block again can tell.
        {"cancelling bit flips", Cancel_Flips(1), Device::Faulty},
        {"a doubled zero arriving 12 ms after the rest", Both(Doubled(1, 40), Split(1, 1, 41, 12)),
         Device::Faulty},
        {"a doubled zero arriving 20 ms after the rest", Both(Doubled(1, 40), Split(1, 1, 41, 20)),
         Device::Faulty},
        {"a doubled digit arriving 15 ms after the rest", Both(Doubled(1, 1), Split(1, 1, 2, 15)),
         Device::Faulty},
        {"a doubled last digit arriving 20 ms after the reply",
         Both(Doubled(1, 257), Split(1, 1, 258, 20)), Device::Faulty},
        {"a digit missing", Missing(1, 57), Device::Faulty},
        {"the last digit missing", Missing(1, 257), Device::Faulty},
        {"reply 0.6 s late", Late(1, 600), Device::Faulty},
        {"the reply twice, 12 ms apart", Paced(Repeat(1, 12)), Device::Faulty},
        {"\"NAKERR!\" right after the reply", Suffixed(1, "NAKERR!"), Device::Faulty},
        // Sound devices.
        {"reply starting 480 ms late in 62-byte packets", Both(Late(1, 480), Packets(62, 16)),
         Device::Sound},
        {"reply starting 485 ms late at the line's rate", Paced(Late(1, 485)), Device::Sound},
        {"62-byte packets 16 ms apart", Packets(62, 16), Device::Sound},
        {"adapter latency 16 ms", Latency(16), Device::Sound},
        {"reply split at 3 for 20 ms", Split(1, kAllFrames, 3, 20), Device::Sound},
    };
    const QByteArray earlier = "an earlier backup";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        runs.push_back(Start_Device(dir, runs.size(), c.setup));
        Running& running = *runs.back();
        ASSERT_TRUE(running.device->writeMemory(bootsim::MemoryType::Program, kProjectAddress,
                                                kConfigurationBlock));
        const QString file = Write_File(running.folder + "/device.bin", earlier);
        running.run.Start({running.device->devicePath(), "--read-project", file});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        const int code = running.run.Exit_Code(kRunTimeoutMs);
        const QString output = c.name + QString("\n") + running.run.Lines().join('\n');
        const QByteArray file = Read_File(running.folder + "/device.bin");
        if (c.device == Device::Sound) {
            EXPECT_EQ(code, kExitOk) << output.toStdString();
        }
        if (code == kExitOk) {
            EXPECT_EQ(file, kConfigurationBlock) << "OK over wrong bytes: " << c.name;
        } else {
            EXPECT_TRUE(Is_Failure_Code(code)) << "exit " << code << ": " << output.toStdString();
            EXPECT_EQ(file, earlier) << c.name;
        }
        running.device->stop();
    }
}

// "--verify-project FILE": equal (0) only when the device's block is the file padded.
TEST(FaultsWholeProgram, VerifyProjectSaysEqualOnlyWhenItIs) {
    struct Case {
        const char* name;
        DeviceSetup setup;
        QByteArray deviceBlock;
        Device device;
    } cases[] = {
        // The flips turn the device's other block into the file's for one reply.
        {"a differing block made to look equal", Cancel_Flips(1), Flipped(kConfigurationBlock),
         Device::Faulty},
        {"an equal block made to look different", Cancel_Flips(1), kConfigurationBlock,
         Device::Faulty},
        {"a doubled zero arriving 15 ms after the rest", Both(Doubled(1, 40), Split(1, 1, 41, 15)),
         kConfigurationBlock, Device::Faulty},
        {"\"00\" in front of the reply", Prefixed(1, "00"), kConfigurationBlock, Device::Faulty},
        {"a digit missing", Missing(1, 57), kConfigurationBlock, Device::Faulty},
        {"reply 0.6 s late", Late(1, 600), kConfigurationBlock, Device::Faulty},
        {"reply starting 480 ms late in 62-byte packets", Both(Late(1, 480), Packets(62, 16)),
         kConfigurationBlock, Device::Sound},
        {"adapter latency 16 ms", Latency(16), kConfigurationBlock, Device::Sound},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        runs.push_back(Start_Device(dir, runs.size(), c.setup));
        Running& running = *runs.back();
        ASSERT_TRUE(running.device->writeMemory(bootsim::MemoryType::Program, kProjectAddress,
                                                c.deviceBlock));
        const QString file = Write_File(running.folder + "/bank.bin", kCompact);
        running.run.Start({running.device->devicePath(), "--verify-project", file});
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        const int code = running.run.Exit_Code(kRunTimeoutMs);
        const QString output = c.name + QString("\n") + running.run.Lines().join('\n');
        if (c.device == Device::Sound) {
            EXPECT_EQ(code, kExitOk) << output.toStdString();
        }
        if (code == kExitOk) {
            EXPECT_EQ(c.deviceBlock, kConfigurationBlock) << "said equal, is not: " << c.name;
        } else {
            EXPECT_TRUE(Is_Failure_Code(code)) << "exit " << code << ": " << output.toStdString();
        }
        running.device->stop();
    }
}

// Bytes after an acknowledgement and acknowledgements in two pieces are a sound device: the
// update stays about as fast as with the same device without them. One run after the other,
// so that they do not slow each other down.
TEST(FaultsWholeProgram, TailsAndSplitAcknowledgementsCostLittleTime) {
    constexpr int kBlocks = 32;
    constexpr double kMostSlowdown = 1.5;
    struct Case {
        const char* name;
        DeviceSetup setup;
    } cases[] = {
        {"CR LF 20 ms after every acknowledgement", Paced(Ack_Tail("\r\n", 20))},
        {"CR LF 50 ms after every acknowledgement", Paced(Ack_Tail("\r\n", 50))},
        {"acknowledgements split, 16 ms", Paced(Split(1, kBlocks, 3, 16))},
        {"acknowledgements split, 20 ms", Paced(Split(1, kBlocks, 3, 20))},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString firmware =
        Write_File(dir.filePath("rud52836.sim"), Random_Bytes(kBlocks * kBlockSize, 31));
    const QByteArray firmwareBytes = Read_File(firmware);
    // Firmware only, written and read back: frames 1 to kBlocks are the writes.
    auto timedRun = [&](const DeviceSetup& setup, const char* name) -> qint64 {
        bootsim::BootSimServer device(Options_Of(setup));
        EXPECT_TRUE(device.start()) << name;
        FlasherRun run;
        run.Start({device.devicePath(), "FW", "FR", "NO", "NO", firmware, ""});
        qint64 writing = 0, done = 0;
        EXPECT_TRUE(run.Wait_For_Line("FIRMWARE : Write in Progress...", kRunTimeoutMs, &writing))
            << name;
        EXPECT_TRUE(run.Wait_For_Line("FIRMWARE : OK", kRunTimeoutMs, &done))
            << name << "\n"
            << run.Lines().join('\n').toStdString();
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), kExitOk) << name;
        EXPECT_TRUE(device.readMemory(bootsim::MemoryType::Program, kFirmwareAddress,
                                      kBlocks * kBlockSize) == firmwareBytes)
            << name;
        return done - writing;
    };
    const qint64 sound = timedRun(Paced(), "sound device");
    for (const Case& c : cases) {
        const qint64 taken = timedRun(c.setup, c.name);
        EXPECT_LE(taken, qint64(kMostSlowdown * double(sound)))
            << c.name << ": " << taken << " ms, the sound device " << sound << " ms";
    }
}
