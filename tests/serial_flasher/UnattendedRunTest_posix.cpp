// Runs that need nobody: without a window, on a machine without a display, or only printing
// the program's help or version.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "BootSimServer.h"
#include "CommandLine.h"
#include "ProgramRun.h"
#include "Usage.h"
#include "support/TestFiles.h"

namespace {

// Both tests start the program through FlasherRun and judge it from outside: by its exit code, its
// printed lines and, for updates, the memory of a simulated device. A table of cases drives each
// test, one run after the other. Each update case gets a new BootSimServer, so bytes written by an
// earlier case cannot make a later one pass.
constexpr uint32_t kFirmwareAddress = 0x4000;
// The project section begins where the firmware section of 131072 bytes ends: 0x4000 + 0x20000 =
// 0x24000.
constexpr uint32_t kProjectAddress = 0x24000;
constexpr int kRunTimeoutMs = 60000;

}  // namespace

// Each way of starting an update that nobody watches writes the device and ends by itself.
TEST(UnattendedWholeProgram, UpdatesWithoutWindowOrDisplay) {
    struct Case {
        const char* name;
        QStringList options;
        bool withoutDisplay;
    } cases[] = {
        {"--close-when-done without a display", {"--close-when-done"}, true},
        {"--no-window without a display", {"--no-window"}, true},
        {"--no-window on the offscreen platform", {"--no-window"}, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray firmwareBytes = Random_Bytes(3 * 128, 21);
    // 17 bytes fill only part of a 128-byte block, while the firmware above fills three blocks
    // exactly, so both a short and a full last block are written.
    const QByteArray projectBytes = Random_Bytes(17, 22);
    const QString firmware = Write_File(dir.filePath("rud52836.sim"), firmwareBytes);
    const QString project = Write_File(dir.filePath("bank.bin"), projectBytes);
    for (const Case& c : cases) {
        bootsim::BootSimServer device;
        ASSERT_TRUE(device.start());
        FlasherRun run;
        run.Set_Arguments_Only();
        if (c.withoutDisplay) run.Set_Without_Display();
        run.Start(QStringList{device.devicePath(), "FW", "FR", "PW", "PR", firmware, project} +
                  c.options);
        const int code = run.Exit_Code(kRunTimeoutMs);
        // Put together only after Exit_Code has waited for the end, so that a failed check below
        // shows all the run printed.
        const std::string output = c.name + std::string("\n") +
                                   run.Lines().join('\n').toStdString() + "\n" +
                                   run.Error_Output().toStdString();
        EXPECT_EQ(code, kExitOk) << output;
        // The same status rows as an update with its window.
        EXPECT_TRUE(run.Lines().contains("FIRMWARE : OK")) << output;
        EXPECT_TRUE(run.Lines().contains("PROJECT : OK")) << output;
        EXPECT_FALSE(run.Lines().filter("PROGRESS FIRMWARE WRITE").isEmpty()) << output;
        EXPECT_EQ(
            device.readMemory(bootsim::MemoryType::Program, kFirmwareAddress, firmwareBytes.size()),
            firmwareBytes)
            << output;
        // Exit code 0 is only the program's own word; this looks at the device. The comparison
        // covers the file's 17 bytes, not the rest of their block.
        EXPECT_EQ(
            device.readMemory(bootsim::MemoryType::Program, kProjectAddress, projectBytes.size()),
            projectBytes)
            << output;
        device.stop();
    }
}

// Help and version print on standard output and end with 0, whatever else is given, without a
// display and without asking anything.
TEST(UnattendedWholeProgram, HelpAndVersion) {
    struct Case {
        QStringList arguments;
        // Also picks the checks below: "Usage:" leads to the help checks, anything else to the
        // version checks.
        const char* begins;
    } cases[] = {
        {{"--help"}, "Usage:"},
        {{"-h"}, "Usage:"},
        {{"/dev/null", "FW", "--help"}, "Usage:"},
        {{"--version"}, "SerialFlasher "},
        {{"/dev/null", "NO", "NO", "NO", "NO", "--version"}, "SerialFlasher "},
    };
    for (const Case& c : cases) {
        FlasherRun run;
        run.Set_Arguments_Only();
        run.Set_Without_Display();
        run.Start(c.arguments);
        const std::string name = c.arguments.join(' ').toStdString();
        ASSERT_EQ(run.Exit_Code(10000), kExitOk) << name;
        // An ASSERT because first() on the next line needs a non-empty list; a failure here ends
        // the test, later cases included.
        ASSERT_FALSE(run.Lines().isEmpty()) << name;
        EXPECT_TRUE(run.Lines().first().startsWith(c.begins)) << name;
        // Four NO words alone end with an "Error!!!" line about nothing to update, so its absence
        // shows that --version took precedence.
        EXPECT_FALSE(run.Error_Output().contains("Error")) << name;
        if (QString(c.begins) == "Usage:") {
            const QString text = run.Lines().join('\n');
            for (const char* word :
                 {kCloseWhenDoneOption, kNoWindowOption, kBackupOption, kJsonOption, kLogOption,
                  kReadProjectOption, kVerifyProjectOption, kVerifyFirmwareOption,
                  "Exit codes:", "9  another program holds the port"}) {
                EXPECT_TRUE(text.contains(word)) << name << ": " << word;
            }
        } else {
            EXPECT_EQ(run.Lines(), QStringList{Version_Text()}) << name;
            // The comparison above accepts whatever Version_Text returns; this fixes its form:
            // "SerialFlasher 1.20" matches, "SerialFlasher 1.2.3" does not.
            EXPECT_TRUE(QRegularExpression("^SerialFlasher \\d+\\.\\d+$")
                            .match(run.Lines().join('\n'))
                            .hasMatch())
                << name;
        }
    }
}
