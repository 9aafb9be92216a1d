// "--json", "--log FILE" and the summary line, with the whole program against bootsim.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "BootProtocol.h"
#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "StatusRows.h"
#include "Usage.h"
#include "common/HistoryFile.h"
#include "support/FifoFiles.h"
#include "support/TestFiles.h"

namespace {

constexpr uint32_t kProjectAddress = 0x24000;
constexpr int kRunTimeoutMs = 120000;

const QByteArray kCompactA = QByteArray::fromHex("04000000 03 01 05 00 07 02 01 0000 0000 01 00");
const QByteArray kBlockA = kCompactA + QByteArray(kBlockSize - kCompactA.size(), '\0');

// Reads come in whole blocks.
qint64 Blocks_Of(qint64 bytes) { return (bytes + kBlockSize - 1) / kBlockSize * kBlockSize; }

QString Hex_Sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Every line of standard output as a JSON object; a line that is not one fails the test.
std::vector<QJsonObject> Events_Of(const QStringList& lines, const std::string& name) {
    std::vector<QJsonObject> events;
    for (const QString& line : lines) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << name << ": " << line.toStdString();
        EXPECT_TRUE(document.isObject()) << name << ": " << line.toStdString();
        EXPECT_TRUE(document.object()["event"].isString()) << name << ": " << line.toStdString();
        events.push_back(document.object());
    }
    return events;
}

std::vector<QJsonObject> Of_Kind(const std::vector<QJsonObject>& events, const char* kind) {
    std::vector<QJsonObject> chosen;
    for (const QJsonObject& event : events) {
        if (event["event"].toString() == kind) chosen.push_back(event);
    }
    return chosen;
}

struct Expected {
    const char* mode;
    bool firmware;  // the start names a firmware file
    bool project;   // and a project file
    int exitCode;
    qint64 bytesWritten;
    qint64 bytesRead;
    std::optional<QByteArray> written;  // what sha256_written is of
    std::optional<QByteArray> read;     // what sha256_read is of
};

// Checks every event of a run that ran the sequence against what it did.
void Check_Events(const std::vector<QJsonObject>& events, const QString& port,
                  const Expected& expected, const std::string& name) {
    ASSERT_GE(events.size(), 2u) << name;
    const QJsonObject& start = events.front();
    EXPECT_EQ(start["event"].toString(), "start") << name;
    EXPECT_EQ(start["port"].toString(), port) << name;
    EXPECT_EQ(start["mode"].toString(), expected.mode) << name;
    EXPECT_EQ(start["firmware"].isString(), expected.firmware) << name;
    EXPECT_EQ(start["firmware"].isNull(), !expected.firmware) << name;
    EXPECT_EQ(start["project"].isString(), expected.project) << name;
    EXPECT_EQ(start["project"].isNull(), !expected.project) << name;
    EXPECT_EQ(start["version"].toString(), Program_Version()) << name;
    const QDateTime time = QDateTime::fromString(start["time"].toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(time.isValid()) << name;
    EXPECT_LT(std::abs(time.secsTo(QDateTime::currentDateTime())), 300) << name;

    // Phases: each row's text as the row shows it, and its code.
    const std::map<QString, StatusRow> rows = {{"INIT", StatusRow::Init},
                                               {"FIRMWARE", StatusRow::Firmware},
                                               {"PROJECT", StatusRow::Project}};
    for (const QJsonObject& phase : Of_Kind(events, "phase")) {
        const auto row = rows.find(phase["row"].toString());
        ASSERT_NE(row, rows.end()) << name;
        ASSERT_TRUE(phase["code"].isDouble()) << name;
        EXPECT_EQ(phase["status"].toString(), Status_Look(row->second, phase["code"].toInt()).text)
            << name;
    }
    // Progress: known rows and directions, whole percentages rising within a transfer.
    QString transfer;
    int last = -1;
    for (const QJsonObject& progress : Of_Kind(events, "progress")) {
        EXPECT_TRUE(progress["row"].toString() == "FIRMWARE" ||
                    progress["row"].toString() == "PROJECT")
            << name;
        EXPECT_TRUE(progress["direction"].toString() == "WRITE" ||
                    progress["direction"].toString() == "READ")
            << name;
        const int percent = progress["percent"].toInt(-1);
        EXPECT_GE(percent, 0) << name;
        EXPECT_LE(percent, 100) << name;
        const QString now = progress["row"].toString() + progress["direction"].toString();
        if (now != transfer) {
            if (!transfer.isEmpty()) {
                EXPECT_EQ(last, 100) << name << " " << transfer.toStdString();
            }
            transfer = now;
            last = -1;
        }
        EXPECT_GT(percent, last) << name;
        last = percent;
    }
    if (!transfer.isEmpty() && expected.exitCode == kExitOk) {
        EXPECT_EQ(last, 100) << name;
    }

    const QJsonObject& result = events.back();
    EXPECT_EQ(result["event"].toString(), "result") << name;
    EXPECT_EQ(result["exit_code"].toInt(-1), expected.exitCode) << name;
    EXPECT_EQ(result["ok"].toBool(), expected.exitCode == kExitOk) << name;
    EXPECT_TRUE(result["ok"].isBool()) << name;
    EXPECT_EQ(result["bytes_written"].toInteger(-1), expected.bytesWritten) << name;
    EXPECT_EQ(result["bytes_read"].toInteger(-1), expected.bytesRead) << name;
    EXPECT_TRUE(result["seconds"].isDouble()) << name;
    EXPECT_GT(result["seconds"].toDouble(), 0) << name;
    if (expected.written) {
        EXPECT_EQ(result["sha256_written"].toString(), Hex_Sha256(*expected.written)) << name;
    } else {
        EXPECT_TRUE(result["sha256_written"].isNull()) << name;
    }
    if (expected.read) {
        EXPECT_EQ(result["sha256_read"].toString(), Hex_Sha256(*expected.read)) << name;
    } else {
        EXPECT_TRUE(result["sha256_read"].isNull()) << name;
    }
    EXPECT_TRUE(result["message"].isString()) << name;
    EXPECT_FALSE(result["message"].toString().isEmpty()) << name;
    EXPECT_EQ(Of_Kind(events, "start").size(), 1u) << name;
    EXPECT_EQ(Of_Kind(events, "result").size(), 1u) << name;
}

struct JsonWholeProgram : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        firmware = Write_File(dir.filePath("rud52836.sim"), firmwareBytes);
        project = Write_File(dir.filePath("bank.bin"), projectBytes);
    }
    QTemporaryDir dir;
    const QByteArray firmwareBytes = Random_Bytes(3 * kBlockSize + 5, 31);
    const QByteArray projectBytes = Random_Bytes(17, 32);
    QString firmware;
    QString project;
};

}  // namespace

// A whole update with its backup and its record: the events say what happened, in order;
// standard output holds nothing else, and the human lines are on standard error.
TEST_F(JsonWholeProgram, UpdateWithBackupAndRecord) {
    bootsim::BootSimServer device;
    ASSERT_TRUE(device.start());
    ASSERT_TRUE(device.writeMemory(bootsim::MemoryType::Program, kProjectAddress, kBlockA));
    const QString backup = dir.filePath("backup.bin");
    const QString log = dir.filePath("history.csv");
    FlasherRun run;
    run.Start({device.devicePath(), "FW", "FR", "PW", "PR", firmware, project, "--json", "--backup",
               backup, "--log", log});
    ASSERT_EQ(run.Exit_Code(kRunTimeoutMs), kExitOk);
    const QString errors = run.Error_Output();
    const std::vector<QJsonObject> events = Events_Of(run.Lines(), "update");
    const qint64 bytes = firmwareBytes.size() + projectBytes.size();
    const qint64 read =
        Blocks_Of(firmwareBytes.size()) + Blocks_Of(projectBytes.size()) + 2 * kBlockSize;
    Check_Events(events, device.devicePath(),
                 {"update", true, true, kExitOk, bytes, read, firmwareBytes + projectBytes,
                  firmwareBytes + projectBytes},
                 "update");

    // The phases in the order the rows changed, the backup between the block's read and the
    // configuration's write.
    QStringList order;
    for (const QJsonObject& event : events) {
        const QString kind = event["event"].toString();
        if (kind == "phase") order << event["row"].toString() + " " + event["status"].toString();
        if (kind == "backup") order << "backup";
    }
    const QStringList expected = {"INIT Waiting...",
                                  "FIRMWARE Waiting...",
                                  "PROJECT Waiting...",
                                  "INIT OK",
                                  "FIRMWARE Write in Progress...",
                                  "FIRMWARE Read in Progress...",
                                  "FIRMWARE OK",
                                  "PROJECT Read in Progress...",
                                  "backup",
                                  "PROJECT Write in Progress...",
                                  "PROJECT Read in Progress...",
                                  "PROJECT OK"};
    EXPECT_EQ(order, expected);
    const std::vector<QJsonObject> backups = Of_Kind(events, "backup");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0]["file"].toString(), backup);
    EXPECT_FALSE(backups[0]["erased"].toBool(true));
    EXPECT_EQ(Read_File(backup), kBlockA);

    // The human lines went to standard error.
    for (const char* line :
         {"INIT : OK", "PROJECT : OK", "PROGRESS FIRMWARE WRITE 100", "BACKUP SAVED "}) {
        EXPECT_TRUE(errors.contains(line)) << line;
    }
    const QRegularExpression summary(
        QStringLiteral("SUMMARY written %1 bytes, read %2 bytes, \\d+\\.\\d s, "
                       "\\d+\\.\\d kbit/s effective, exit 0")
            .arg(bytes)
            .arg(read));
    EXPECT_TRUE(summary.match(errors).hasMatch()) << errors.toStdString();

    // The record row.
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(log, rows).ok());
    ASSERT_EQ(rows.size(), 1u);
    const HistoryRow& row = rows[0];
    EXPECT_EQ(row.operation, kOperationUpdate);
    EXPECT_EQ(row.port, device.devicePath());
    EXPECT_EQ(row.firmwareSha256, Hex_Sha256(firmwareBytes));
    EXPECT_EQ(row.bankSha256, Hex_Sha256(projectBytes));
    EXPECT_EQ(row.options, "FW FR PW PR backup");
    EXPECT_EQ(row.result, "OK");
    EXPECT_EQ(row.exitCode, kExitOk);
    EXPECT_GT(row.seconds, 0);
    EXPECT_EQ(row.backup, backup);
    EXPECT_TRUE(row.configuration.isEmpty());
    EXPECT_TRUE(row.unit.isEmpty());
    EXPECT_LT(std::abs(row.when.secsTo(QDateTime::currentDateTime())), 300);
}

// Runs that end otherwise: each gives its events, its record row, and its summary.
TEST_F(JsonWholeProgram, EveryEndHasItsResult) {
    const QByteArray otherFirmware = Random_Bytes(2 * kBlockSize, 33);
    struct Case {
        const char* name;
        QStringList words;  // after the port
        bool answers;
        Expected expected;
        const char* operation;
    };
    const QString blockFile = dir.filePath("read.bin");
    const QString otherFile = Write_File(dir.filePath("other.sim"), otherFirmware);
    const Case cases[] = {
        // Silent from the first frame, the backup's read: nothing is written.
        {"the device never answers",
         {"NO", "NO", "PW", "NO", firmware, project, "--backup", dir.filePath("never.bin")},
         false,
         {"update", false, true, kExitNoDevice, 0, 0, std::nullopt, std::nullopt},
         kOperationUpdate},
        {"a read",
         {"--read-project", blockFile},
         true,
         {"read", false, true, kExitOk, 0, 2 * kBlockSize, std::nullopt, kBlockA},
         kOperationRead},
        {"a firmware that differs",
         {"--verify-firmware", otherFile},
         true,
         {"verify firmware", true, false, kExitReadBackDiffers, 0, otherFirmware.size(),
          std::nullopt, QByteArray(otherFirmware.size(), '\xff')},
         kOperationVerifyFirmware},
    };
    struct Running {
        std::unique_ptr<bootsim::BootSimServer> device;
        QString log;
        FlasherRun run;
    };
    std::vector<std::unique_ptr<Running>> runs;
    for (const Case& c : cases) {
        auto running = std::make_unique<Running>();
        bootsim::ServerOptions options;
        if (!c.answers) options.faults.stopAfter = 0;
        running->device = std::make_unique<bootsim::BootSimServer>(options);
        ASSERT_TRUE(running->device->start());
        ASSERT_TRUE(
            running->device->writeMemory(bootsim::MemoryType::Program, kProjectAddress, kBlockA));
        running->log = dir.filePath(QString("history%1.csv").arg(runs.size()));
        running->run.Start(QStringList{running->device->devicePath()} + c.words +
                           QStringList{"--json", "--log", running->log});
        runs.push_back(std::move(running));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        Running& running = *runs[i];
        EXPECT_EQ(running.run.Exit_Code(kRunTimeoutMs), c.expected.exitCode) << c.name;
        const QString errors = running.run.Error_Output();
        const std::vector<QJsonObject> events = Events_Of(running.run.Lines(), c.name);
        Check_Events(events, running.device->devicePath(), c.expected, c.name);
        EXPECT_TRUE(errors.contains(QString("exit %1").arg(c.expected.exitCode))) << c.name;
        std::vector<HistoryRow> rows;
        ASSERT_TRUE(Read_History(running.log, rows).ok()) << c.name;
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].operation, c.operation) << c.name;
        EXPECT_EQ(rows[0].exitCode, c.expected.exitCode) << c.name;
        EXPECT_EQ(rows[0].result, events.back()["message"].toString()) << c.name;
        running.device->stop();
    }
}

// A command line that asks for nothing: one result event, no message box.
TEST_F(JsonWholeProgram, CommandLineErrorIsOneResult) {
    FlasherRun run;
    run.Set_Arguments_Only();
    run.Start({"/dev/null", "NO", "NO", "NO", "NO", firmware, project, "--json"});
    EXPECT_EQ(run.Exit_Code(10000), kExitNoUpdate);
    const std::vector<QJsonObject> events = Events_Of(run.Lines(), "no update");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"].toString(), "result");
    EXPECT_EQ(events[0]["exit_code"].toInt(), kExitNoUpdate);
    EXPECT_EQ(events[0]["message"].toString(), kNoUpdateText);
    EXPECT_TRUE(run.Error_Output().contains(kNoUpdateText));
}

// Without "--json" the summary ends standard output; a record that cannot be kept is said,
// and the run's exit code stays its own.
TEST_F(JsonWholeProgram, SummaryAndRecordThatCannotBeKept) {
    struct Case {
        const char* name;
        QString log;
        bool kept;
    } cases[] = {
        {"a record kept", dir.filePath("history.csv"), true},
        {"a FIFO where the record goes", dir.filePath("fifo.csv"), false},
        {"a folder where the record goes", dir.filePath("folder.csv"), false},
        {"a folder that does not exist", dir.filePath("missing/history.csv"), false},
    };
    Make_Fifo_Or_File(cases[1].log);
    ASSERT_TRUE(QDir().mkpath(cases[2].log));
    for (const Case& c : cases) {
        bootsim::BootSimServer device;
        ASSERT_TRUE(device.start());
        FlasherRun run;
        run.Start({device.devicePath(), "NO", "NO", "PW", "PR", firmware, project, "--log", c.log});
        EXPECT_EQ(run.Exit_Code(kRunTimeoutMs), kExitOk) << c.name;
        ASSERT_FALSE(run.Lines().isEmpty()) << c.name;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^SUMMARY written 17 bytes, read 128 bytes, "
                                                      "\\d+\\.\\d s, \\d+\\.\\d kbit/s "
                                                      "effective, exit 0$"))
                        .match(run.Lines().last())
                        .hasMatch())
            << c.name << ": " << run.Lines().last().toStdString();
        const QString errors = run.Error_Output();
        EXPECT_EQ(errors.contains("The record was not kept"), !c.kept) << c.name;
        if (c.kept) {
            std::vector<HistoryRow> rows;
            ASSERT_TRUE(Read_History(c.log, rows).ok()) << c.name;
            EXPECT_EQ(rows.size(), 1u) << c.name;
            EXPECT_EQ(rows[0].options, "PW PR") << c.name;
        }
        device.stop();
    }
}
