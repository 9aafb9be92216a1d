#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <memory>
#include <vector>

#include "BootSimServer.h"
#include "CliFixture.h"
#include "image/ImageDecoder.h"

namespace {

constexpr int kBlockBytes = 128;

struct CliDeviceProgram : CliFixture {
    // A device that holds `configuration` (a bank.bin) in its configuration block.
    static std::unique_ptr<bootsim::BootSimServer> Device(
        const QByteArray& configuration = QByteArray(), const bootsim::FaultPlan& faults = {}) {
        bootsim::ServerOptions options;
        options.faults = faults;
        auto device = std::make_unique<bootsim::BootSimServer>(options);
        EXPECT_TRUE(device->start());
        if (!configuration.isEmpty()) {
            QByteArray block = configuration;
            block.append(QByteArray(kBlockBytes - block.size(), '\0'));
            EXPECT_TRUE(
                device->writeMemory(bootsim::MemoryType::Program, kConfigurationAddress, block));
        }
        return device;
    }

    static DecodedImage Held(const bootsim::BootSimServer& device) {
        return Decode_Compact_Image(
            device.readMemory(bootsim::MemoryType::Program, kConfigurationAddress, kBlockBytes));
    }

    QByteArray Compiled_Bank() {
        const CliResult compiled = Run({"--compile", "Line 1"});
        EXPECT_EQ(compiled.code, 0) << compiled.err.toStdString();
        return Read_File(Project_File("bin/bank.bin"));
    }

    void Import(const QByteArray& csv) {
        Write_File(dir.file("units.csv"), csv);
        const CliResult imported = Run({"--import-series", "Line 1", "units.csv"});
        ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    }
};

// Standard error without Qt's notes on the environment (no XDG_RUNTIME_DIR, say).
std::string Own_Errors(const QString& err) {
    QStringList own;
    for (const QString& line : Lines_Of(err)) {
        if (!line.startsWith("QStandardPaths: ")) own << line;
    }
    return own.join('\n').toStdString();
}

bootsim::FaultPlan Plan(const std::function<void(bootsim::FaultPlan&)>& fill) {
    bootsim::FaultPlan plan;
    fill(plan);
    return plan;
}

}  // namespace

// --verify reads the device and says equal (0) or lists the differences (6); a device that
// holds no configuration, or none that answers, is never taken for equal. Each run leaves a
// "verify" row.
TEST_F(CliDeviceProgram, VerifyEqualDifferentAndNoDevice) {
    const QByteArray bank = Compiled_Bank();
    auto same = Device(bank);
    const CliResult equal = Run({"--verify", "Line 1", same->devicePath()});
    EXPECT_EQ(equal.code, 0) << equal.err.toStdString();
    EXPECT_TRUE(equal.out.contains("holds the configuration Line 1")) << equal.out.toStdString();

    Make_Configuration("Line 1",
                       {{"Device_Type_Type", "0"}, {"Port_0_DevID", "9"}, {"Port_1_DevID", "6"}});
    const CliResult different = Run({"--verify", "Line 1", same->devicePath()});
    EXPECT_EQ(different.code, 6) << different.err.toStdString();
    EXPECT_TRUE(different.out.contains("does not hold the configuration Line 1"));
    const QStringList rows = Lines_Of(different.out).filter("(Port_0_DevID)");
    ASSERT_EQ(rows.size(), 1) << different.out.toStdString();
    EXPECT_TRUE(rows[0].endsWith("\t9\t5")) << rows[0].toStdString();
    EXPECT_TRUE(Lines_Of(different.out).filter("(Port_1_DevID)").isEmpty());

    auto erased = Device(QByteArray(kBlockBytes, '\xFF'));
    const CliResult none = Run({"--verify", "Line 1", erased->devicePath()});
    EXPECT_EQ(none.code, 6);
    EXPECT_TRUE(none.err.contains("erased")) << none.err.toStdString();

    const CliResult missing = Run({"--verify", "Line 1", "/dev/no-such-port-52836"}, 120000);
    EXPECT_EQ(missing.code, 13) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("/dev/no-such-port-52836")) << missing.err.toStdString();

    const std::vector<HistoryRow> history = History();
    ASSERT_EQ(history.size(), 4u);
    const std::optional<int> codes[] = {0, 0, 0, 3};
    for (size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].operation, "verify");
        EXPECT_EQ(history[i].configuration, "Line 1");
        EXPECT_EQ(history[i].exitCode, codes[i]);
        EXPECT_FALSE(history[i].result.isEmpty());
    }
    // The results in short, as Verify Device keeps them.
    EXPECT_EQ(history[0].result, "passed");
    EXPECT_EQ(history[1].result, "differs");
    EXPECT_EQ(history[2].result, "no configuration read");
    EXPECT_EQ(history[0].port, same->devicePath());
    EXPECT_EQ(history[0].bankSha256, Sha256_Hex(bank));
}

// Damaged replies of the device: the verify still compares what the device holds, so a
// device that differs is never said to be equal and one that holds it is.
TEST_F(CliDeviceProgram, VerifyThroughDamagedReplies) {
    const QByteArray bank = Compiled_Bank();
    Make_Configuration("Other", {{"Device_Type_Type", "0"}, {"Port_0_DevID", "77"}});
    struct Case {
        const char* name;
        bootsim::FaultPlan faults;
    };
    const Case cases[] = {
        {"two bits flipped, checksum intact", Plan([](auto& p) { p.cancelFlips = {1}; })},
        {"a doubled character", Plan([](auto& p) { p.doubleChar[1] = 5; })},
        {"a character too few", Plan([](auto& p) { p.missingChar[1] = 5; })},
        {"bytes in front", Plan([](auto& p) { p.prefixReply[1] = "\r\nxx"; })},
        {"bytes after", Plan([](auto& p) { p.suffixReply[1] = "5A"; })},
        {"a repeated reply", Plan([](auto& p) { p.repeatReplyMs[1] = 100; })},
        {"a late reply", Plan([](auto& p) { p.lateMs[1] = 400; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = Device(bank, c.faults);
        const CliResult same = Run({"--verify", "Line 1", device->devicePath()}, 120000);
        EXPECT_EQ(same.code, 0) << same.err.toStdString() << same.out.toStdString();
        auto other = Device(bank, c.faults);
        const CliResult differs = Run({"--verify", "Other", other->devicePath()}, 120000);
        EXPECT_EQ(differs.code, 6) << differs.err.toStdString();
    }
}

// A series updated by the station, then verified: each device is compared with its own unit
// and named by it (0), its row carries the unit; a block changed afterwards differs from that
// unit (6); a device of no unit is compared with the configuration and said to be none. Only
// the configurator's own lines reach the terminal, never SerialFlasher's.
TEST_F(CliDeviceProgram, VerifyNamesTheUnitOfASeries) {
    Import("unit,Port_0_DevID\nS1,10\nS2,11\n");
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    for (int i = 0; i < 2; ++i) devices.push_back(Device(Random_Bytes(kBlockBytes, 70 + i)));
    const CliResult station =
        Run({"--station", "Line 1", devices[0]->devicePath(), devices[1]->devicePath()}, 240000);
    ASSERT_EQ(station.code, 0) << station.out.toStdString() << station.err.toStdString();

    for (const auto& device : devices) {
        const QString id = Held(*device).values.value("Port_0_DevID");
        const QString label = id == "10" ? "S1" : "S2";
        SCOPED_TRACE(label.toStdString());
        const CliResult verified = Run({"--verify", "Line 1", device->devicePath()}, 120000);
        EXPECT_EQ(verified.code, 0) << verified.out.toStdString() << verified.err.toStdString();
        EXPECT_EQ(Lines_Of(verified.out),
                  QStringList{QString("The device on %1 holds the configuration Line 1, unit %2 "
                                      "(Port_0_DevID = %3).")
                                  .arg(device->devicePath(), label, id)})
            << verified.out.toStdString();
        EXPECT_EQ(Own_Errors(verified.err), "");
        const HistoryRow row = History().back();
        EXPECT_EQ(row.operation, "verify");
        EXPECT_EQ(row.result, "passed");
        EXPECT_EQ(row.unit, label);
        EXPECT_EQ(row.values, "Port_0_DevID=" + id);
        const QString unitBank =
            Project_File(QString("units/000%1/bin/bank.bin").arg(id == "10" ? 1 : 2));
        EXPECT_EQ(row.bankSha256, Sha256_Hex(Read_File(unitBank)));
    }

    // Unit S1's block with another parameter: it differs from S1 in that parameter alone.
    Make_Configuration("Changed",
                       {{"Device_Type_Type", "0"}, {"Port_0_DevID", "10"}, {"Port_1_DevID", "7"}});
    ASSERT_EQ(Run({"--compile", "Changed"}).code, 0);
    const QByteArray changed = Read_File(Project_File("bin/bank.bin", "Changed"));
    auto& first = Held(*devices[0]).values.value("Port_0_DevID") == "10" ? devices[0] : devices[1];
    ASSERT_TRUE(first->writeMemory(bootsim::MemoryType::Program, kConfigurationAddress,
                                   changed + QByteArray(kBlockBytes - changed.size(), '\0')));
    const CliResult differs = Run({"--verify", "Line 1", first->devicePath()}, 120000);
    EXPECT_EQ(differs.code, 6) << differs.out.toStdString() << differs.err.toStdString();
    EXPECT_EQ(Lines_Of(differs.out),
              (QStringList{QString("The device on %1 does not hold the configuration Line 1, unit "
                                   "S1 (Port_0_DevID = 10). These parameters differ:")
                               .arg(first->devicePath()),
                           "\tUnit S1\tDevice", "Device ID (Port_1_DevID)\t6\t7"}))
        << differs.out.toStdString();
    EXPECT_EQ(Own_Errors(differs.err), "");
    EXPECT_EQ(History().back().unit, "S1");
    EXPECT_EQ(History().back().result, "differs");

    // The configuration's own values are no unit's.
    auto plain = Device(Compiled_Bank());
    const CliResult none = Run({"--verify", "Line 1", plain->devicePath()}, 120000);
    EXPECT_EQ(none.code, 0) << none.out.toStdString() << none.err.toStdString();
    EXPECT_EQ(
        Lines_Of(none.out),
        (QStringList{
            "No unit of the series holds Port_0_DevID = 5: the comparison is with "
            "the configuration's own values.",
            QString("The device on %1 holds the configuration Line 1.").arg(plain->devicePath())}));
    EXPECT_TRUE(History().back().unit.isEmpty());

    // A series file that cannot be read: refused before the device is read, no row.
    const size_t rows = History().size();
    Write_File(Project_File("series.xml"), "garbage");
    const CliResult damaged = Run({"--verify", "Line 1", plain->devicePath()});
    EXPECT_EQ(damaged.code, 5) << damaged.err.toStdString();
    EXPECT_TRUE(damaged.err.contains("series.xml")) << damaged.err.toStdString();
    EXPECT_EQ(History().size(), rows);
}

// --station on four devices: each port takes the next unit, the devices hold IDs 10 to 13,
// the record has one row per unit, and the series has no open unit afterwards.
TEST_F(CliDeviceProgram, StationOnFourDevices) {
    Import("unit,Port_0_DevID\nS1,10\nS2,11\nS3,12\nS4,13\n");
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    QStringList arguments = {"--station", "Line 1"};
    for (int i = 0; i < 4; ++i) {
        devices.push_back(Device(Random_Bytes(kBlockBytes, 40 + i)));
        arguments << devices.back()->devicePath();
    }
    QElapsedTimer clock;
    clock.start();
    const CliResult result = Run(arguments, 240000);
    ASSERT_EQ(result.code, 0) << result.out.toStdString() << result.err.toStdString();
    const QStringList lines = Lines_Of(result.out);
    ASSERT_EQ(lines.size(), 4) << result.out.toStdString();
    QSet<QString> expected;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DecodedImage held = Held(*devices[i]);
        ASSERT_TRUE(held.ok());
        EXPECT_EQ(held.values.value("Port_0_DevID"), QString::number(10 + i));
        EXPECT_EQ(held.values.value("Port_1_DevID"), "6");
        EXPECT_EQ(
            devices[i]->readMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmware.size()),
            firmware);
        expected << QString("PASS unit S%1 %2 Port_0_DevID=%3")
                        .arg(i + 1)
                        .arg(devices[i]->devicePath())
                        .arg(10 + i);
    }
    EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()), expected);

    const std::vector<HistoryRow> history = History();
    ASSERT_EQ(history.size(), 4u);
    QSet<QString> units;
    for (const HistoryRow& row : history) {
        EXPECT_EQ(row.operation, "update");
        EXPECT_EQ(row.exitCode, 0);
        EXPECT_EQ(row.firmwareSha256, Sha256_Hex(firmware));
        EXPECT_EQ(row.values, "Port_0_DevID=" + QString::number(9 + row.unit.mid(1).toInt()));
        units << row.unit;
    }
    EXPECT_EQ(units, QSet<QString>({"S1", "S2", "S3", "S4"}));
    // What each unit held before is kept beside the configuration and named by its row.
    for (const HistoryRow& row : history) {
        ASSERT_FALSE(row.backup.isEmpty()) << row.unit.toStdString();
        EXPECT_EQ(Read_File(Project_File(row.backup)).left(kBlockBytes).size(), kBlockBytes);
    }

    const CliResult listed = Run({"--list"});
    EXPECT_TRUE(listed.out.contains("Line 1\tWithout Ethernet Port\tseries: all 4 units passed"))
        << listed.out.toStdString();
    // No unit is left: nothing is written to a fifth device.
    auto fifth = Device(Random_Bytes(kBlockBytes, 50));
    const CliResult again = Run({"--station", "Line 1", fifth->devicePath()});
    EXPECT_EQ(again.code, 5);
    EXPECT_TRUE(again.out.startsWith("FAIL " + fifth->devicePath() + ": "))
        << again.out.toStdString();
    EXPECT_EQ(fifth->readMemory(bootsim::MemoryType::Program, kConfigurationAddress, kBlockBytes),
              Random_Bytes(kBlockBytes, 50));
    EXPECT_EQ(History().size(), 4u);
}

// Two station runs at once on one series never give one value to two units.
TEST_F(CliDeviceProgram, TwoStationsAtOnceShareNoUnit) {
    Import("unit,Port_0_DevID\nS1,10\nS2,11\nS3,12\nS4,13\n");
    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    for (int i = 0; i < 4; ++i) devices.push_back(Device());
    QProcess first;
    QProcess second;
    Start(first, {"--station", "Line 1", devices[0]->devicePath(), devices[1]->devicePath()});
    Start(second, {"--station", "Line 1", devices[2]->devicePath(), devices[3]->devicePath()});
    const CliResult one = Wait(first, 240000);
    const CliResult two = Wait(second, 240000);
    EXPECT_EQ(one.code, 0) << one.out.toStdString() << one.err.toStdString();
    EXPECT_EQ(two.code, 0) << two.out.toStdString() << two.err.toStdString();

    QSet<QString> ids;
    for (const auto& device : devices) {
        const DecodedImage held = Held(*device);
        ASSERT_TRUE(held.ok());
        ids << held.values.value("Port_0_DevID");
    }
    EXPECT_EQ(ids, QSet<QString>({"10", "11", "12", "13"}));
    QSet<QString> units;
    for (const HistoryRow& row : History()) units << row.unit;
    EXPECT_EQ(units, QSet<QString>({"S1", "S2", "S3", "S4"}));
    EXPECT_EQ(History().size(), 4u);
}

// --update: a failure keeps the unit's values for the retry and passes SerialFlasher's code
// on; the retry on a device gives that unit; without a series the configuration itself.
TEST_F(CliDeviceProgram, UpdateFailureKeepsTheUnitForTheRetry) {
    Import("unit,Port_0_DevID\nS1,10\nS2,11\n");
    const CliResult failed = Run({"--update", "Line 1", "/dev/no-such-port-52836"}, 120000);
    EXPECT_EQ(failed.code, 13) << failed.out.toStdString() << failed.err.toStdString();
    EXPECT_TRUE(failed.out.startsWith("FAIL unit S1 /dev/no-such-port-52836 Port_0_DevID=10: "))
        << failed.out.toStdString();
    EXPECT_TRUE(Run({"--list"}).out.contains("next unit S1"));

    auto device = Device();
    const CliResult passed =
        Run({"--update", "Line 1", device->devicePath(), "--configuration-only"}, 120000);
    EXPECT_EQ(passed.code, 0) << passed.out.toStdString() << passed.err.toStdString();
    EXPECT_EQ(Held(*device).values.value("Port_0_DevID"), "10");
    // Configuration only: the firmware section was left alone.
    EXPECT_NE(device->readMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmware.size()),
              firmware);
    EXPECT_TRUE(Run({"--list"}).out.contains("next unit S2"));

    Make_Configuration("Plain", {{"Device_Type_Type", "0"}, {"Port_0_DevID", "42"}});
    auto plain = Device();
    const CliResult single = Run({"--update", "Plain", plain->devicePath(), "--no-backup"}, 120000);
    EXPECT_EQ(single.code, 0) << single.out.toStdString() << single.err.toStdString();
    EXPECT_EQ(Lines_Of(single.out), QStringList{"PASS " + plain->devicePath()});
    EXPECT_EQ(Held(*plain).values.value("Port_0_DevID"), "42");
    ASSERT_EQ(History("Plain").size(), 1u);
    EXPECT_TRUE(History("Plain")[0].backup.isEmpty());
    EXPECT_TRUE(History("Plain")[0].unit.isEmpty());
}

// A configuration with the Ethernet port is refused at once on a serial port.
TEST_F(CliDeviceProgram, EthernetConfigurationIsRefused) {
    Make_Configuration("Net", {{"Device_Type_Type", "1"}});
    for (const QStringList& arguments : {QStringList{"--verify", "Net", "/dev/null"},
                                         QStringList{"--update", "Net", "/dev/null"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliResult result = Run(arguments);
        EXPECT_EQ(result.code, 5) << result.out.toStdString() << result.err.toStdString();
    }
    EXPECT_TRUE(History("Net").empty());
}

// Without SerialFlasher in the program folder nothing is claimed and the run says why, with
// its own code.
TEST_F(CliDeviceProgram, WithoutSerialFlasher) {
    ASSERT_TRUE(QFile::remove(dir.file("SerialFlasher")));
    Import("unit,Port_0_DevID\nS1,10\n");
    const CliResult verify = Run({"--verify", "Line 1", "/dev/null"});
    EXPECT_EQ(verify.code, 7) << verify.err.toStdString();
    EXPECT_TRUE(verify.err.contains("SerialFlasher")) << verify.err.toStdString();
    const CliResult update = Run({"--update", "Line 1", "/dev/null"});
    EXPECT_EQ(update.code, 7) << update.out.toStdString();
    EXPECT_TRUE(update.out.contains("SerialFlasher")) << update.out.toStdString();
    EXPECT_TRUE(Run({"--list"}).out.contains("next unit S1"));
}

// Asked to end from outside while it runs, the station ends its SerialFlasher, writes the
// row and keeps the unit open: nothing is lost and nothing spent.
TEST_F(CliDeviceProgram, StopFromOutsideEndsInOrder) {
    Import("unit,Port_0_DevID\nS1,10\n");
    auto slow = Device(QByteArray(), Plan([](auto& p) {
                           for (int frame = 1; frame < 400; ++frame) p.lateMs[frame] = 300;
                       }));
    QProcess station;
    Start(station, {"--station", "Line 1", slow->devicePath()});
    ASSERT_TRUE(station.waitForStarted(5000));
    QThread::msleep(3000);
    ASSERT_EQ(station.state(), QProcess::Running);
    station.terminate();
    const CliResult result = Wait(station, 30000);
    EXPECT_TRUE(result.code == 11 || result.code == 17) << result.code << result.out.toStdString();
    EXPECT_TRUE(result.out.startsWith("FAIL unit S1 ")) << result.out.toStdString();
    const std::vector<HistoryRow> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].unit, "S1");
    EXPECT_NE(history[0].exitCode, 0);
    EXPECT_TRUE(Run({"--list"}).out.contains("next unit S1"));
}

// A damaged series file is refused before anything is written to a device.
TEST_F(CliDeviceProgram, DamagedSeriesFileIsRefused) {
    Import("unit,Port_0_DevID\nS1,10\n");
    const QByteArray stored = Read_File(Project_File("series.xml"));
    auto device = Device(Random_Bytes(kBlockBytes, 60));
    const QByteArray cases[] = {stored.left(stored.size() / 2), "garbage" + stored, QByteArray()};
    for (const QByteArray& damaged : cases) {
        Write_File(Project_File("series.xml"), damaged);
        const CliResult result = Run({"--station", "Line 1", device->devicePath()});
        EXPECT_EQ(result.code, 5) << result.out.toStdString();
        EXPECT_TRUE(result.out.startsWith("FAIL " + device->devicePath() + ": "))
            << result.out.toStdString();
        EXPECT_EQ(
            device->readMemory(bootsim::MemoryType::Program, kConfigurationAddress, kBlockBytes),
            Random_Bytes(kBlockBytes, 60));
    }
    EXPECT_TRUE(History().empty());
}

// Output into a pipe whose reader has gone does not end a running update: the device gets
// its unit, the record its row, and the code is the update's.
TEST_F(CliDeviceProgram, ReaderOfTheOutputGoneEarly) {
    Import("unit,Port_0_DevID\nS1,10\n");
    auto device = Device();
    QProcess shell;
    shell.setProcessEnvironment(Headless_Environment());
    shell.start("bash", {"-c", "\"$0\" --update 'Line 1' \"$1\" | true; echo \"${PIPESTATUS[0]}\"",
                         dir.file("configurator"), device->devicePath()});
    const CliResult result = Wait(shell, 120000);
    EXPECT_EQ(result.out.trimmed(), "0") << result.err.toStdString();
    EXPECT_EQ(Held(*device).values.value("Port_0_DevID"), "10");
    ASSERT_EQ(History().size(), 1u);
    EXPECT_EQ(History()[0].exitCode, 0);
}

// Eight ports in one run against units paced like a 115200-baud line take at most 1.05 times
// one unit's time: the slots run side by side in one event loop.
TEST_F(CliDeviceProgram, EightPortsTakeTheTimeOfOne) {
    firmware = Random_Bytes(16 * 1024, 21);
    Write_File(dir.file("MASTER/rud52836.sim"), firmware);
    QByteArray list = "unit,Port_0_DevID\n";
    for (int i = 1; i <= 9; ++i)
        list += "U" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
    Import(list);
    bootsim::ServerOptions paced;
    paced.baud = 115200;
    const auto Paced_Device = [&paced] {
        auto device = std::make_unique<bootsim::BootSimServer>(paced);
        EXPECT_TRUE(device->start());
        return device;
    };

    auto first = Paced_Device();
    QElapsedTimer clock;
    clock.start();
    const CliResult single = Run({"--station", "Line 1", first->devicePath()}, 240000);
    const qint64 one = clock.elapsed();
    ASSERT_EQ(single.code, 0) << single.out.toStdString();

    std::vector<std::unique_ptr<bootsim::BootSimServer>> devices;
    QStringList arguments = {"--station", "Line 1"};
    for (int i = 0; i < 8; ++i) {
        devices.push_back(Paced_Device());
        arguments << devices.back()->devicePath();
    }
    clock.restart();
    const CliResult all = Run(arguments, 240000);
    const qint64 eight = clock.elapsed();
    ASSERT_EQ(all.code, 0) << all.out.toStdString();
    EXPECT_EQ(Lines_Of(all.out).filter(QRegularExpression("^PASS unit U[2-9] ")).size(), 8);
    std::printf("one unit %lld ms, eight at once %lld ms (%.3f)\n", static_cast<long long>(one),
                static_cast<long long>(eight), double(eight) / double(one));
    EXPECT_LE(double(eight), 1.05 * double(one));
}

// A record that cannot be written is said, and a run that was otherwise done does not end
// with 0: the user learns that the row is missing.
TEST_F(CliDeviceProgram, RecordThatCannotBeWritten) {
    const QByteArray bank = Compiled_Bank();
    ASSERT_TRUE(QDir().mkpath(Project_File("history.csv")));
    auto device = Device(bank);
    const CliResult verify = Run({"--verify", "Line 1", device->devicePath()});
    EXPECT_EQ(verify.code, 4) << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains("holds the configuration Line 1"));
    EXPECT_TRUE(verify.err.contains("The record could not be written")) << verify.err.toStdString();

    const CliResult update = Run({"--update", "Line 1", device->devicePath()}, 120000);
    EXPECT_EQ(update.code, 4) << update.out.toStdString() << update.err.toStdString();
    EXPECT_TRUE(update.out.startsWith("PASS ")) << update.out.toStdString();
    EXPECT_TRUE(update.err.contains("history.csv")) << update.err.toStdString();
}
