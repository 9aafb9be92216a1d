// Verify Device end to end: the real windows, SerialFlasher and simulated devices.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "ModalWatcher.h"
#include "VerifyDeviceFixture.h"
#include "common/HistoryFile.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UVerify_Device.h"
#include "shell/UVerify_Result.h"
#include "support/SimProcess.h"
#include "update/dialog/UBoot.h"

namespace {

constexpr int kProgramLimitMs = 60000;

// The simulator and the SerialFlasher stand-in (a shell script) need POSIX.
struct VerifyDeviceProgram : VerifyDeviceFixture {
    void SetUp() override {
        // SerialFlasher ends by itself when done.
        const QString script = dir.file("SerialFlasher");
        ::Write_File(script,
                     "#!/bin/sh\nexec \"" SERIAL_FLASHER_PATH "\" \"$@\" --close-when-done\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(dir.file("MASTER")));
        Write_File("MASTER/rud52836.sim", QByteArray(256, '\x5a'));
        Make_Configuration("Line 1", Serial_Values());
        Write_File("Fabricor.xml",
                   "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                   "</Conf_Settings>");
        Start();
        FFabricoreFirmWare->Program_Wait_Limit_Ms = kProgramLimitMs;
    }

    // Presses Verify Device, types `port` and verifies; `onResult` answers the table of
    // differences when it comes.
    void Verify(const QString& port, ModalWatcher::Action onResult = {}) {
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FVerify_Device->CB_COM_Port->setEditText(port);
            FVerify_Device->Btn_Verify->click();
        });
        if (onResult) dialogs.Then(onResult);
        FFabricoreFirmWare->Btn_Verify->click();
    }
};

}  // namespace

// Step 3 writes the configuration; Verify then finds it in the device. One parameter
// changed in Step 2: Verify lists exactly that one, with both values as Step 2 shows them.
// An erased device holds no configuration.
TEST_F(VerifyDeviceProgram, WrittenThenChangedThenErased) {
    SimProcess device;
    ASSERT_TRUE(device.Start({"--memory", dir.file("memory.bin")}));
    {
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FBoot->CB_COM_Port->setEditText(device.Device());
            FBoot->CB_Update_Options->setCurrentIndex(2);  // the configuration alone
            FBoot->CB_Update_Option_Read_Back->setChecked(true);
            FBoot->Btn_Update->click();
        });
        FFabricoreFirmWare->Btn_CreateBin->click();
    }
    ASSERT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();

    Verify(device.Device());
    EXPECT_EQ(messages.texts(), QStringList{state.text(628).arg(device.Device(), "Line 1")});

    // Step 2: port 0's baud rate set to another entry.
    QString before;
    QString after;
    {
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            QComboBox* baud = FParGen->CB_Port0_Baudrate;
            before = baud->currentText();
            baud->setCurrentIndex(baud->currentIndex() == 0 ? 1 : 0);
            after = baud->currentText();
            FParGen->Btn_OK->click();
        });
        FFabricoreFirmWare->Btn_Prm_Gen->click();
    }
    QStringList row;
    int rows = -1;
    messages.shown.clear();
    Verify(device.Device(), [&](QDialog*) {
        QTableWidget* table = FVerify_Device->FResult->ACG_Differences;
        rows = table->rowCount();
        for (int column = 0; column < table->columnCount() && rows > 0; ++column) {
            row << table->item(0, column)->text();
        }
        FVerify_Device->FResult->Btn_Close->click();
    });
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0], FParGen->CP_Port0->caption() + ": " + FParGen->L_Port0_Baudrate->text());
    EXPECT_EQ(row.mid(1), (QStringList{after, before}));
    device.Stop();

    SimProcess erased;
    ASSERT_TRUE(erased.Start({}));
    Verify(erased.Device());
    EXPECT_EQ(messages.texts(), QStringList{state.text(601)});
}

// The firmware compared at the simulated device: the same as MASTER's file, then, with
// MASTER's file changed, different; the configuration holds all along.
TEST_F(VerifyDeviceProgram, FirmwareComparedWithMaster) {
    const QByteArray firmware = QByteArray(256, '\x5a');
    QByteArray memory(0x58000, char(0xFF));
    memory.replace(0, firmware.size(), firmware);  // address 0x4000
    memory.replace(0x20000, 128, Image_Of(state.ParGenFile, false).leftJustified(128, '\0'));
    Write_File("memory.bin", memory);
    SimProcess device;
    ASSERT_TRUE(device.Start({"--memory", dir.file("memory.bin")}));
    const QString file = QDir::toNativeSeparators(dir.file("MASTER/rud52836.sim"));
    const struct {
        const char* name;
        QByteArray master;
        int slot;
    } cases[] = {
        {"the same", firmware, 629},
        {"one byte differs", QByteArray(255, '\x5a') + 'x', 630},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        Write_File("MASTER/rud52836.sim", c.master);
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FVerify_Device->CB_Verify_Firmware->setChecked(true);
            FVerify_Device->CB_COM_Port->setEditText(device.Device());
            FVerify_Device->Btn_Verify->click();
        });
        FFabricoreFirmWare->Btn_Verify->click();
        EXPECT_EQ(messages.texts(),
                  QStringList{state.text(c.slot).arg(device.Device(), "Line 1", file)});
    }
}

// Every verify leaves its row in the configuration's record: the bank compared, the firmware
// compared in a row of its own, what SerialFlasher ended with and what the user was told.
TEST_F(VerifyDeviceProgram, EveryVerifyLeavesARecordRow) {
    const QByteArray firmware = QByteArray(256, '\x5a');
    QByteArray memory(0x58000, char(0xFF));
    memory.replace(0, firmware.size(), firmware);
    memory.replace(0x20000, 128, Image_Of(state.ParGenFile, false).leftJustified(128, '\0'));
    Write_File("memory.bin", memory);
    Write_File("MASTER/rud52836.sim", QByteArray(255, '\x5a') + 'x');  // differs
    SimProcess device;
    ASSERT_TRUE(device.Start({"--memory", dir.file("memory.bin")}));
    {
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FVerify_Device->CB_Verify_Firmware->setChecked(true);
            FVerify_Device->CB_COM_Port->setEditText(device.Device());
            FVerify_Device->Btn_Verify->click();
        });
        FFabricoreFirmWare->Btn_Verify->click();
    }
    device.Stop();
    SimProcess erased;
    ASSERT_TRUE(erased.Start({}));
    {
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FVerify_Device->CB_Verify_Firmware->setChecked(false);
            FVerify_Device->CB_COM_Port->setEditText(erased.Device());
            FVerify_Device->Btn_Verify->click();
        });
        FFabricoreFirmWare->Btn_Verify->click();
    }
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(dir.file("PROJECTS/Line 1/history.csv"), rows).ok());
    ASSERT_EQ(rows.size(), 3u);
    const QString bank = Sha256_Hex(Read_File(dir.file("PROJECTS/Line 1/bin/bank.bin")));
    EXPECT_EQ(rows[0].operation, "verify");
    EXPECT_EQ(rows[0].port, device.Device());
    EXPECT_EQ(rows[0].bankSha256, bank);
    EXPECT_EQ(rows[0].exitCode, 0);
    EXPECT_EQ(rows[0].result, "passed");
    EXPECT_EQ(rows[1].operation, "verify firmware");
    EXPECT_EQ(rows[1].firmwareSha256, Sha256_Hex(QByteArray(255, '\x5a') + 'x'));
    EXPECT_EQ(rows[1].bankSha256, "");
    EXPECT_EQ(rows[1].exitCode, 6);
    EXPECT_EQ(rows[1].result, "differs");
    EXPECT_EQ(rows[2].operation, "verify");
    EXPECT_EQ(rows[2].port, erased.Device());
    EXPECT_EQ(rows[2].result, "no configuration read");
    for (const HistoryRow& row : rows) EXPECT_EQ(row.configuration, "Line 1");
}
