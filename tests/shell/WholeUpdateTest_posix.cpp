#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "support/Platform.h"
#include "support/SimProcess.h"
#include "support/TestFiles.h"
#include "support/UserActions.h"
#include "update/ProgramProcess.h"
#include "update/dialog/UBoot.h"

namespace {

constexpr int kFirmwareBytes = 1024;  // small, so the whole update stays quick
constexpr qint64 kFirmwareAddress = 0x4000;
constexpr qint64 kConfigurationAddress = 0x24000;
constexpr qint64 kMemoryFileBase = 0x4000;  // address of the memory file's first byte
constexpr int kUpdateLimitMs = 60000;

// The simulator and the stand-in programs (shell scripts) need POSIX.
struct WholeUpdateProgram : ShellFixture {
    // A stand-in program in the program folder.
    void Write_Script(const QString& name, const QByteArray& body) {
        Write_File(name, "#!/bin/sh\n" + body);
        QFile::setPermissions(dir.file(name), QFile::permissions(dir.file(name)) |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
};

}  // namespace

// Step 3 on a configuration, the serial form with the simulator's device typed in,
// firmware and configuration with read-back: the real SerialFlasher writes both into the
// simulated device, and the configurator takes input again afterwards.
TEST_F(WholeUpdateProgram, SerialUpdateFromTheMainWindowReachesTheDevice) {
    const QByteArray firmware = Random_Bytes(kFirmwareBytes);
    Make_Serial_Update_Folder(firmware);
    // SerialFlasher closes by itself when done; the stand-in keeps its exit code.
    Write_Script("SerialFlasher", "\"" SERIAL_FLASHER_PATH
                                  "\" \"$@\" --close-when-done\n"
                                  "echo $? > \"$(dirname \"$0\")/exit_code\"\n");
    SimProcess simulator;
    ASSERT_TRUE(simulator.Start({"--memory", dir.file("memory.bin")}));

    ModalWatcher dialogs;
    qint64 updateMs = -1;
    dialogs.Then([&](QDialog*) {
        EXPECT_EQ(FBoot->Form_Type, 0);
        FBoot->CB_COM_Port->setEditText(simulator.Device());
        FBoot->CB_Update_Options->setCurrentIndex(0);
        FBoot->CB_Update_Option_Read_Back->setChecked(true);
        QElapsedTimer clock;
        clock.start();
        FBoot->Btn_Update->click();
        updateMs = clock.elapsed();
    });
    Start();
    FFabricoreFirmWare->Program_Wait_Limit_Ms = kUpdateLimitMs;
    FFabricoreFirmWare->Btn_CreateBin->click();
    simulator.Stop();

    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_GT(updateMs, 0);
    EXPECT_LT(updateMs, kUpdateLimitMs);
    EXPECT_EQ(Read_File(dir.file("exit_code")).trimmed(), "0");
    const QByteArray bank = Read_File(dir.file("PROJECTS/Line 1/bin/bank.bin"));
    ASSERT_FALSE(bank.isEmpty());
    const QByteArray memory = Read_File(dir.file("memory.bin"));
    ASSERT_GE(memory.size(), kConfigurationAddress - kMemoryFileBase + bank.size());
    EXPECT_EQ(memory.mid(kFirmwareAddress - kMemoryFileBase, firmware.size()), firmware);
    EXPECT_EQ(memory.mid(kConfigurationAddress - kMemoryFileBase, bank.size()), bank);
    EXPECT_EQ(state.UpdateOptionIndex, 0);
    EXPECT_TRUE(state.ReadBack);

    // Usable again: no busy cursor, and a click reaches its button.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Click(FFabricoreFirmWare->Btn_Info);
    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_EQ(dialogs.opened[1], FAbout);
}

// A program that outlives the wait keeps running, also after the configurator's windows
// have closed.
TEST_F(WholeUpdateProgram, ProgramRunsOnAfterTheWaitAndAfterTheWindowCloses) {
    Write_Script("LongUpdater", "echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    Start();
    FFabricoreFirmWare->Program_Wait_Limit_Ms = 500;
    QElapsedTimer clock;
    clock.start();
    FFabricoreFirmWare->Start_Program(dir.file("LongUpdater"), ProgramArguments(), 0);
    EXPECT_LT(clock.elapsed(), 1500);
    const qint64 pid = Read_File(dir.file("pid")).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Process_Running(pid));

    FFabricoreFirmWare->close();
    Destroy_Windows();
    EXPECT_TRUE(Process_Running(pid));
    QProcess::execute("kill", {QString::number(pid)});
    EXPECT_TRUE(messages.shown.empty());
}
