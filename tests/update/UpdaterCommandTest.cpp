#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "UpdateTestSupport.h"
#include "serial_flasher/CommandLine.h"
#include "support/Platform.h"
#include "update/UpdaterCommand.h"

// The first two words belong to the firmware and the last two to the configuration, with NO in
// each place not used. Option 1 with read-back gives "FW FR NO NO ", for example. The trailing
// blank separates the words from what follows.
TEST(UpdateOptions, WordsForEveryOptionAndReadBack) {
    struct Case {
        int option;
        bool readBack;
        const char* words;
    };
    const Case cases[] = {
        {0, true, "FW FR PW PR "},
        {0, false, "FW NO PW NO "},
        {1, true, "FW FR NO NO "},
        {1, false, "FW NO NO NO "},
        {2, true, "NO NO PW PR "},
        {2, false, "NO NO PW NO "},
        {3, true, ""},  // an unknown entry appends nothing
        {-1, false, ""},
    };
    for (const Case& c : cases) {
        // The text before the words is not empty, which shows that they are appended to it and
        // that an unknown option leaves it unchanged.
        EXPECT_EQ(Append_Update_Options("\\\\.\\COM1 ", c.option, c.readBack),
                  "\\\\.\\COM1 " + QString::fromLatin1(c.words))
            << c.option << " " << c.readBack;
    }
}

// Port COM3, firmware and configuration with read-back, program folder C:\App.
TEST(SerialFlasherCommand, WindowsTextOfTheExample) {
    const QString line = Windows_Serial_Command_Line("COM3", Append_Update_Options("", 0, true),
                                                     "C:\\App\\MASTER", "C:\\App\\PROJECTS\\Line1");
    EXPECT_EQ(line,
              "\\\\.\\COM3 FW FR PW PR \"C:\\App\\MASTER\\rud52836.sim\" "
              "\"C:\\App\\PROJECTS\\Line1\\bin\\Bank.bin\"");
    // Split as SerialFlasher reads it: seven blank-separated arguments, quotes removed.
    const QStringList arguments = QProcess::splitCommand(line);
    EXPECT_EQ(arguments,
              QStringList({"\\\\.\\COM3", "FW", "FR", "PW", "PR", "C:\\App\\MASTER\\rud52836.sim",
                           "C:\\App\\PROJECTS\\Line1\\bin\\Bank.bin"}));
}

TEST(SerialFlasherCommand, WindowsTextWithoutPortKeepsThePrefixAlone) {
    // An empty port still leaves its place filled by the prefix, so the later arguments do not
    // move up. The quotes keep the folder "A B" in one argument.
    EXPECT_EQ(Windows_Serial_Command_Line("", Append_Update_Options("", 2, false),
                                          "C:\\A B\\MASTER", "C:\\A B\\PROJECTS\\P"),
              "\\\\.\\ NO NO PW NO \"C:\\A B\\MASTER\\rud52836.sim\" "
              "\"C:\\A B\\PROJECTS\\P\\bin\\Bank.bin\"");
}

TEST(SerialFlasherCommand, ArgumentListOfTheExample) {
    EXPECT_EQ(
        Serial_Flasher_Argument_List("/dev/ttyS3", "FW FR PW PR ", "/opt/app/MASTER/rud52836.sim",
                                     "/opt/app/PROJECTS/Line 1/bin/bank.bin"),
        QStringList({"/dev/ttyS3", "FW", "FR", "PW", "PR", "/opt/app/MASTER/rud52836.sim",
                     "/opt/app/PROJECTS/Line 1/bin/bank.bin"}));
}

TEST(SerialFlasherCommand, PosixPortsAndFiles) {
    if (On_Windows()) GTEST_SKIP() << "device paths are a POSIX matter";
    struct Case {
        const char* shown;
        const char* device;
    };
    const Case cases[] = {
        {"ttyS3", "/dev/ttyS3"},
        {"/dev/pts/7", "/dev/pts/7"},  // a typed path is taken as it stands
        {" /dev/pts/7 ", "/dev/pts/7"},
        {"", "/dev/"},  // no port: the device prefix alone
    };
    for (const Case& c : cases) {
        const ProgramArguments command = Serial_Flasher_Command(
            c.shown, "FW FR PW PR ", "/opt/app/MASTER", "/opt/app/PROJECTS/Line 1");
        // The file is bank.bin here but Bank.bin in the Windows text; the difference matters where
        // file names are case-sensitive.
        EXPECT_EQ(command.list,
                  QStringList({c.device, "FW", "FR", "PW", "PR", "/opt/app/MASTER/rud52836.sim",
                               "/opt/app/PROJECTS/Line 1/bin/bank.bin"}))
            << c.shown;
    }
    EXPECT_EQ(Updater_Program("/opt/app", "LanFlasher"), "/opt/app/LanFlasher");
}

// The configurator reads SerialFlasher's exit codes; a code renumbered on one side only would
// make it tell the user the wrong thing.
static_assert(kSerialFlasherStoppedDuringWrite == kExitStoppedDuringWrite);

// "--backup FILE" comes after the update's arguments, in the list and in the Windows text
// alike, and a file name with blanks stays one argument.
TEST(SerialFlasherCommand, BackupFileAfterTheUpdateArguments) {
    const QString files[] = {
        "/opt/app/PROJECTS/Line 1/backups/2027-01-02_102030_ttyS3.bin",
        "/opt/app/PROJECTS/L/backups/x.bin",
    };
    for (const QString& file : files) {
        const QString shown = QDir::toNativeSeparators(file);
        const ProgramArguments plain{{"/dev/ttyS3", "NO", "NO", "PW", "PR", "f.sim", "bank.bin"},
                                     QString()};
        const ProgramArguments withText{
            plain.list, Windows_Serial_Command_Line("COM3", "NO NO PW PR ", "C:\\app\\MASTER",
                                                    "C:\\app\\PROJECTS\\Line 1")};
        const ProgramArguments backup = With_Backup(plain, file);
        const QStringList expected = plain.list + QStringList{"--backup", shown};
        EXPECT_EQ(backup.list, expected) << file.toStdString();
        EXPECT_TRUE(backup.commandLine.isEmpty());

        const ProgramArguments backupText = Unattended(With_Backup(withText, file));
        const QStringList expectedUnattended =
            plain.list + QStringList{"--backup", shown, "--close-when-done"};
        EXPECT_EQ(backupText.list, expectedUnattended);
        EXPECT_EQ(backupText.commandLine,
                  withText.commandLine + " --backup \"" + shown + "\" --close-when-done");
        // Split as a program splits its command line, the text gives the same last arguments.
        const QStringList split = QProcess::splitCommand(backupText.commandLine);
        EXPECT_EQ(split.mid(split.size() - 3), backupText.list.mid(backupText.list.size() - 3))
            << backupText.commandLine.toStdString();
    }
}
