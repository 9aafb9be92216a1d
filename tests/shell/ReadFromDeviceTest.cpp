// Step 1's "Read from Device": the dialog and the configuration it creates.
#include <functional>

#include "ReadFromDeviceFixture.h"
#include "language/ULanguage.h"

// The dialog opens with the name focused; Tab reaches the port; Enter in the name reads
// from the chosen port and opens the new configuration; Escape cancels.
TEST_F(ReadFromDevice, KeyboardReadCreatesAndOpensTheConfiguration) {
    Start_With_Device(kBlock);
    ModalWatcher dialogs;
    QWidget* focusAtStart = nullptr;
    QWidget* focusAfterTab = nullptr;
    dialogs.Then([&](QDialog*) {
        QApplication::setActiveWindow(FRead_Device);
        focusAtStart = QApplication::focusWidget();
        Press(FRead_Device->E_Name, Qt::Key_Tab);
        focusAfterTab = QApplication::focusWidget();
        FRead_Device->E_Name->setText("Clone");
        FRead_Device->CB_COM_Port->setCurrentIndex(1);
        Press(FRead_Device->E_Name, Qt::Key_Return);
    });
    FFabricoreFirmWare->Btn_Read->click();

    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(dialogs.opened[0], FRead_Device);
    EXPECT_EQ(focusAtStart, FRead_Device->E_Name);
    EXPECT_TRUE(focusAfterTab == FRead_Device->CB_COM_Port ||
                focusAfterTab == FRead_Device->CB_COM_Port->lineEdit());
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(started.size(), 4);
    EXPECT_EQ(started[0], On_Windows() ? "\\\\.\\COM4" : "/dev/ttyUSB1");
    EXPECT_EQ(started[1], "--read-project");
    EXPECT_EQ(started[3], "--close-when-done");
    EXPECT_FALSE(QFile::exists(started[2])) << "the read file is removed";

    // Open, as Open Configuration leaves it.
    EXPECT_EQ(state.ProjectName, "Clone");
    EXPECT_EQ(state.ProjectDir, dir.file("PROJECTS/Clone"));
    EXPECT_EQ(state.ParGenFile, dir.file("PROJECTS/Clone/ParGen.xml"));
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), "Clone");
    EXPECT_EQ(Read_File(dir.file("PROJECTS/Clone/bin/bank.bin")), kCompact);
    EXPECT_EQ(Read_File(dir.file("PROJECTS/Clone/bin/bankK.bin")).size(), 2048);
    const ParGenFile file = ParGenFile::Load(state.ParGenFile);
    EXPECT_EQ(file.Value("Device_Type_Type"), "0");
    EXPECT_EQ(file.Value("Opt_Off_Reg"), "12345");
    EXPECT_EQ(file.Value("Ethernet_IP1"), "192");
    EXPECT_EQ(Project_Folders(), QStringList{"Clone"});

    bool closedByEscape = false;
    dialogs.Then([&](QDialog*) {
        FRead_Device->E_Name->setText("Second");
        Press(FRead_Device->E_Name, Qt::Key_Escape);
        closedByEscape = !FRead_Device->isVisible();
    });
    FFabricoreFirmWare->Btn_Read->click();
    EXPECT_TRUE(closedByEscape);
    EXPECT_EQ(FRead_Device->result(), QDialog::Rejected);
    EXPECT_EQ(Project_Folders(), QStringList{"Clone"});
}

// Every failure says why and leaves PROJECTS and the open configuration as they were.
TEST_F(ReadFromDevice, FailuresCreateNothing) {
    Make_Project("Line 1");
    struct Case {
        const char* name;
        const char* typed;
        QByteArray block;  // what the device gives; empty: nothing
        int slot;          // of the message
    } cases[] = {
        {"empty name", "", kBlock, 107},
        {"name of a configuration there", "LINE 1", kBlock, 106},
        {"name with a path in it", "a/b", kBlock, 105},
        {"nothing read", "New", QByteArray(), 520},
        {"erased device", "New", QByteArray(128, char(0xFF)), 521},
        {"zeros", "New", QByteArray(128, '\0'), 522},
        {"no header", "New", QByteArray::fromHex("05000000") + kBlock.mid(4), 523},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start_With_Device(c.block);
        messages.shown.clear();
        started.clear();
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FRead_Device->E_Name->setText(c.typed);
            FRead_Device->Btn_Read->click();
        });
        FFabricoreFirmWare->Btn_Read->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        const QString text = state.text(c.slot);
        EXPECT_TRUE(messages.shown[0].text.startsWith(text.left(text.indexOf('%'))))
            << messages.shown[0].text.toStdString();
        // A name that cannot be used is refused before the device is read.
        EXPECT_EQ(started.isEmpty(), c.slot >= 105 && c.slot <= 107);
        EXPECT_EQ(Project_Folders(), QStringList{"Line 1"});
        EXPECT_TRUE(state.ProjectName.isEmpty());
        Destroy_Windows();
    }
}

// A backup file: a bank.bin, or a bankK.bin, which brings the Ethernet settings along.
TEST_F(ReadFromDevice, FromAFile) {
    Start_With_Device(QByteArray());
    const QByteArray deviceImage = [] {
        QByteArray image(2048, '\0');
        image.replace(0x000, 16, QByteArray::fromHex("90D00300 90D00300 00000000 80250000"));
        image.replace(0x028, 20,
                      QByteArray::fromHex("0A000007 FFFFFF00 FFFFFFFF 1027 1127 1127 0000"));
        image.replace(0x190, 4, QByteArray::fromHex("00C20100"));  // slot 0: 115200
        image.replace(0x19C, 4, QByteArray::fromHex("00C20100"));  // slot 3: 115200
        image.replace(0x1B4, 8, QByteArray(8, '\x08'));
        image[0x6E4] = 1;
        image[0x6E5] = 0;  // a device ID the dialog refuses
        quint32 sum = 0;
        for (int i = 0; i < 0x7FC; ++i) sum += quint8(image[i]);
        for (int i = 0; i < 4; ++i) image[0x7FC + i] = char(sum >> (8 * i));
        return image;
    }();
    struct Case {
        const char* name;
        QByteArray file;
        const char* deviceType;
    } cases[] = {
        {"bank.bin", kCompact, "0"},
        {"bankK.bin", deviceImage, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        ::Write_File(path, c.file);
        FRead_Device->Choose_File = [path] { return path; };
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FRead_Device->E_Name->setText(c.name);
            FRead_Device->Btn_File->click();
        });
        FFabricoreFirmWare->Btn_Read->click();
        EXPECT_TRUE(started.isEmpty());
        EXPECT_EQ(state.ProjectName, c.name);
        EXPECT_EQ(ParGenFile::Load(state.ParGenFile).Value("Device_Type_Type"), c.deviceType);
        const QString kept = c.file.size() == 2048 ? "bankK.bin" : "bank.bin";
        EXPECT_EQ(Read_File(state.ProjectDir + "/bin/" + kept), c.file);
    }
    // The Ethernet image's device ID 0 is named in one warning, and kept.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Warning);
    EXPECT_TRUE(messages.shown[0].text.contains("Port_1_DevID = 0"))
        << messages.shown[0].text.toStdString();
    const ParGenFile file = ParGenFile::Load(state.ParGenFile);
    EXPECT_EQ(file.Value("Ethernet_IP1"), "10");
    EXPECT_EQ(file.Value("Ethernet_EN_GAT"), "0");
    EXPECT_EQ(file.Value("Port_1_DevID"), "0");
}

// A chosen file that is no image: refused with a message, nothing created; a FIFO is never
// opened (it would block the window until something writes into it).
TEST_F(ReadFromDevice, FromFileRefusesWhatIsNoImageFile) {
    Start_With_Device(QByteArray());
    ASSERT_TRUE(QDir().mkpath(dir.file("folder.bin")));
    Make_Fifo_Or_File(dir.file("fifo.bin"));
    ::Write_File(dir.file("large.bin"), QByteArray(2049, '\x04'));
    for (const char* name : {"folder.bin", "fifo.bin", "large.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        messages.shown.clear();
        const QString path = dir.file(name);
        FRead_Device->Choose_File = [path] { return path; };
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FRead_Device->E_Name->setText("New");
            FRead_Device->Btn_File->click();
        });
        FFabricoreFirmWare->Btn_Read->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_TRUE(Project_Folders().isEmpty());
    }
}

// One Enter starts one read, however often the dialog was shown before and wherever the key
// lands: the name, the port choice or the line edit inside it.
TEST_F(ReadFromDevice, OneReadPerEnter) {
    Start_With_Device(kBlock);
    int starts = 0;
    FRead_Device->Start_Program = [&](const QString&, const ProgramArguments&, int) {
        ++starts;
        return Ended_Run();
    };
    const struct {
        const char* name;
        std::function<QWidget*()> target;
    } cases[] = {
        {"the name", [] { return FRead_Device->E_Name; }},
        {"the port choice", [] { return FRead_Device->CB_COM_Port; }},
        {"its line edit",
         [] {
             QWidget* typed = FRead_Device->CB_COM_Port->lineEdit();
             return typed ? typed : FRead_Device->CB_COM_Port;
         }},
    };
    for (const auto& c : cases) {
        for (int showing = 1; showing <= 3; ++showing) {
            SCOPED_TRACE(testing::Message() << c.name << ", showing " << showing);
            starts = 0;
            messages.shown.clear();
            ModalWatcher dialogs;
            dialogs.Then([&](QDialog*) {
                QApplication::setActiveWindow(FRead_Device);
                FRead_Device->E_Name->setText("New");
                Press(c.target(), Qt::Key_Return);
            });
            FFabricoreFirmWare->Btn_Read->click();
            EXPECT_EQ(starts, 1);
            // Nothing was read: one message saying so.
            EXPECT_EQ(messages.shown.size(), 1u);
        }
    }
}

// A port SerialFlasher could not use is named, in the user's language, instead of "nothing
// was read"; no configuration is made.
TEST_F(ReadFromDevice, PortThatCannotBeUsedIsNamedInItalian) {
    const QString missing = On_Windows() ? "COM250" : dir.file("no-such-tty");
    const QString present = dir.file("tty-there");  // a device that is there, typed (POSIX)
    ::Write_File(present, "");
    struct Case {
        const char* name;
        QString port;
        int exitCode;
        QString said;
    } cases[] = {
        {"no such port", missing, 3,
         "La porta " + missing +
             " non esiste. Collegare il dispositivo, poi sceglierne di nuovo la porta."},
        {"no permission", missing, 8,
         "Questo utente non può aprire la porta " + missing +
             ". L'utente deve appartenere al gruppo dialout, proprietario della porta (sudo "
             "usermod -aG dialout $USER), e poi accedere di nuovo."},
        {"in use", missing, 9,
         "La porta " + missing +
             " è usata da un altro programma. Chiudere quel programma o scegliere un'altra "
             "porta."},
        {"no device on a port that is there", present, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.said.isEmpty() && On_Windows()) continue;  // a typed device path is POSIX's
        Start_With_Device(QByteArray());
        // Windows' port choice takes no typed port: the missing one is listed.
        if (On_Windows()) FRead_Device->Com_Ports = [] { return PortList{{"250"}}; };
        Read_Language_File(state, QStringLiteral(APP_DIR "/LANGUAGE/Italian.lng"));
        exitCode = c.exitCode;
        messages.shown.clear();
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FRead_Device->E_Name->setText("New");
            FRead_Device->CB_COM_Port->setEditText(c.port);
            FRead_Device->Btn_Read->click();
        });
        FFabricoreFirmWare->Btn_Read->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, c.said.isEmpty() ? state.text(520).arg(c.port) : c.said);
        EXPECT_EQ(Project_Folders(), QStringList{});
        Destroy_Windows();
    }
}
