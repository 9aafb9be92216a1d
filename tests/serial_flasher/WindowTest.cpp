/*
 * Runs the update window against a fake serial device and checks the status texts, the frames that
 * reach the device and the exit code. Tests that run a transfer build TFUpdate from a list of
 * command line values, stop T_Avvio_Auto so that the timer cannot start a run of its own, and call
 * Auto_Sequence directly. That call returns only when the run is over, yet timers are served while
 * it waits, and this is how a test closes the window in mid transfer. The FakeDevice is shared
 * with the window through Fake_Factory, so its frames and memory can still be read afterwards.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "FakeTransport.h"
#include "Unit1.h"
#include "support/RecordingMessages.h"
#include "support/TestFiles.h"

namespace {

QString Text_Of(const QLabel* label) { return label->text(); }
// The status colour is expected in the WindowText role of the label's palette, the role plain
// label text is painted with.
QColor Colour_Of(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Every label of the window lies wholly inside its panel and the window.
void Expect_No_Text_Cut(const TFUpdate& window) {
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // isVisibleTo asks whether the label would show if the window did, so the check also works
        // on a window that was never shown. Labels in the panel that the mode leaves out are
        // skipped.
        if (!label->isVisibleTo(&window)) continue;
        // A label's own position is relative to its panel; mapTo turns it into window coordinates
        // before the two rectangles are compared.
        const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

// The list begins with the device itself; no program name goes in front.
UpdateOptions Options(QStringList arguments) { return Parse_Command_Line(arguments); }

}  // namespace

TEST(UpdateWindow, ModesChooseThePanel) {
    // Without arguments the window opens in its manual form: the button panel is chosen and no
    // automatic start is armed.
    TFUpdate service(Options({}));
    EXPECT_TRUE(service.Panel_Button->isVisibleTo(&service));
    EXPECT_FALSE(service.Panel_Auto->isVisibleTo(&service));
    EXPECT_EQ(service.size(), QSize(442, 237));
    EXPECT_FALSE(service.T_Avvio_Auto->isActive());
    EXPECT_EQ(service.Exit_Code(), kExitOk);

    // The values are, in order: device, firmware write, firmware read-back, project write, project
    // read-back, firmware file, project file. "NO" switches a step off.
    TFUpdate automatic(Options({"/dev/none", "NO", "NO", "PW", "NO", "", "/none"}));
    EXPECT_TRUE(automatic.Panel_Auto->isVisibleTo(&automatic));
    EXPECT_FALSE(automatic.Panel_Button->isVisibleTo(&automatic));
    EXPECT_EQ(automatic.size(), QSize(402, 162));
    EXPECT_TRUE(automatic.T_Avvio_Auto->isActive());
    EXPECT_EQ(automatic.T_Avvio_Auto->interval(), 300);
    EXPECT_EQ(automatic.windowTitle(), "DA52837 Serial Update");
    EXPECT_EQ(Text_Of(automatic.LInit), "Waiting...");
    automatic.T_Avvio_Auto->stop();
}

TEST(UpdateWindow, StatusRowsTextsAndColours) {
    TFUpdate window(Options({"/dev/none", "FW", "FR", "PW", "PR", "a", "b"}));
    window.T_Avvio_Auto->stop();
    // The same number means different things in different rows of the window, which is why each
    // case spells out all three texts. Code 2 is "Device Not Found" in the first row but "OK" in
    // the firmware row, and code 7 names the firmware or the project file depending on its row.
    struct Case {
        StatusCodes codes;
        const char* init;
        const char* firm;
        const char* proj;
        QColor firmColour;
    } cases[] = {
        {{0, 0, 1}, "Waiting...", "Not Used", "Waiting...", QColor(128, 128, 128)},
        {{1, 3, 4}, "OK", "Write in Progress...", "Read in Progress...", QColor(0, 128, 0)},
        {{2, 2, 5}, "Device Not Found", "OK", "Error", QColor(0, 255, 0)},
        {{1, 6, 7}, "OK", "Error After Read", "File Project not found", QColor(255, 0, 0)},
        {{1, 7, 4}, "OK", "File Firmware not found", "Read in Progress...", QColor(255, 0, 0)},
    };
    // One window serves all cases, so each Show_Status call also has to replace the texts and
    // colours left by the case before.
    for (const Case& c : cases) {
        window.Show_Status(c.codes);
        EXPECT_EQ(Text_Of(window.LInit), c.init);
        EXPECT_EQ(Text_Of(window.LFirm), c.firm);
        EXPECT_EQ(Text_Of(window.LProj), c.proj);
        EXPECT_EQ(Colour_Of(window.LFirm), c.firmColour) << c.firm;
        Expect_No_Text_Cut(window);
    }
    // The window still shows the last case, {1, 7, 4}: the first row is OK in green and the
    // project row is reading, in blue.
    EXPECT_EQ(Colour_Of(window.LInit), QColor(0, 255, 0));
    EXPECT_EQ(Colour_Of(window.LProj), QColor(0, 0, 255));
    // When the variable is set, its value is the path that receives a picture of that last state.
    if (!qEnvironmentVariableIsEmpty("SERIAL_FLASHER_PNG")) {
        window.grab().save(qEnvironmentVariable("SERIAL_FLASHER_PNG"));
    }
}

TEST(UpdateWindow, ProjectAloneThroughTheSequence) {
    QTemporaryDir dir;
    const QString project = dir.filePath("bank.bin");
    // 2048 bytes make 16 blocks of 128, hence the 16 frames expected below: no read-back is
    // requested, so there is one frame per block.
    Write_File(project, QByteArray(2048, 'p'));
    auto device = std::make_shared<FakeDevice>();
    // The firmware file does not exist, and this must not matter because both firmware steps are
    // "NO".
    TFUpdate window(Options({"/dev/fake", "NO", "FR", "PW", "NO", "missing.sim", project}),
                    Fake_Factory(device));
    window.T_Avvio_Auto->stop();
    window.Sequence().Auto_Sequence();

    EXPECT_EQ(Text_Of(window.LInit), "OK");
    EXPECT_EQ(Text_Of(window.LFirm), "Not Used");
    EXPECT_EQ(Text_Of(window.LProj), "OK");
    EXPECT_EQ(device->Frames().size(), 16u);
    // This is the last of the 16 blocks: 0x24000 + 15 * 128 = 0x24780.
    EXPECT_EQ(device->Block_At(0x24780), QByteArray(128, 'p'));
    EXPECT_EQ(window.GPB->value(), 100);
    EXPECT_EQ(window.Exit_Code(), kExitOk);
    EXPECT_EQ(device->openedDevice, "/dev/fake");
}

TEST(UpdateWindow, ReadBackThatDiffersStopsBeforeTheProject) {
    QTemporaryDir dir;
    const QString firmware = dir.filePath("fw.sim");
    const QString project = dir.filePath("bank.bin");
    // 300 bytes need three blocks, two full ones of 128 and one holding the remaining 44 bytes.
    for (const QString& name : {firmware, project}) Write_File(name, QByteArray(300, 'f'));
    // Reads answer with blocks of zeros: a good reply whose data differs from the file.
    auto device = std::make_shared<FakeDevice>();
    device->Set_Responder([](const QByteArray& frame, int) -> QByteArray {
        // Characters 8 and 9 of a frame tell a read, "03", from the rest, which here are writes
        // and get the acknowledgement. The 256 zeros are the hex digits of 128 zero bytes.
        if (frame.mid(8, 2) == "03") return QByteArray(256, '0') + "00";
        return "02 O.K.\r";
    });
    TFUpdate window(Options({"/dev/fake", "FW", "FR", "PW", "PR", firmware, project}),
                    Fake_Factory(device));
    window.T_Avvio_Auto->stop();
    window.Sequence().Auto_Sequence();

    EXPECT_EQ(Text_Of(window.LFirm), "Error After Read");
    // The project row never leaves its starting text: a failed firmware comparison ends the run
    // before any project frame is sent.
    EXPECT_EQ(Text_Of(window.LProj), "Waiting...");
    EXPECT_EQ(device->Frames().size(), 6u);  // 3 writes and 3 reads of the firmware
    EXPECT_EQ(window.Exit_Code(), kExitReadBackDiffers);
    // No .b79 file may stay behind in the folder of the input files, even though the run ended
    // early.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.b79"}), QStringList());
}

TEST(UpdateWindow, ClosingDuringATransferStopsTheLink) {
    QTemporaryDir dir;
    const QString firmware = dir.filePath("fw.sim");
    Write_File(firmware, QByteArray(4096, 'f'));
    auto device = std::make_shared<FakeDevice>();
    device->Hold();              // the device never answers
    RecordingMessages messages;  // "stop the update?" answered Yes
    TFUpdate window(Options({"/dev/fake", "FW", "NO", "NO", "NO", firmware, ""}),
                    Fake_Factory(device));
    window.T_Avvio_Auto->stop();
    window.show();
    // The close has to be scheduled beforehand, because Auto_Sequence blocks this function until
    // the run has ended.
    QTimer::singleShot(2500, &window, &QWidget::close);
    QElapsedTimer clock;
    clock.start();
    window.Sequence().Auto_Sequence();
    // The close comes at 2500 ms, so the run has less than 1500 ms to notice it and return.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(window.Sequence().Link()->stato.load(), kStateIdle);
    // The run was still waiting for the answer to its first block, and nothing more may be sent
    // after the stop.
    EXPECT_EQ(device->Frames().size(), 1u);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(window.Exit_Code(), kExitStoppedDuringWrite);
}

TEST(UpdateWindow, DeviceSilentFromTheStartIsNotFound) {
    // The port opens (as a USB adapter without a device behind it does), but nothing ever
    // answers: the window shows what it always did, the exit code says there is no device.
    QTemporaryDir dir;
    const QString firmware = dir.filePath("fw.sim");
    Write_File(firmware, QByteArray(512, 'f'));
    // The waits are cut to 20 ms because the run has to use up all its attempts on a silent device
    // before it gives up.
    LinkTiming timing;
    timing.ackIdleMs = 20;
    timing.lateReplyQuietMs = 20;
    timing.ackAttemptMs = 20;
    auto device = std::make_shared<FakeDevice>();
    device->Hold();
    TFUpdate window(Options({"/dev/fake", "FW", "NO", "NO", "NO", firmware, ""}),
                    Fake_Factory(device), timing);
    window.T_Avvio_Auto->stop();
    window.Sequence().Auto_Sequence();
    EXPECT_EQ(Text_Of(window.LInit), "OK");
    EXPECT_EQ(Text_Of(window.LFirm), "Error");
    // The first block is sent again until kMaxBlockFailures attempts have failed; the second block
    // is never reached.
    EXPECT_EQ(device->Frames().size(), size_t(kMaxBlockFailures));
    EXPECT_EQ(window.Exit_Code(), kExitNoDevice);
}

namespace {

constexpr int kReplyDelayMs = 30;  // long enough for a transfer to be closed in its middle
constexpr uint32_t kFirmwareStart = 0x4000;
constexpr uint32_t kProjectStart = 0x24000;
// With 8 firmware and 4 project blocks, a run with firmware read-back sends frames 1 to 8 as
// firmware writes, 9 to 16 as firmware reads and 17 to 20 as project writes. The closing points
// below are counted on this.
constexpr int kFirmwareBlocks = 8;
constexpr int kProjectBlocks = 4;

// A device whose every reply comes kReplyDelayMs late.
std::shared_ptr<FakeDevice> Slow_Device() {
    auto device = std::make_shared<FakeDevice>();
    // The device stores the responder, so the lambda takes a raw pointer; a captured shared_ptr
    // would make the device own itself and never be freed.
    FakeDevice* raw = device.get();
    device->Set_Responder([raw](const QByteArray& frame, int) {
        // Answer works out the normal reply, which is queued for later; the empty array returned
        // below means that nothing arrives at once.
        raw->Arrive_Later(raw->Answer(frame), kReplyDelayMs);
        return QByteArray();
    });
    return device;
}

}  // namespace

// Closing the window while the device is being written asks first: stopped there, the device
// holds part of the firmware or configuration. No lets the update go on; Yes stops it with
// its own exit code and a line on standard error. Elsewhere, and in an unattended run, a
// close stops at once without a question.
TEST(UpdateWindow, ClosingDuringAWriteAsksFirst) {
    enum class CloseAt { FirmwareWrite, ProjectWrite, FirmwareRead, AfterTheEnd };
    struct Case {
        const char* name;
        bool closeWhenDone;
        CloseAt at;
        // Without an expected question the answer should have no effect. In the unattended row it
        // is false, so a question asked by mistake would let the run go on and show up as a
        // different exit code.
        bool answerYes;
        const char* asked;  // the section the question names; nullptr: no question
        int exitCode;
        const char* stoppedLine;  // on standard error; nullptr: none
    } cases[] = {
        {"firmware write, answered No", false, CloseAt::FirmwareWrite, false, "firmware", kExitOk,
         nullptr},
        {"firmware write, answered Yes", false, CloseAt::FirmwareWrite, true, "firmware",
         kExitStoppedDuringWrite, "Stopped during the firmware write"},
        {"configuration write, answered Yes", false, CloseAt::ProjectWrite, true, "configuration",
         kExitStoppedDuringWrite, "Stopped during the configuration write"},
        {"configuration write, answered No", false, CloseAt::ProjectWrite, false, "configuration",
         kExitOk, nullptr},
        // Nothing half written: the device holds the whole firmware.
        {"firmware read-back", false, CloseAt::FirmwareRead, true, nullptr, kExitStopped, nullptr},
        {"after the end", false, CloseAt::AfterTheEnd, true, nullptr, kExitOk, nullptr},
        {"unattended, firmware write", true, CloseAt::FirmwareWrite, false, nullptr,
         kExitStoppedDuringWrite, "Stopped during the firmware write"},
    };
    QTemporaryDir dir;
    const QByteArray firmwareBytes(kFirmwareBlocks * kBlockSize, 'f');
    const QByteArray projectBytes(kProjectBlocks * kBlockSize, 'p');
    const QString firmware = Write_File(dir.filePath("fw.sim"), firmwareBytes);
    const QString project = Write_File(dir.filePath("bank.bin"), projectBytes);
    // Each case gets its own messages, device and window, so frame counts and recorded questions
    // start from zero.
    for (const Case& c : cases) {
        RecordingMessages messages;
        messages.confirmAnswer = c.answerYes;
        auto device = Slow_Device();
        QStringList arguments{"/dev/fake", "FW", "FR", "PW", "NO", firmware, project};
        if (c.closeWhenDone) arguments << kCloseWhenDoneOption;
        TFUpdate window(Options(arguments), Fake_Factory(device));
        window.T_Avvio_Auto->stop();
        window.show();

        // Closes once, as soon as the run is where the case wants it.
        const auto due = [&] {
            const StatusCodes& codes = window.Sequence().Codes();
            const size_t frames = device->Frames().size();
            switch (c.at) {
                case CloseAt::FirmwareWrite:
                    // Two frames sent means the first block has been answered, so the device
                    // already holds part of the new firmware.
                    return codes.firmware == kStepWriting && frames >= 2;
                case CloseAt::ProjectWrite:
                    // 2 * 8 + 1 = 17, the first project frame after eight firmware writes and
                    // eight reads.
                    return codes.project == kStepWriting && frames >= 2 * kFirmwareBlocks + 1;
                case CloseAt::FirmwareRead:
                    // 8 + 2 = 10, the second read frame, when all eight firmware blocks have been
                    // written.
                    return codes.firmware == kStepReading && frames >= kFirmwareBlocks + 2;
                case CloseAt::AfterTheEnd:
                    // This case is not closed by the watch timer but by hand, after Auto_Sequence
                    // has returned.
                    return false;
            }
            return false;
        };
        bool closed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (closed || !due()) return;
            // Set before close() because after a No the run goes on with due() still true, and
            // every later tick would ask again.
            closed = true;
            window.close();
        });
        // A tick of 2 ms is far shorter than the 30 ms reply delay, so the chosen point is seen
        // before the run has moved past it.
        watch.start(2);
        // The capture spans the run and the close after it, and ends before the first ASSERT,
        // which could otherwise leave the test with standard error still redirected.
        testing::internal::CaptureStderr();
        window.Sequence().Auto_Sequence();
        if (c.at == CloseAt::AfterTheEnd) {
            EXPECT_FALSE(window.Sequence().Running());
            closed = window.close();
        }
        const QString errorOutput = QString::fromStdString(testing::internal::GetCapturedStderr());
        watch.stop();

        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(window.Exit_Code(), c.exitCode) << c.name;
        if (c.asked) {
            // An ASSERT, because shown[0] is read next; when it fails, the remaining cases are not
            // run.
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Confirm) << c.name;
            const QString& question = messages.shown[0].text;
            EXPECT_TRUE(question.contains(QString("only part of the %1").arg(c.asked)))
                << c.name << ": " << question.toStdString();
            EXPECT_TRUE(question.contains("may not start until it is updated again")) << c.name;
        } else {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
        }
        if (c.stoppedLine) {
            EXPECT_TRUE(errorOutput.contains(c.stoppedLine))
                << c.name << ": " << errorOutput.toStdString();
            EXPECT_TRUE(errorOutput.contains("may not start until it is updated again")) << c.name;
        } else {
            EXPECT_EQ(errorOutput, "") << c.name;
        }
        if (c.exitCode != kExitOk) {  // a stop leaves the link idle at once
            EXPECT_EQ(window.Sequence().Link()->stato.load(), kStateIdle) << c.name;
        }
        // The device holds what the run got to write: everything when it went on, the last
        // block of the section being written never when a write was stopped.
        const uint32_t lastFirmware = kFirmwareStart + (kFirmwareBlocks - 1) * kBlockSize;
        const uint32_t lastProject = kProjectStart + (kProjectBlocks - 1) * kBlockSize;
        if (c.exitCode == kExitOk) {
            EXPECT_EQ(device->Block_At(lastFirmware), QByteArray(kBlockSize, 'f')) << c.name;
            EXPECT_EQ(device->Block_At(lastProject), QByteArray(kBlockSize, 'p')) << c.name;
            EXPECT_EQ(Text_Of(window.LProj), "OK") << c.name;
        }
        if (c.exitCode == kExitStoppedDuringWrite) {
            const uint32_t last = c.at == CloseAt::FirmwareWrite ? lastFirmware : lastProject;
            // Memory the fake device was never told to write reads as 0xFF, which proves that the
            // run did not finish the section after the stop.
            EXPECT_EQ(device->Block_At(last), QByteArray(kBlockSize, char(0xFF))) << c.name;
        }
        EXPECT_EQ(QDir(dir.path()).entryList({"*.b79"}), QStringList()) << c.name;
    }
}
