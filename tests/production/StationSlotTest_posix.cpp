#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>

#include "BootSimServer.h"
#include "StationFixture.h"
#include "production/SeriesStore.h"
#include "production/StationReasons.h"
#include "production/StationTexts.h"
#include "production/UnitImages.h"
#include "update/PortProblem.h"
#include "update/ProgramStart.h"

namespace {

constexpr int kScriptLimitMs = 20000;
constexpr int kRunLimitMs = 120000;

struct StationSlotTest : StationFixture {
    // Starts `slot` and waits for its end; the run's one result.
    SlotResult Run(StationSlot& slot, const StationOptions& options = {}) {
        SlotWatch watch(slot);
        const OpResult started = slot.Start(options);
        EXPECT_TRUE(started.ok()) << Result_Text(state, started).toStdString();
        if (!started.ok()) return {};
        EXPECT_TRUE(Wait_Until([&] { return !watch.results.empty(); }, kRunLimitMs));
        EXPECT_EQ(watch.results.size(), 1u);
        return watch.results.empty() ? SlotResult() : watch.results.front();
    }
    QStringList Arguments() const {
        QStringList lines = QString::fromLocal8Bit(Read_File(dir.file("args.txt"))).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    void Make_Series(int units, int start) {
        const Series series = Series::Counted({{"Port_0_DevID", start, 1}}, units);
        ASSERT_TRUE(Save_Series(state.ProjectDir, series).ok());
    }
    Series Stored_Series() const {
        Series series;
        EXPECT_TRUE(Load_Series(state.ProjectDir, series).ok());
        return series;
    }
};

struct StationSlotProgram : StationSlotTest {};

QString Expected_Reason(const AppState& state, std::optional<int> code, const QString& port) {
    return Result_Text(state, Run_Failure({code, false, 0, false}, port, Port_Facts(port)));
}

}  // namespace

// Every way SerialFlasher can end: only 0 passes; each other end gives its reason in the
// interface language and its own record row with the code.
TEST_F(StationSlotTest, EachExitCodeGivesItsResultAndRow) {
    const QString port = dir.file("tty-here");  // a port that is there: 3 means no answer
    Write_File(port, "");
    struct Case {
        QByteArray script;
        std::optional<int> code;
    };
    const Case cases[] = {
        {"echo 'INIT : OK'\nexit 0\n", 0},
        {"exit 1\n", 1},
        {"exit 3\n", 3},
        {"exit 4\n", 4},
        {"exit 5\n", 5},
        {"exit 6\n", 6},
        {"exit 7\n", 7},
        {"exit 8\n", 8},
        {"exit 9\n", 9},
        {"exit 42\n", 42},
        {"kill -KILL $$\n", std::nullopt},
    };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        Use_Script_Flasher(c.script);
        StationSlot slot(state, port, "A1");
        const SlotResult result = Run(slot);
        ++rows;
        EXPECT_EQ(result.passed, c.code == 0);
        EXPECT_EQ(result.exitCode, c.code);
        EXPECT_EQ(result.reason, c.code == 0 ? QString() : Expected_Reason(state, c.code, port));
        EXPECT_EQ(slot.Phase(), c.code == 0 ? SlotPhase::Passed : SlotPhase::Failed);
        const std::vector<HistoryRow> history = History();
        ASSERT_EQ(int(history.size()), rows);
        EXPECT_EQ(history.back().exitCode, c.code);
        EXPECT_EQ(history.back().result, c.code == 0 ? "PASS" : result.reason);
        EXPECT_EQ(history.back().port, port);
        EXPECT_EQ(history.back().adapterSerial, "A1");
        EXPECT_EQ(history.back().operation, "update");
    }
}

// SerialFlasher's words for each choice of the station, its files, unattended without a
// window, and the backup only where a configuration is written.
TEST_F(StationSlotTest, ArgumentsFollowTheOptions) {
    Use_Script_Flasher("exit 0\n");
    const QString firmwareFile = dir.file("MASTER/rud52836.sim");
    const QString bank = QDir(state.ProjectDir).filePath("bin/bank.bin");
    struct Case {
        StationOptions options;
        QStringList words;
        bool backup;
    };
    const Case cases[] = {
        {{kFirmwareAndConfiguration, true, true}, {"FW", "FR", "PW", "PR"}, true},
        {{kFirmwareAndConfiguration, false, false}, {"FW", "NO", "PW", "NO"}, false},
        {{kFirmwareOnly, true, true}, {"FW", "FR", "NO", "NO"}, false},
        {{kConfigurationOnly, false, true}, {"NO", "NO", "PW", "NO"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        StationSlot slot(state, "ttyUSB3", "");
        const SlotResult result = Run(slot, c.options);
        EXPECT_TRUE(result.passed) << result.reason.toStdString();
        const QStringList arguments = Arguments();
        ASSERT_GE(arguments.size(), 9);
        const QStringList expected =
            QStringList{"/dev/ttyUSB3"} + c.words + QStringList{firmwareFile, bank};
        EXPECT_EQ(arguments.mid(0, 7), expected);
        EXPECT_EQ(arguments.mid(7, 2), (QStringList{"--close-when-done", "--no-window"}));
        if (c.backup) {
            ASSERT_EQ(arguments.size(), 11);
            EXPECT_EQ(arguments[9], "--backup");
            EXPECT_TRUE(arguments[10].startsWith(QDir(state.ProjectDir).filePath("backups/")));
            EXPECT_TRUE(arguments[10].endsWith("_ttyUSB3.bin"));
            EXPECT_TRUE(QFileInfo(QFileInfo(arguments[10]).path()).isDir());
        } else {
            EXPECT_EQ(arguments.size(), 9);
        }
        EXPECT_TRUE(QFileInfo(bank).isFile());
        // The record hashes only what was written.
        const HistoryRow row = History().back();
        EXPECT_EQ(row.firmwareSha256.isEmpty(), c.options.optionIndex == kConfigurationOnly);
        EXPECT_EQ(row.bankSha256.isEmpty(), c.options.optionIndex == kFirmwareOnly);
        EXPECT_EQ(row.options, c.words.join(' ') + (c.backup ? " backup" : ""));
    }
}

// Output in pieces, damaged lines among good ones, a CR before the line end, a last line
// without one: the slot moves only on whole good lines. A read of the configuration before
// it is written is the backup being kept.
TEST_F(StationSlotTest, FollowsOutputLinesInPieces) {
    Use_Script_Flasher(
        "printf 'INIT : Waiting...\\nINIT : O'\nsleep 0.2\nprintf 'K\\n'\n"
        "printf 'PROGRESS FIRM'\nsleep 0.2\nprintf 'WARE WRITE 40\\n'\n"
        "printf 'xPROGRESS FIRMWARE WRITE 99\\nPROGRESS FIRMWARE WRITE 101\\n'\n"
        "printf 'PROGRESS FIRMWARE WRITE 100\\r\\nPROGRESS FIRMWARE READ 100\\n'\n"
        "printf 'PROGRESS PROJECT READ 50\\n'\n"
        "printf 'PROGRESS PROJECT WRITE 100\\nPROGRESS PROJECT WRITE 100\\n'\n"
        "printf 'PROJECT : Read in Progress...\\nPROGRESS PROJECT READ 100'\nexit 0\n");
    StationSlot slot(state, "ttyUSB0", "");
    SlotWatch watch(slot);
    const SlotResult result = Run(slot);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(watch.progress, (std::vector<int>{40, 100, 100, 50, 100, 100, 100}));
    const std::vector<SlotPhase> phases = {SlotPhase::Preparing,
                                           SlotPhase::Connecting,
                                           SlotPhase::WritingFirmware,
                                           SlotPhase::ReadingFirmware,
                                           SlotPhase::SavingBackup,
                                           SlotPhase::WritingConfiguration,
                                           SlotPhase::ReadingConfiguration,
                                           SlotPhase::Passed};
    EXPECT_EQ(watch.phases, phases);
}

// The backup SerialFlasher says it kept is named in the result and the record, relative to
// the configuration; an erased unit keeps none.
TEST_F(StationSlotTest, BackupNamedByTheFlasher) {
    Use_Script_Flasher(
        "while [ \"$1\" != --backup ]; do shift; done\n"
        "printf \"held $$\" > \"$2\"\necho \"BACKUP SAVED $2\"\nexit 0\n");
    StationSlot saving(state, "ttyUSB0", "");
    const SlotResult saved = Run(saving);
    EXPECT_TRUE(saved.passed);
    EXPECT_TRUE(saved.backupFile.startsWith("backups/")) << saved.backupFile.toStdString();
    const QByteArray held = Read_File(Project_File(saved.backupFile));
    EXPECT_TRUE(held.startsWith("held "));
    EXPECT_EQ(History().back().backup, saved.backupFile);

    // A second run on the port within the same second keeps the first one's backup.
    StationSlot again(state, "ttyUSB0", "");
    const SlotResult second = Run(again);
    EXPECT_NE(second.backupFile, saved.backupFile);
    EXPECT_EQ(Read_File(Project_File(saved.backupFile)), held);
    EXPECT_TRUE(Read_File(Project_File(second.backupFile)).startsWith("held "));

    // A line naming another file, or the asked file that is not there, keeps nothing.
    const QString other = Write_File(dir.file("other.bin"), "x");
    for (const QByteArray& line : {"BACKUP SAVED " + other.toLocal8Bit(),
                                   QByteArray("BACKUP SAVED $2x"), QByteArray("BACKUP SAVED $2")}) {
        SCOPED_TRACE(line.toStdString());
        Use_Script_Flasher("while [ \"$1\" != --backup ]; do shift; done\necho \"" + line +
                           "\"\nexit 0\n");
        StationSlot wrong(state, "ttyUSB0", "");
        EXPECT_EQ(Run(wrong).backupFile, "");
        EXPECT_EQ(History().back().backup, "");
    }

    Use_Script_Flasher("echo 'BACKUP ERASED'\nexit 0\n");
    StationSlot erased(state, "ttyUSB0", "");
    const SlotResult none = Run(erased);
    EXPECT_TRUE(none.passed);
    EXPECT_EQ(none.backupFile, "");
    EXPECT_EQ(History().back().backup, "");
}

// A run is bounded by the clock; Stop ends it; both fail and are recorded. A write the stop
// interrupts is said to be partial.
TEST_F(StationSlotTest, TimeLimitAndStopEndTheRun) {
    Use_Script_Flasher("exec sleep 30\n");
    {
        StationSlot slot(state, "ttyUSB0", "");
        slot.Set_Time_Limit_Ms(800);
        QElapsedTimer clock;
        clock.start();
        const SlotResult result = Run(slot);
        EXPECT_LT(clock.elapsed(), 8000);
        EXPECT_FALSE(result.passed);
        EXPECT_EQ(result.reason, "No answer in time: SerialFlasher was ended after 1 s.");
    }
    {
        // Ended for its time during a write: the partial write is said as well.
        Use_Script_Flasher("trap 'exit 7' TERM\nwhile :; do sleep 0.05; done\n");
        StationSlot slot(state, "ttyUSB0", "");
        slot.Set_Time_Limit_Ms(800);
        const SlotResult result = Run(slot);
        EXPECT_EQ(result.reason,
                  "No answer in time: SerialFlasher was ended after 1 s.\n" + state.text(1038));
    }
    struct Case {
        QByteArray onTerm;
        int slot;
    };
    for (const Case& c : {Case{"exit 7", 1038}, Case{"exit 1", kSlotRunStopped},
                          Case{"kill -KILL $$", kSlotRunStopped}}) {
        SCOPED_TRACE(c.onTerm.toStdString());
        Use_Script_Flasher("trap '" + c.onTerm +
                           "' TERM\necho 'INIT : OK'\n"
                           "while :; do sleep 0.05; done\n");
        StationSlot slot(state, "ttyUSB0", "");
        SlotWatch watch(slot);
        ASSERT_TRUE(slot.Start({}).ok());
        ASSERT_TRUE(Wait_Until([&] { return QFileInfo::exists(dir.file("args.txt")); }, 5000));
        QThread::msleep(200);
        slot.Stop();
        ASSERT_TRUE(Wait_Until([&] { return !watch.results.empty(); }, kScriptLimitMs));
        EXPECT_FALSE(watch.results[0].passed);
        EXPECT_EQ(watch.results[0].reason, state.text(c.slot));
        EXPECT_FALSE(slot.Running());
        QFile::remove(dir.file("args.txt"));
    }
    EXPECT_EQ(History().size(), 5u);
}

// A SerialFlasher that is not there or cannot run: refused at once, nothing recorded.
TEST_F(StationSlotTest, FlasherThatCannotStart) {
    StationSlot missing(state, "ttyUSB0", "");
    SlotWatch watch(missing);
    OpResult started = missing.Start({});
    EXPECT_EQ(started.Message_Slot(), kSlotProgramMissing);
    Write_File(dir.file("SerialFlasher"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(dir.file("SerialFlasher"), QFileDevice::ReadOwner);
    started = missing.Start({});
    EXPECT_EQ(started.Message_Slot(), kSlotProgramNotExecutable);
    // Executable but not a program the system can start.
    Write_File(dir.file("SerialFlasher"), QByteArray(64, '\x7f'));
    QFile::setPermissions(dir.file("SerialFlasher"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    started = missing.Start({});
    EXPECT_FALSE(started.ok());
    EXPECT_FALSE(missing.Running());
    EXPECT_TRUE(watch.results.empty());
    EXPECT_FALSE(QFileInfo::exists(Project_File("history.csv")));
}

// A record that cannot be appended is said in the result; the device's verdict stands.
TEST_F(StationSlotTest, RecordThatCannotBeWrittenIsSaid) {
    Use_Script_Flasher("exit 0\n");
    const QString record = Project_File("history.csv");
    for (bool fifo : {false, true}) {
        SCOPED_TRACE(fifo);
        QDir(record).removeRecursively();
        QFile::remove(record);
        if (fifo) {
            ASSERT_EQ(mkfifo(record.toLocal8Bit().constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QDir().mkpath(record));
        }
        StationSlot slot(state, "ttyUSB0", "");
        const SlotResult result = Run(slot);
        EXPECT_TRUE(result.passed);
        EXPECT_TRUE(result.reason.startsWith("The record could not be written: "))
            << result.reason.toStdString();
    }
}

TEST_F(StationSlotTest, EthernetConfigurationIsRefused) {
    Use_Script_Flasher("exit 0\n");
    Write_Configuration({{"Device_Type_Type", "1"}});
    StationSlot slot(state, "ttyUSB0", "");
    EXPECT_EQ(slot.Start({}).Message_Slot(), kSlotEthernetOneAtATime);
    EXPECT_FALSE(QFileInfo::exists(dir.file("args.txt")));
}

// With a series, each start takes the next open unit and compiles its own images; a pass
// spends the unit, a failure leaves it open for the retry.
TEST_F(StationSlotTest, SeriesUnitsAreTakenAndGivenBack) {
    Make_Series(2, 10);
    Use_Script_Flasher("exit 0\n");
    StationSlot slot(state, "ttyUSB0", "");
    SlotWatch watch(slot);
    SlotResult result = Run(slot);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.unitIndex, 0);
    EXPECT_EQ(Arguments().value(6),
              QDir(Unit_Folder(state.ProjectDir, 0)).filePath("bin/bank.bin"));
    EXPECT_TRUE(Stored_Series().Unit(0).passed);
    EXPECT_EQ(History().back().values, "Port_0_DevID=10");
    EXPECT_EQ(History().back().unit, result.unitLabel);
    EXPECT_EQ(
        History().back().bankSha256,
        Sha256_Hex(Read_File(QDir(Unit_Folder(state.ProjectDir, 0)).filePath("bin/bank.bin"))));

    Use_Script_Flasher("exit 5\n");
    result = Run(slot);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.unitIndex, 1);
    EXPECT_FALSE(Stored_Series().Unit(1).passed);
    // The retry takes the same unit with its values.
    Use_Script_Flasher("exit 0\n");
    result = Run(slot);
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.unitIndex, 1);
    EXPECT_EQ(History().back().values, "Port_0_DevID=11");
    // Nothing is left: refused at once, nothing claimed.
    EXPECT_EQ(slot.Start({}).Message_Slot(), kSlotNoUnitLeft);
    EXPECT_EQ(watch.units, (std::vector<int>{0, 1, 1}));
}

// Two slots running at once never take the same unit; a slot that cannot start gives its
// unit back.
TEST_F(StationSlotTest, SlotsAtOnceTakeDifferentUnits) {
    Make_Series(3, 20);
    Use_Script_Flasher("sleep 0.5\nexit 0\n");
    StationSlot first(state, "ttyUSB0", "");
    StationSlot second(state, "ttyUSB1", "");
    SlotWatch one(first), two(second);
    ASSERT_TRUE(first.Start({}).ok());
    ASSERT_TRUE(second.Start({}).ok());
    ASSERT_TRUE(
        Wait_Until([&] { return !one.results.empty() && !two.results.empty(); }, kScriptLimitMs));
    EXPECT_EQ(one.units, std::vector<int>{0});
    EXPECT_EQ(two.units, std::vector<int>{1});
    QFile::remove(dir.file("SerialFlasher"));
    Write_File(dir.file("SerialFlasher"), QByteArray(64, '\x7f'));
    QFile::setPermissions(dir.file("SerialFlasher"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(first.Start({}).ok());
    const Series series = Stored_Series();
    EXPECT_TRUE(series.Unit(0).passed);
    EXPECT_TRUE(series.Unit(1).passed);
    EXPECT_EQ(series.Next_Unit(), 2);
}

// The real SerialFlasher against the simulator: the unit's block decodes to its values, the
// firmware is in place, the record holds both files' hashes and what the unit held before.
TEST_F(StationSlotProgram, PassesAndTheDeviceHoldsTheUnit) {
    Use_Real_Flasher();
    Make_Series(2, 10);
    bootsim::BootSimServer device;
    ASSERT_TRUE(device.start());
    const QByteArray before = Random_Bytes(128, 3);
    ASSERT_TRUE(device.writeMemory(bootsim::MemoryType::Program, kConfigurationAddress, before));

    StationSlot slot(state, device.devicePath(), "A7");
    SlotWatch watch(slot);
    const SlotResult result = Run(slot);
    ASSERT_TRUE(result.passed) << result.reason.toStdString();
    EXPECT_EQ(result.exitCode, 0);
    for (SlotPhase phase : {SlotPhase::WritingFirmware, SlotPhase::ReadingFirmware,
                            SlotPhase::WritingConfiguration, SlotPhase::ReadingConfiguration}) {
        EXPECT_TRUE(watch.Has(phase)) << int(phase);
    }
    ASSERT_FALSE(watch.progress.empty());
    EXPECT_EQ(watch.progress.back(), 100);

    const QByteArray bank =
        Read_File(QDir(Unit_Folder(state.ProjectDir, 0)).filePath("bin/bank.bin"));
    const DecodedImage decoded = Decode_Compact_Image(
        device.readMemory(bootsim::MemoryType::Program, kConfigurationAddress, 128));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.values.value("Port_0_DevID"), "10");
    EXPECT_EQ(decoded.values.value("Port_1_DevID"), "6");
    EXPECT_EQ(device.readMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmware.size()),
              firmware);

    const HistoryRow row = History().back();
    EXPECT_EQ(row.firmwareSha256, Sha256_Hex(firmware));
    EXPECT_EQ(row.bankSha256, Sha256_Hex(bank));
    EXPECT_EQ(row.unit, result.unitLabel);
    EXPECT_EQ(row.exitCode, 0);
    EXPECT_EQ(row.adapterSerial, "A7");
    EXPECT_TRUE(Stored_Series().Unit(0).passed);
    ASSERT_FALSE(result.backupFile.isEmpty());
    EXPECT_EQ(Read_File(Project_File(result.backupFile)).left(before.size()), before);
    EXPECT_EQ(row.backup, result.backupFile);
}

// A device that never answers: FAIL with SerialFlasher's 3, "not found", and the unit keeps
// its values for the retry.
TEST_F(StationSlotProgram, SilentDeviceFailsAndTheUnitStaysOpen) {
    Use_Real_Flasher();
    Make_Series(1, 10);
    bootsim::ServerOptions options;
    options.faults.stopAfter = 0;
    bootsim::BootSimServer device(options);
    ASSERT_TRUE(device.start());
    StationSlot slot(state, device.devicePath(), "");
    const SlotResult result = Run(slot);
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.reason, "Device Not Found!");
    EXPECT_FALSE(Stored_Series().Unit(0).passed);
    EXPECT_EQ(Stored_Series().Next_Unit(), 0);
    EXPECT_EQ(History().back().exitCode, 3);
}

// Stopped in the middle of the firmware write: SerialFlasher ends with 7, the slot says the
// unit is partly written, and the unit stays open.
TEST_F(StationSlotProgram, StopDuringTheWrite) {
    Use_Real_Flasher();
    firmwareBytes = 64 * 1024;
    firmware = Random_Bytes(firmwareBytes, 9);
    Write_File(dir.file("MASTER/rud52836.sim"), firmware);
    bootsim::ServerOptions options;
    options.baud = 115200;
    bootsim::BootSimServer device(options);
    ASSERT_TRUE(device.start());
    StationSlot slot(state, device.devicePath(), "");
    SlotWatch watch(slot);
    ASSERT_TRUE(slot.Start({}).ok());
    ASSERT_TRUE(Wait_Until([&] { return !watch.progress.empty(); }, kRunLimitMs));
    EXPECT_TRUE(slot.Running());
    slot.Stop();
    ASSERT_TRUE(Wait_Until([&] { return !watch.results.empty(); }, kRunLimitMs));
    EXPECT_FALSE(watch.results[0].passed);
    EXPECT_EQ(watch.results[0].exitCode, 7);
    EXPECT_EQ(watch.results[0].reason, state.text(1038));
}
