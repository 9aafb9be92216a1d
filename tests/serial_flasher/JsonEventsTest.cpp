#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>

#include "JsonEvents.h"
#include "RunTally.h"

namespace {

StatusCodes Moving(int firmware, int project) { return {kInitOk, firmware, project}; }

}  // namespace

// At most one event every 250 ms for a row; the 100 always goes; a row's new transfer starts
// its own percentages.
TEST(ProgressEvents, PacedPerRowAndAlwaysTheHundred) {
    struct Step {
        StatusCodes codes;
        int percent;
        qint64 atMs;
        int sent;  // the percent of the event sent, -1 none
    } steps[] = {
        {Moving(kStepWriting, kStepWaiting), 0, 0, 0},
        {Moving(kStepWriting, kStepWaiting), 10, 100, -1},    // too soon
        {Moving(kStepWriting, kStepWaiting), 20, 249, -1},    // still too soon
        {Moving(kStepWriting, kStepWaiting), 30, 250, 30},    // 250 ms after the last
        {Moving(kStepWriting, kStepWaiting), 30, 600, -1},    // the same percent again
        {Moving(kStepWriting, kStepWaiting), 100, 610, 100},  // the end, however soon
        {Moving(kStepWriting, kStepWaiting), 100, 900, -1},   // only once
        {Moving(kStepReading, kStepWaiting), 0, 700, -1},     // the read starts too soon
        {Moving(kStepReading, kStepWaiting), 100, 710, 100},  // but its end goes
        {Moving(kStepOk, kStepWriting), 5, 715, 5},           // another row has its own pace
        {Moving(kStepOk, kStepWriting), 150, 1300, 100},      // clamped
        {Moving(kStepOk, kStepOk), 100, 1400, -1},            // nothing moving
    };
    ProgressEvents events;
    for (const Step& step : steps) {
        const auto event = events.Next(step.codes, step.percent, step.atMs);
        const std::string name = "at " + std::to_string(step.atMs);
        if (step.sent < 0) {
            EXPECT_FALSE(event.has_value()) << name;
            continue;
        }
        ASSERT_TRUE(event.has_value()) << name;
        EXPECT_EQ((*event)["percent"].toInt(), step.sent) << name;
        const bool firmware =
            step.codes.firmware == kStepWriting || step.codes.firmware == kStepReading;
        EXPECT_EQ((*event)["row"].toString(), firmware ? "FIRMWARE" : "PROJECT") << name;
        const int code = firmware ? step.codes.firmware : step.codes.project;
        EXPECT_EQ((*event)["direction"].toString(), code == kStepWriting ? "WRITE" : "READ")
            << name;
    }
}

TEST(RunTally, CountsAndHashesWhatWentThroughWhole) {
    RunTally tally;
    EXPECT_EQ(tally.Sha256_Written(), std::nullopt);
    EXPECT_EQ(tally.Sha256_Read(), std::nullopt);
    const QByteArray firmware(300, 'f');
    const QByteArray project(17, 'p');
    tally.Wrote(firmware, true);
    tally.Wrote_Part(128);  // a write that failed counts its bytes, not its hash
    tally.Wrote(project, false);
    tally.Read_Bytes(256);  // two reads of a block
    tally.Read_Result(project);
    auto hex = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    EXPECT_EQ(tally.Bytes_Written(), 300 + 128 + 17);
    EXPECT_EQ(tally.Bytes_Read(), 256);
    EXPECT_EQ(tally.Sha256_Written(), hex(firmware + project));
    EXPECT_EQ(tally.Sha256_Read(), hex(project));
    EXPECT_EQ(tally.Firmware_Sha256(), hex(firmware));
    EXPECT_EQ(tally.Project_Sha256(), hex(project));
}

TEST(RunTally, SummaryLine) {
    struct Case {
        qint64 written, read;
        double seconds;
        int exitCode;
        const char* line;
    } cases[] = {
        {61440, 61457, 55.7, 0,
         "SUMMARY written 61440 bytes, read 61457 bytes, 55.7 s, 17.7 kbit/s effective, exit 0"},
        {0, 0, 1.24, 3,
         "SUMMARY written 0 bytes, read 0 bytes, 1.2 s, 0.0 kbit/s effective, exit 3"},
        {17, 0, 0, 4,
         "SUMMARY written 17 bytes, read 0 bytes, 0.0 s, 0.0 kbit/s effective, exit 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Summary_Line(c.written, c.read, c.seconds, c.exitCode), c.line);
    }
}

TEST(JsonEvents, CompactLinesWithNullWhereNothingIs) {
    RunResult result;
    result.exitCode = kExitNoDevice;
    result.message = "no \"device\"\nhere";
    const QByteArray line = Json_Line(Result_Event(result));
    EXPECT_FALSE(line.contains('\n'));
    const QJsonObject back = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(back["event"].toString(), "result");
    EXPECT_EQ(back["exit_code"].toInt(), kExitNoDevice);
    EXPECT_FALSE(back["ok"].toBool(true));
    EXPECT_TRUE(back["sha256_written"].isNull());
    EXPECT_TRUE(back["sha256_read"].isNull());
    EXPECT_EQ(back["message"].toString(), result.message);

    const QJsonObject erased = Backup_Event(std::nullopt);
    EXPECT_TRUE(erased["file"].isNull());
    EXPECT_TRUE(erased["erased"].toBool());
    const QJsonObject kept = Backup_Event(QString("/b/old.bin"));
    EXPECT_EQ(kept["file"].toString(), QDir::toNativeSeparators("/b/old.bin"));
    EXPECT_FALSE(kept["erased"].toBool(true));
}
