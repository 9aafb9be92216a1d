// Read from Device end to end: from one simulated device through the configurator into a
// second one.
#include "ReadFromDeviceFixture.h"
#include "common/HistoryFile.h"
#include "support/SimProcess.h"

#include <functional>

namespace {

// The simulator and the SerialFlasher stand-in (a shell script) need POSIX.
struct ReadFromDeviceProgram : ReadFromDevice {
    void SetUp() override {
        // SerialFlasher ends by itself when done.
        const QString script = dir.file("SerialFlasher");
        ::Write_File(script,
                     "#!/bin/sh\nexec \"" SERIAL_FLASHER_PATH "\" \"$@\" --close-when-done\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    }
};

}  // namespace

// A device holding a configuration is read into a new configuration, whose Step 3 writes it
// into a second, erased device: both then hold the same configuration.
TEST_F(ReadFromDeviceProgram, CloneOneDeviceIntoAnother) {
    QByteArray memory(kMemoryFileBytes, char(0xFF));
    memory.replace(kConfigurationOffset, kBlock.size(), kBlock);
    Write_File("first.bin", memory);
    SimProcess first;
    ASSERT_TRUE(first.Start({"--memory", dir.file("first.bin")}));
    SimProcess second;
    ASSERT_TRUE(second.Start({"--memory", dir.file("second.bin")}));

    ModalWatcher dialogs;
    dialogs.Then([&](QDialog*) {
        FRead_Device->E_Name->setText("Clone");
        FRead_Device->CB_COM_Port->setEditText(first.Device());
        FRead_Device->Btn_Read->click();
    });
    dialogs.Then([&](QDialog*) {
        EXPECT_EQ(FBoot->Form_Type, 0);
        FBoot->CB_COM_Port->setEditText(second.Device());
        FBoot->CB_Update_Options->setCurrentIndex(2);  // the configuration alone
        FBoot->CB_Update_Option_Read_Back->setChecked(true);
        FBoot->Btn_Update->click();
    });
    Start();
    FFabricoreFirmWare->Program_Wait_Limit_Ms = 60000;
    FFabricoreFirmWare->Btn_Read->click();
    ASSERT_EQ(state.ProjectName, "Clone") << messages.texts().join('\n').toStdString();
    FFabricoreFirmWare->Btn_CreateBin->click();
    first.Stop();
    second.Stop();

    ASSERT_EQ(dialogs.opened.size(), 2u);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(Read_File(dir.file("PROJECTS/Clone/bin/bank.bin")), kCompact);
    const QByteArray cloned = Read_File(dir.file("second.bin"));
    ASSERT_EQ(cloned.size(), kMemoryFileBytes);
    EXPECT_EQ(cloned.mid(kConfigurationOffset, kCompact.size()).toHex(' '), kCompact.toHex(' '));
    // The first device was only read.
    EXPECT_EQ(Read_File(dir.file("first.bin")), memory);

    // The new configuration's record holds the read and the update, each with what it read or
    // wrote and how SerialFlasher ended.
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(dir.file("PROJECTS/Clone/history.csv"), rows).ok());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].operation, "read");
    EXPECT_EQ(rows[0].configuration, "Clone");
    EXPECT_EQ(rows[0].port, first.Device());
    EXPECT_EQ(rows[0].bankSha256, Sha256_Hex(kBlock));
    EXPECT_EQ(rows[0].exitCode, 0);
    EXPECT_EQ(rows[0].result, "passed");
    EXPECT_EQ(rows[1].operation, "update");
    EXPECT_EQ(rows[1].port, second.Device());
    EXPECT_EQ(rows[1].firmwareSha256, "");  // the configuration alone
    EXPECT_EQ(rows[1].bankSha256, Sha256_Hex(kCompact));
    EXPECT_EQ(rows[1].options, "NO NO PW PR backup");
    EXPECT_EQ(rows[1].exitCode, 0);
    EXPECT_EQ(rows[1].result, "passed");
    EXPECT_EQ(rows[1].backup, "");  // the second device held none
    EXPECT_GT(rows[1].seconds, 0);
}

// An erased device: a clear message, and no folder.
TEST_F(ReadFromDeviceProgram, ErasedDeviceCreatesNothing) {
    SimProcess device;
    ASSERT_TRUE(device.Start({}));
    ModalWatcher dialogs;
    dialogs.Then([&](QDialog*) {
        FRead_Device->E_Name->setText("Clone");
        FRead_Device->CB_COM_Port->setEditText(device.Device());
        FRead_Device->Btn_Read->click();
    });
    Start();
    FFabricoreFirmWare->Program_Wait_Limit_Ms = 60000;
    FFabricoreFirmWare->Btn_Read->click();
    EXPECT_EQ(messages.texts(), QStringList{state.text(521)});
    EXPECT_TRUE(Project_Folders().isEmpty());
    EXPECT_TRUE(state.ProjectName.isEmpty());
}

// One Enter reads the device once, as one click does: the simulator takes as many frames
// for each start, whether the read was started with the mouse or with Enter in a field.
TEST_F(ReadFromDeviceProgram, OneReadPerEnterAtTheDevice) {
    SimProcess device;
    const QString log = dir.file("frames.log");
    ASSERT_TRUE(device.Start({"--log", log}));
    const auto frames = [&log] { return Read_File(log).count("RX #"); };
    const struct {
        const char* name;
        std::function<void()> start;
    } cases[] = {
        {"a click", [] { FRead_Device->Btn_Read->click(); }},
        {"Enter in the port", [] { Press(FRead_Device->CB_COM_Port, Qt::Key_Return); }},
        {"Enter in the name", [] { Press(FRead_Device->E_Name, Qt::Key_Return); }},
        {"Enter in the port again", [] { Press(FRead_Device->CB_COM_Port, Qt::Key_Return); }},
    };
    Start();
    FFabricoreFirmWare->Program_Wait_Limit_Ms = 60000;
    qsizetype perRead = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        const qsizetype before = frames();
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            QApplication::setActiveWindow(FRead_Device);
            FRead_Device->E_Name->setText("Clone");
            FRead_Device->CB_COM_Port->setEditText(device.Device());
            c.start();
        });
        FFabricoreFirmWare->Btn_Read->click();
        // The erased device gives one message per read.
        EXPECT_EQ(messages.texts(), QStringList{state.text(521)});
        const qsizetype taken = frames() - before;
        if (perRead == 0) perRead = taken;
        EXPECT_GT(taken, 0);
        EXPECT_EQ(taken, perRead);
    }
}
