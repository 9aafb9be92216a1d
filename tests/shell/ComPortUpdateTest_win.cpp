#include <windows.h>
// after windows.h
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QThread>
#include <string>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "shell/UFabricoreFirmWare.h"
#include "support/TestFiles.h"
#include "update/ComPorts.h"
#include "update/dialog/UBoot.h"

// Step 3 on Windows through a real COM port. tests/windows/step3_update_test.sh links the
// simulator (bootsim on Linux) as a COM port of the Wine prefix and names the port and the
// simulator's memory file in RE52836_SIM_COM and RE52836_SIM_MEMORY; without them the case
// is skipped.

namespace {

constexpr int kFirmwareBytes = 1024;
constexpr qint64 kFirmwareOffset = 0;             // address 0x4000 in the memory file
constexpr qint64 kConfigurationOffset = 0x20000;  // address 0x24000
constexpr int kUpdateLimitMs = 90000;

struct ComPortUpdateProgram : ShellFixture {
    void SetUp() override {
        port = qEnvironmentVariable("RE52836_SIM_COM");
        memoryFile = qEnvironmentVariable("RE52836_SIM_MEMORY");
        if (port.isEmpty() || memoryFile.isEmpty())
            GTEST_SKIP()
                << "needs the simulator on a COM port (tests/windows/step3_update_test.sh)";
    }
    void TearDown() override {
        // SerialFlasher's window stays open until closed; the copy this test started ends
        // with it (and no other SerialFlasher of a test running beside it).
        if (!port.isEmpty()) End_Processes_Of(dir.file("SerialFlasher.exe"));
        ShellFixture::TearDown();
    }

    // Ends every process whose program file is `program`.
    static void End_Processes_Of(const QString& program) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more;
             more = Process32NextW(snapshot, &entry)) {
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                         FALSE, entry.th32ProcessID);
            if (!process) continue;
            wchar_t path[MAX_PATH];
            DWORD length = MAX_PATH;
            if (QueryFullProcessImageNameW(process, 0, path, &length) &&
                QString::fromWCharArray(path, int(length)).compare(program, Qt::CaseInsensitive) ==
                    0)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
        CloseHandle(snapshot);
    }

    // Waits until the simulator's memory file holds `bytes` at `offset`.
    bool Memory_Holds(const QByteArray& firmware, const QByteArray& bank, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            const QByteArray memory = Read_File(memoryFile);
            if (memory.mid(kFirmwareOffset, firmware.size()) == firmware &&
                memory.mid(kConfigurationOffset, bank.size()) == bank)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

    // The entries of the port list: the numbers n of its ports COMn.
    static QStringList Listed_Entries() {
        QStringList entries;
        for (const PortInfo& listed : Get_Com_Ports()) entries << listed.entry;
        return entries;
    }

    QString port;        // "COM7"
    QString memoryFile;  // the simulator's memory
};

}  // namespace

// The port list holds the simulator's COM port; the serial form started from Step 3 runs
// the real SerialFlasher.exe on it, and firmware and configuration reach the device.
TEST_F(ComPortUpdateProgram, SerialFormUpdatesTheDeviceOnItsComPort) {
    EXPECT_TRUE(Listed_Entries().contains(port.mid(3))) << Listed_Entries().join(' ').toStdString();
    {
        // A port that another program holds open is still listed.
        const std::wstring device = (QStringLiteral("\\\\.\\") + port).toStdWString();
        HANDLE held = CreateFileW(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(Listed_Entries().contains(port.mid(3)));
        CloseHandle(held);
    }

    const QByteArray firmware = Random_Bytes(kFirmwareBytes);
    Make_Serial_Update_Folder(firmware);
    ASSERT_TRUE(QFile::copy(SERIAL_FLASHER_PATH, dir.file("SerialFlasher.exe")));

    ModalWatcher dialogs;
    dialogs.Then([&](QDialog*) {
        EXPECT_EQ(FBoot->Form_Type, 0);
        const int entry = FBoot->CB_COM_Port->findText(port);
        ASSERT_GE(entry, 0) << "the serial form does not list " << port.toStdString();
        FBoot->CB_COM_Port->setCurrentIndex(entry);
        FBoot->CB_Update_Options->setCurrentIndex(0);
        FBoot->Btn_Update->click();
    });
    Start();
    // SerialFlasher keeps its window open until the user closes it: the wait is kept short
    // and the device's memory is watched instead.
    FFabricoreFirmWare->Program_Wait_Limit_Ms = 500;
    FFabricoreFirmWare->Btn_CreateBin->click();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();

    const QByteArray bank = Read_File(dir.file("PROJECTS/Line 1/bin/bank.bin"));
    ASSERT_EQ(bank.size(), 17);
    EXPECT_TRUE(Memory_Holds(firmware, bank, kUpdateLimitMs));
}
