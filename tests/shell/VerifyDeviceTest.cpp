// Verify Device: the comparison of the open configuration with a device or a file, and the
// dialogs that show it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

#include "ModalWatcher.h"
#include "VerifyDeviceFixture.h"
#include "common/HistoryFile.h"
#include "production/SeriesStore.h"
#include "production/UnitImages.h"
#include "records/ParameterView.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UVerify_Device.h"
#include "shell/UVerify_Result.h"
#include "support/FifoFiles.h"
#include "support/Platform.h"

namespace {

constexpr qsizetype kBlockBytes = 128;

QByteArray Block_Of(const QByteArray& compact) {
    return compact + QByteArray(kBlockBytes - compact.size(), '\0');
}

QStringList Keys_Of(const VerifyOutcome& outcome) {
    QStringList keys;
    for (const ParameterDifference& row : outcome.rows) keys << row.key;
    return keys;
}

void Press(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

struct VerifyDevice : VerifyDeviceFixture {
    void SetUp() override {
        Start();
        ours = Make_Configuration("Line 1", Serial_Values());
        other = Make_Configuration("Line 2", With_Other_Baud_Rate(Serial_Values()));
        Open("Line 1");
        FFabricoreFirmWare->Set_Lang();
    }

    // The verify dialog with a SerialFlasher stand-in that "reads" `block` into the file
    // named on its command line; `started` receives each start's arguments.
    void Device_Holds(const QByteArray& block) {
        FVerify_Device->Com_Ports = [] {
            return On_Windows() ? PortList{{"3"}} : PortList{{"ttyUSB0"}};
        };
        FVerify_Device->Start_Program = [this, block](const QString&, const ProgramArguments& p,
                                                      int) {
            started.push_back(p.list);
            if (p.list.value(1) == "--read-project" && !block.isEmpty()) {
                ::Write_File(p.list.value(2), block);
            }
            return Ended_Run(exitCode.value_or(0));
        };
    }

    QString ours;
    QString other;
    std::vector<QStringList> started;
    std::optional<int> exitCode;  // what the stand-in returns
};

}  // namespace

// Every kind of thing a configuration is compared with, and what the comparison finds.
TEST_F(VerifyDevice, ComparisonOfImagesAndParameterFiles) {
    const QByteArray compact = Image_Of(ours, false);
    const QByteArray otherCompact = Image_Of(other, false);
    QByteArray trailing = Block_Of(compact);
    trailing[100] = '\x01';
    QByteArray noHeader = Block_Of(compact);
    noHeader[0] = '\x05';
    Write_File("broken.xml", "<Par_Gen><Port_0_Baud>");
    Make_Fifo_Or_File(dir.file("fifo.xml"));
    using Kind = VerifyOutcome::Kind;
    struct Case {
        const char* name;
        QByteArray image;  // compared as an image unless `file` is given
        const char* file;  // a parameter file, relative to the program folder
        Kind kind;
        QStringList keys;  // the parameters that differ
        int findings;
        int refusalSlot;  // the message a refusal starts with
    } cases[] = {
        {"bank.bin of the same settings", compact, nullptr, Kind::Equal, {}, 0, 0},
        {"block read from a device holding them",
         Block_Of(compact),
         nullptr,
         Kind::Equal,
         {},
         0,
         0},
        {"bankK.bin of the same settings", Image_Of(ours, true), nullptr, Kind::Equal, {}, 0, 0},
        {"one parameter changed",
         Block_Of(otherCompact),
         nullptr,
         Kind::Different,
         {"Port_0_Baud"},
         0,
         0},
        {"bytes after the configuration", trailing, nullptr, Kind::Different, {}, 1, 0},
        {"erased memory", QByteArray(kBlockBytes, '\xff'), nullptr, Kind::Refused, {}, 0, 601},
        {"zeros", QByteArray(kBlockBytes, '\0'), nullptr, Kind::Refused, {}, 0, 602},
        {"no header", noHeader, nullptr, Kind::Refused, {}, 0, 603},
        {"a byte too many for a bank.bin",
         Block_Of(compact) + '\0',
         nullptr,
         Kind::Refused,
         {},
         0,
         603},
        {"another configuration, same settings",
         {},
         "PROJECTS/Line 1/ParGen.xml",
         Kind::Equal,
         {},
         0,
         0},
        {"another configuration, one change",
         {},
         "PROJECTS/Line 2/ParGen.xml",
         Kind::Different,
         {"Port_0_Baud"},
         0,
         0},
        {"malformed parameter file", {}, "broken.xml", Kind::Refused, {}, 0, 617},
        {"missing parameter file", {}, "none.xml", Kind::Refused, {}, 0, 617},
        {"a FIFO for a parameter file", {}, "fifo.xml", Kind::Refused, {}, 0, 617},
    };
    for (const Case& c : cases) {
        const VerifyOutcome outcome =
            c.file ? Verify_ParGen_File(state, dir.file(c.file)) : Verify_Image(state, c.image);
        EXPECT_EQ(outcome.kind, c.kind) << c.name << ": " << outcome.refusal.toStdString();
        EXPECT_EQ(Keys_Of(outcome), c.keys) << c.name;
        EXPECT_EQ(outcome.findings.size(), c.findings) << c.name;
        if (c.refusalSlot != 0) {
            const QString start = state.text(c.refusalSlot).section('%', 0, 0);
            EXPECT_TRUE(outcome.refusal.startsWith(start))
                << c.name << ": " << outcome.refusal.toStdString();
        }
    }
    // Both values of a difference, as read from either side.
    const VerifyOutcome changed = Verify_ParGen_File(state, other);
    ASSERT_EQ(changed.rows.size(), 1u);
    EXPECT_EQ(changed.rows[0].thisStored, Serial_Values().value("Port_0_Baud"));
    EXPECT_EQ(changed.rows[0].otherStored,
              With_Other_Baud_Rate(Serial_Values()).value("Port_0_Baud"));
}

// The button waits for an open configuration; Enter in the dialog verifies the chosen port
// and an equal device gets one message naming both.
TEST_F(VerifyDevice, EnterVerifiesAndAnEqualDeviceIsNamed) {
    Device_Holds(Block_Of(Image_Of(ours, false)));
    ModalWatcher dialogs;
    QWidget* focusAtStart = nullptr;
    dialogs.Then([&](QDialog*) {
        QApplication::setActiveWindow(FVerify_Device);
        focusAtStart = QApplication::focusWidget();
        Press(focusAtStart ? focusAtStart : FVerify_Device->CB_COM_Port, Qt::Key_Return);
    });
    EXPECT_TRUE(FFabricoreFirmWare->Btn_Verify->isEnabled());
    FFabricoreFirmWare->Btn_Verify->click();

    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(focusAtStart == FVerify_Device->CB_COM_Port ||
                focusAtStart == FVerify_Device->CB_COM_Port->lineEdit());
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    EXPECT_EQ(messages.texts(), QStringList{state.text(628).arg(port, "Line 1")});
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].value(1), "--read-project");

    state.ProjectDir.clear();
    state.ProjectName.clear();
    FFabricoreFirmWare->Set_Lang();
    EXPECT_FALSE(FFabricoreFirmWare->Btn_Verify->isEnabled());
}

// A port SerialFlasher could not use is named instead of "nothing was read".
TEST_F(VerifyDevice, PortInUseIsNamed) {
    Device_Holds(QByteArray());
    exitCode = 9;
    ModalWatcher dialogs;
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    EXPECT_EQ(messages.texts(), QStringList{state.text(1052).arg(port)});
    EXPECT_TRUE(state.text(1052).contains("in use by another program"));
}

// A device that differs: the table names the parameter with both values; "Save Device as
// New Configuration" makes and opens a configuration of what the device holds, "Write This
// Configuration" writes the open one into that port and verifies again; nothing else is
// ever started.
TEST_F(VerifyDevice, DifferencesThenSaveOrWrite) {
    const QByteArray deviceBlock = Block_Of(Image_Of(other, false));
    Device_Holds(deviceBlock);
    FVerify_Device->Ask_Name = [] { return QStringLiteral("Line 3"); };
    ModalWatcher dialogs;
    QStringList row;
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    dialogs.Then([&](QDialog*) {
        TFVerify_Result* result = FVerify_Device->FResult;
        ASSERT_EQ(result->ACG_Differences->rowCount(), 1);
        for (int column = 0; column < 3; ++column) {
            row << result->ACG_Differences->item(0, column)->text();
        }
        EXPECT_TRUE(result->Btn_Write->isVisible());
        // The table takes what the dialog grows by.
        const QSize table = result->ACG_Differences->size();
        const QSize grown(240, 160);
        result->resize(result->size() + grown);
        QApplication::processEvents();
        EXPECT_EQ(result->ACG_Differences->size(), table + grown);
        result->Btn_Save->click();
    });
    FFabricoreFirmWare->Btn_Verify->click();
    ASSERT_EQ(row.size(), 3);
    const auto shown = [this](const ParGenValues& values) {
        return Shown_Value("Port_0_Baud", values.value("Port_0_Baud"), state.LangTexts);
    };
    EXPECT_EQ(row[1], shown(Serial_Values()));
    EXPECT_EQ(row[2], shown(With_Other_Baud_Rate(Serial_Values())));
    EXPECT_NE(row[1], row[2]);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(state.ProjectName, "Line 3");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), "Line 3");
    EXPECT_EQ(Read_File(dir.file("PROJECTS/Line 3/bin/bank.bin")), deviceBlock.left(17));

    // Back to Line 1; this time its settings are written into the device.
    Open("Line 1");
    started.clear();
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Write->click(); });
    dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Close->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    ASSERT_EQ(started.size(), 3u);  // read, write with read-back, read again
    EXPECT_EQ(started[0].value(1), "--read-project");
    EXPECT_EQ(started[1].mid(1, 4), (QStringList{"NO", "NO", "PW", "PR"}));
    EXPECT_TRUE(started[1].value(6).endsWith("bank.bin", Qt::CaseInsensitive))
        << started[1].value(6).toStdString();
    EXPECT_TRUE(started[1].value(6).contains("Line 1"));
    EXPECT_EQ(started[2].value(1), "--read-project");
}

// Every failure says why, as Read from Device does, in words that fit a verify.
TEST_F(VerifyDevice, NothingReadOrNoConfiguration) {
    struct Case {
        const char* name;
        QByteArray block;  // what the device "holds"; empty: nothing comes
        int slot;
    } cases[] = {
        {"nothing read", {}, 600},
        {"erased", QByteArray(kBlockBytes, '\xff'), 601},
        {"zeros", QByteArray(kBlockBytes, '\0'), 602},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        Device_Holds(c.block);
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
        FFabricoreFirmWare->Btn_Verify->click();
        const QString port = On_Windows() ? "COM3" : "ttyUSB0";
        const QString text = c.slot == 600 ? state.text(c.slot).arg(port) : state.text(c.slot);
        EXPECT_EQ(messages.texts(), QStringList{text}) << c.name;
        EXPECT_EQ(dialogs.opened.size(), 1u) << c.name;  // no table
    }
}

// A configuration of the Ethernet variant: its device cannot be read, the dialog says why
// and compares with files only.
TEST_F(VerifyDevice, EthernetConfigurationComparesWithFilesOnly) {
    ParGenValues ethernet = Serial_Values();
    ethernet["Device_Type_Type"] = "1";
    Make_Configuration("Ethernet", ethernet);
    Open("Ethernet");
    Device_Holds(QByteArray(kBlockBytes, '\xff'));
    FVerify_Device->Choose_File = [this] { return dir.file("PROJECTS/Ethernet/bin/bankK.bin"); };
    ModalWatcher dialogs;
    bool verifyEnabled = true;
    bool noteShown = false;
    dialogs.Then([&](QDialog*) {
        verifyEnabled = FVerify_Device->Btn_Verify->isEnabled();
        noteShown =
            FVerify_Device->L_Ethernet->isVisible() && !FVerify_Device->CB_COM_Port->isVisible();
        FVerify_Device->Btn_Verify->click();
        FVerify_Device->Btn_File->click();
    });
    FFabricoreFirmWare->Btn_Verify->click();
    EXPECT_FALSE(verifyEnabled);
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(started.empty());
    const QString file = QDir::toNativeSeparators(dir.file("PROJECTS/Ethernet/bin/bankK.bin"));
    EXPECT_EQ(messages.texts(), QStringList{state.text(605).arg(file, "Ethernet")});
}

// One Enter starts one read, however often the dialog was shown before and wherever in the
// port choice the key lands (the choice itself or the line edit inside it).
TEST_F(VerifyDevice, OneReadPerEnter) {
    Device_Holds(Block_Of(Image_Of(ours, false)));
    const struct {
        const char* name;
        std::function<QWidget*()> target;
    } cases[] = {
        {"the port choice", [] { return FVerify_Device->CB_COM_Port; }},
        {"its line edit",
         [] {
             QWidget* typed = FVerify_Device->CB_COM_Port->lineEdit();
             return typed ? typed : FVerify_Device->CB_COM_Port;
         }},
    };
    for (const auto& c : cases) {
        for (int showing = 1; showing <= 3; ++showing) {
            SCOPED_TRACE(testing::Message() << c.name << ", showing " << showing);
            started.clear();
            messages.shown.clear();
            ModalWatcher dialogs;
            dialogs.Then([&](QDialog*) {
                QApplication::setActiveWindow(FVerify_Device);
                Press(c.target(), Qt::Key_Return);
            });
            FFabricoreFirmWare->Btn_Verify->click();
            EXPECT_EQ(started.size(), 1u);
            EXPECT_EQ(messages.shown.size(), 1u);
        }
    }
}

// Write This Configuration runs SerialFlasher unattended and reads the device again only once
// that SerialFlasher has ended well: a SerialFlasher still running holds the port, and a
// failed write is said as such rather than as a device that holds nothing.
TEST_F(VerifyDevice, WriteEndsBeforeTheDeviceIsReadAgain) {
    const QByteArray deviceBlock = Block_Of(Image_Of(other, false));
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    ProgramRun stillRunning;
    stillRunning.started = true;
    struct Case {
        const char* name;
        ProgramRun write;    // how the write's SerialFlasher ended
        std::size_t starts;  // SerialFlasher starts in all: read, write, read again
        QStringList texts;   // the messages after the table
    } cases[] = {
        {"ended well", Ended_Run(0), 3, {}},
        {"still running at the end of the wait", stillRunning, 2, {state.text(624).arg(port)}},
        {"no device", Ended_Run(3), 2, {state.text(625).arg(port, "3")}},
        {"transfer failed", Ended_Run(5), 2, {state.text(625).arg(port, "5")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        messages.shown.clear();
        Device_Holds(deviceBlock);
        FVerify_Device->Start_Program = [&](const QString&, const ProgramArguments& p, int) {
            started.push_back(p.list);
            if (p.list.value(1) == "--read-project") {
                ::Write_File(p.list.value(2), deviceBlock);
                return Ended_Run();
            }
            return c.write;
        };
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
        dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Write->click(); });
        dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Close->click(); });
        FFabricoreFirmWare->Btn_Verify->click();
        ASSERT_EQ(started.size(), c.starts);
        EXPECT_EQ(started[1].mid(1, 4), (QStringList{"NO", "NO", "PW", "PR"}));
        EXPECT_EQ(started[1].value(7), "--close-when-done");
        EXPECT_EQ(started[1].size(), 8);
        EXPECT_EQ(messages.texts(), c.texts);
    }
}

// The result says what was compared. "Also compare the firmware" is off at first; ticked, it
// starts SerialFlasher's firmware verify on the same port after the configuration's read, and
// the result covers both: one message for an equal configuration, a line above the table of
// differences otherwise.
TEST_F(VerifyDevice, TheResultNamesWhatWasCompared) {
    const QByteArray equal = Block_Of(Image_Of(ours, false));
    const QByteArray different = Block_Of(Image_Of(other, false));
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    const QString firmware = QDir::toNativeSeparators(dir.file("MASTER/rud52836.sim"));
    const QStringList none;
    struct Case {
        const char* name;
        bool asked;
        bool firmwareFile;  // whether MASTER holds it
        QByteArray block;
        int firmwareExit;  // of the firmware verify
        std::size_t starts;
        QStringList texts;     // the messages
        QString firmwareLine;  // above the table; empty: no table or no line
    } cases[] = {
        {"configuration only", false, true, equal, 0, 1, {state.text(628).arg(port, "Line 1")}, {}},
        {"both the same",
         true,
         true,
         equal,
         0,
         2,
         {state.text(629).arg(port, "Line 1", firmware)},
         {}},
        {"firmware differs",
         true,
         true,
         equal,
         6,
         2,
         {state.text(630).arg(port, "Line 1", firmware)},
         {}},
        {"firmware not compared",
         true,
         true,
         equal,
         5,
         2,
         {state.text(632).arg(port, "Line 1", firmware, "5")},
         {}},
        {"no firmware file", true, false, equal, 0, 0, {state.text(631).arg(firmware)}, {}},
        {"configuration differs, firmware the same", true, true, different, 0, 2, none,
         state.text(633).arg(firmware)},
        {"both differ", true, true, different, 6, 2, none, state.text(634).arg(firmware)},
        {"configuration differs, firmware not asked", false, true, different, 0, 1, none, {}},
    };
    ASSERT_TRUE(QDir().mkpath(dir.file("MASTER")));
    bool offAtFirst = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.file("MASTER/rud52836.sim"));
        if (c.firmwareFile) Write_File("MASTER/rud52836.sim", "firmware");
        started.clear();
        messages.shown.clear();
        Device_Holds(c.block);
        FVerify_Device->Start_Program = [&](const QString&, const ProgramArguments& p, int) {
            started.push_back(p.list);
            if (p.list.value(1) == "--read-project") {
                ::Write_File(p.list.value(2), c.block);
                return Ended_Run();
            }
            return Ended_Run(c.firmwareExit);
        };
        QString intro;
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            if (&c == &cases[0]) offAtFirst = !FVerify_Device->CB_Verify_Firmware->isChecked();
            FVerify_Device->CB_Verify_Firmware->setChecked(c.asked);
            FVerify_Device->Btn_Verify->click();
        });
        dialogs.Then([&](QDialog*) {
            intro = FVerify_Device->FResult->L_Intro->text();
            FVerify_Device->FResult->Btn_Close->click();
        });
        FFabricoreFirmWare->Btn_Verify->click();
        ASSERT_EQ(started.size(), c.starts);
        if (c.starts == 2) {
            const QString device = On_Windows() ? "\\\\.\\COM3" : "/dev/ttyUSB0";
            EXPECT_EQ(started[1],
                      (QStringList{device, "--verify-firmware",
                                   QDir::toNativeSeparators(dir.file("MASTER/rud52836.sim")),
                                   "--close-when-done"}));
        }
        EXPECT_EQ(messages.texts(), c.texts);
        if (!c.firmwareLine.isEmpty()) {
            EXPECT_TRUE(intro.startsWith(c.firmwareLine + "\n")) << intro.toStdString();
        } else if (c.block == different) {
            EXPECT_TRUE(intro.startsWith(state.text(606).section('%', 0, 0)))
                << intro.toStdString();
        }
    }
    EXPECT_TRUE(offAtFirst);
}

// A record the disk refuses (a folder where history.csv belongs) is said once, after what the
// verify itself told, whatever the verify found.
TEST_F(VerifyDevice, ARecordThatCannotBeWrittenIsSaidAfterTheOutcome) {
    ASSERT_TRUE(QDir().mkpath(dir.file("PROJECTS/Line 1/history.csv")));
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    const QString record =
        state.text(550).arg(dir.file("PROJECTS/Line 1/history.csv"), state.text(554));
    const struct {
        const char* name;
        QByteArray block;
        std::optional<int> exitCode;
        QString outcome;
    } cases[] = {
        {"equal", Block_Of(Image_Of(ours, false)), 0, state.text(628).arg(port, "Line 1")},
        {"nothing read", {}, 0, {}},
        {"erased", QByteArray(128, char(0xFF)), 0, state.text(601)},
    };
    for (const auto& c : cases) {
        messages.shown.clear();
        Device_Holds(c.block);
        exitCode = c.exitCode;
        ModalWatcher dialogs;
        dialogs.Then([&](QDialog*) {
            FVerify_Device->CB_COM_Port->setCurrentIndex(0);
            FVerify_Device->Btn_Verify->click();
        });
        FFabricoreFirmWare->Btn_Verify->click();
        const QStringList texts = messages.texts();
        ASSERT_EQ(texts.size(), 2) << c.name << ": " << texts.join('\n').toStdString();
        if (!c.outcome.isEmpty()) {
            EXPECT_EQ(texts[0], c.outcome) << c.name;
        }
        EXPECT_EQ(texts[1], record) << c.name;
    }
}

// A device that holds a unit of the series is compared with that unit: the equal message names
// it, the table's column is the unit's, and "Write" writes the unit's own bank file, never the
// configuration's; the record rows carry the unit. A bank file of the unit names it too, and a
// device of no unit is compared with the configuration, saying so.
TEST_F(VerifyDevice, AUnitOfTheSeriesIsNamedAndWrittenWithItsOwnImages) {
    Series series;
    ASSERT_TRUE(Series::From_Csv("unit,Port_0_DevID\nA,10\nB,11\n", series).ok());
    ASSERT_TRUE(Save_Series(state.ProjectDir, series).ok());
    const ParGenValues unitValues = series.Values_For(Serial_Values(), 1);
    const QString unitB = Make_Configuration("Unit B", unitValues);
    const QString changedB = Make_Configuration("Unit B changed", With_Other_Baud_Rate(unitValues));
    const QString port = On_Windows() ? "COM3" : "ttyUSB0";
    const QString named = "Line 1, unit B (Port_0_DevID = 11)";
    const QString history = dir.file("PROJECTS/Line 1/history.csv");
    const auto last_row = [&] {
        std::vector<HistoryRow> rows;
        EXPECT_TRUE(Read_History(history, rows).ok());
        return rows.empty() ? HistoryRow() : rows.back();
    };

    Device_Holds(Block_Of(Image_Of(unitB, false)));
    ModalWatcher dialogs;
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    EXPECT_EQ(messages.texts(), QStringList{state.text(628).arg(port, named)});
    EXPECT_EQ(last_row().unit, "B");
    EXPECT_EQ(last_row().values, "Port_0_DevID=11");
    EXPECT_EQ(last_row().result, "passed");

    // Unit B with another baud rate: it differs from B in that alone; "Write Unit B".
    const QByteArray configurationBank = Read_File(dir.file("PROJECTS/Line 1/bin/bank.bin"));
    messages.shown.clear();
    started.clear();
    Device_Holds(Block_Of(Image_Of(changedB, false)));
    QString column;
    QString writeCaption;
    QStringList keys;
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    dialogs.Then([&](QDialog*) {
        TFVerify_Result* result = FVerify_Device->FResult;
        column = result->ACG_Differences->horizontalHeaderItem(1)->text();
        writeCaption = result->Btn_Write->text();
        for (int row = 0; row < result->ACG_Differences->rowCount(); ++row) {
            keys << result->ACG_Differences->item(row, 0)->text();
        }
        result->Btn_Write->click();
    });
    dialogs.Then([&](QDialog*) { FVerify_Device->FResult->Btn_Close->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    EXPECT_EQ(column, "Unit B");
    EXPECT_EQ(writeCaption, "Write Unit B");
    EXPECT_EQ(keys.size(), 1) << keys.join('\n').toStdString();
    ASSERT_EQ(started.size(), 3u);  // read, write with read-back, read again
    EXPECT_EQ(started[1].mid(1, 4), (QStringList{"NO", "NO", "PW", "PR"}));
    const QString written = QDir::fromNativeSeparators(started[1].value(6));
    EXPECT_TRUE(written.endsWith("PROJECTS/Line 1/units/0002/bin/bank.bin", Qt::CaseInsensitive))
        << written.toStdString();
    EXPECT_EQ(Read_File(Unit_Folder(state.ProjectDir, 1) + "/bin/bank.bin"),
              Image_Of(unitB, false));
    EXPECT_EQ(Read_File(dir.file("PROJECTS/Line 1/bin/bank.bin")), configurationBank);
    std::vector<HistoryRow> rows;
    ASSERT_TRUE(Read_History(history, rows).ok());
    ASSERT_GE(rows.size(), 3u);
    const HistoryRow& write = rows[rows.size() - 2];
    EXPECT_EQ(write.operation, "update");
    EXPECT_EQ(write.unit, "B");
    EXPECT_EQ(write.bankSha256, Sha256_Hex(Image_Of(unitB, false)));

    // The unit's own bank file names the unit.
    messages.shown.clear();
    const QString unitBank = Unit_Folder(state.ProjectDir, 1) + "/bin/bank.bin";
    FVerify_Device->Choose_File = [&] { return unitBank; };
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_File->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    EXPECT_EQ(messages.texts(),
              QStringList{state.text(605).arg(QDir::toNativeSeparators(unitBank), named)});

    // The configuration's own values are no unit's: compared with the configuration, said so.
    messages.shown.clear();
    Device_Holds(Block_Of(Image_Of(ours, false)));
    dialogs.Then([&](QDialog*) { FVerify_Device->Btn_Verify->click(); });
    FFabricoreFirmWare->Btn_Verify->click();
    EXPECT_EQ(messages.texts(), QStringList{state.text(1203).arg("Port_0_DevID = 7") + "\n" +
                                            state.text(628).arg(port, "Line 1")});
    EXPECT_TRUE(last_row().unit.isEmpty());
}
