/*
 * Drives the main window and its dialogs through ShellFixture and checks what each action leaves
 * behind in the shared state, the labels, the settings file Fabricor.xml and the recorded
 * messages. Tests lay their files in a temporary folder first, because Start() reads the settings,
 * and then click buttons on the global form pointers. A click that opens a modal dialog returns
 * only once that dialog is closed, so the answer has to be queued in a ModalWatcher before the
 * click. Restart() starts again on the same folder, so the tests use it to show which values come
 * back from the settings file.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "language/ULanguage.h"
#include "logic/SettingsFile.h"
#include "settings/dialog/UParGen.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "shell/UVerify_Device.h"
#include "support/Platform.h"
#include "support/TestFiles.h"
#include "update/dialog/UBoot.h"
#include "widgets/DialogParts.h"

namespace {

using MainWindow = ShellFixture;

// Decodes the file as UTF-8, so callers can search it for names and port texts as ordinary
// strings.
QString Settings_Text(const QString& appDir) {
    return QString::fromUtf8(Read_File(Settings_File_Path(appDir)));
}

// ProjectName is left out on purpose: a remembered name may stay in the state although its folder
// is gone. An empty ProjectDir is what marks that nothing is open, and the two labels then show
// slots 9 and 10.
void Expect_None_Open(const AppState& state) {
    EXPECT_EQ(state.ProjectDir, "");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf->text(), state.text(9));
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), state.text(10));
}

void Expect_Open(const AppState& state, const QString& name) {
    EXPECT_EQ(state.ProjectName, name);
    EXPECT_EQ(state.ProjectDir, Join_Path(state.ProjectsDir, name));
    EXPECT_EQ(state.ParGenFile, Join_Path(Join_Path(state.ProjectsDir, name), "ParGen.xml"));
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf->text(), state.text(11));
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), name);
}

// Loads the built-in texts into a state of its own, so the fixture's state is not touched. Slot 0
// serves as the marker for the whole set.
bool Real_Texts_Present() {
    AppState probe;
    Load_Default_Texts(probe);
    return probe.text(0) == "Begin";
}

}  // namespace

// Starts on a folder without a settings file, so the values checked first are the defaults, and
// the three folders must have been made by the start itself.
TEST_F(MainWindow, FirstStartThenCloseThenSecondStart) {
    Start();
    EXPECT_TRUE(QFileInfo(dir.file("MASTER")).isDir());
    EXPECT_TRUE(QFileInfo(dir.file("PROJECTS")).isDir());
    EXPECT_TRUE(QFileInfo(dir.file("LANGUAGE")).isDir());
    EXPECT_EQ(state.AppDir, dir.path());
    EXPECT_EQ(state.LanguageName, "English");
    EXPECT_EQ(state.LastIpAddress, "192.168.2.205");
    EXPECT_TRUE(state.ReadBack);
    EXPECT_EQ(state.LangTexts.size(), 1220);
    // The timer needs both connection options switched on, which a start without settings does not
    // give.
    EXPECT_FALSE(FFabricoreFirmWare->Timer_Update->isActive());
    EXPECT_EQ(FFabricoreFirmWare->windowTitle(),
              "Brivex - Configurator ZE52836 - Modbus Slave / Modbus Slave ");
    EXPECT_EQ(FFabricoreFirmWare->L_SW_Code->text(), "ZE52836");
    EXPECT_EQ(FFabricoreFirmWare->L_SW_Desc->text(), "Modbus Slave / Modbus Slave - Converter");
    EXPECT_EQ(FFabricoreFirmWare->size(), QSize(694, 352));
    Expect_None_Open(state);
    // Starting alone writes no settings; the file appears at close.
    EXPECT_FALSE(QFile::exists(dir.file("Fabricor.xml")));

    // A run that changes nothing still writes the file at close, in canonical form.
    state.LastIpAddress = "10.1.2.3";
    FFabricoreFirmWare->Btn_Close->click();
    // The expected bytes are built from the live state after the click, so the file has to carry
    // the address set above and not the default from the start.
    EXPECT_EQ(Settings_Text(dir.path()), QString::fromUtf8(Settings_File_Bytes(state)));
    EXPECT_TRUE(messages.shown.empty());

    Restart();
    EXPECT_EQ(state.LastIpAddress, "10.1.2.3");
}

// The port used last is kept in the settings file and every port dialog starts on it again
// at the next start; before any port was used, a USB adapter is preferred.
TEST_F(MainWindow, LastPortUsedIsChosenAgainAfterARestart) {
    // The two lists let the USB adapter be recognised in different ways: on Windows by the details
    // and the true flag of the third entry, elsewhere by the bare name, of which ttyUSB0 is the
    // first.
    const PortList ports =
        On_Windows() ? PortList{{"1"}, {"3"}, {"4", "USB Serial Port", "FTDI", "A5", "", true}}
                     : PortList{{"ttyS0"}, {"ttyUSB0"}, {"ttyUSB1"}};
    // The port used must differ from the one preferred by default, or the check after the restart
    // would pass without any memory. On Windows index 1 is used and 2 is preferred; elsewhere it
    // is 2 and 1.
    const QString used = Port_Entry_Text(ports[On_Windows() ? 1 : 2].entry);
    // Has to run after Start() and again after Restart(), because the hooks are set on the form
    // objects of the current run. They hold ports by reference, so ports must outlive every call
    // of them.
    const auto give_ports = [&ports] {
        FBoot->Com_Ports = [&ports] { return ports; };
        FRead_Device->Com_Ports = [&ports] { return ports; };
        FVerify_Device->Com_Ports = [&ports] { return ports; };
        // Takes the place of the external program: nothing is run and the dialog gets 0 as its
        // result.
        FBoot->Start_Program = [](const QString&, const ProgramArguments&, int) {
            return std::optional<int>(0);
        };
    };
    // Shows the dialog before reading the choice, because the hooks are set after the forms exist
    // and the list is therefore filled from them at showing. Hiding it again leaves the next
    // dialog undisturbed.
    const auto chosen = [](QDialog* dialog, QComboBox* choice) {
        dialog->show();
        const QString text = Chosen_Port(choice);
        dialog->hide();
        return text;
    };
    Start();
    give_ports();
    // The USB adapter: the first of them, or the one the system says is on USB.
    EXPECT_EQ(chosen(FBoot, FBoot->CB_COM_Port),
              Port_Entry_Text(ports[On_Windows() ? 2 : 1].entry));

    // A firmware file, so that the update starts without asking.
    ASSERT_TRUE(QDir().mkpath(dir.file("MASTER")));
    Write_File("MASTER/rud52836.sim", Random_Bytes(4096));
    // Set by hand because the dialog is shown directly here; in normal use Btn_CreateBin sets it
    // from the device type in ParGen.xml.
    FBoot->Form_Type = 0;
    FBoot->show();
    // Comes after show(), which makes its own choice of port and would replace an index set
    // earlier. The index counts in the order of ports.
    FBoot->CB_COM_Port->setCurrentIndex(On_Windows() ? 1 : 2);
    FBoot->Btn_Update->click();
    FBoot->hide();
    // The update itself stores the port in the state; closing the main window then carries it into
    // the file.
    EXPECT_EQ(state.LastComPort, used);
    FFabricoreFirmWare->Btn_Close->click();
    EXPECT_TRUE(Settings_Text(dir.path()).contains(used));

    Restart();
    EXPECT_EQ(state.LastComPort, used);
    // The restarted forms know nothing of the hooks given before.
    give_ports();
    EXPECT_EQ(chosen(FBoot, FBoot->CB_COM_Port), used);
    // Only the update dialog has used a port so far. The read and verify dialogs start on it as
    // well, because all three go by the one LastComPort.
    EXPECT_EQ(chosen(FRead_Device, FRead_Device->CB_COM_Port), used);
    EXPECT_EQ(chosen(FVerify_Device, FVerify_Device->CB_COM_Port), used);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
}

TEST_F(MainWindow, RemembersAnExistingConfigurationOnly) {
    Make_Project("Line 1");
    // The file names only a few settings and is still accepted. Both connection options are 1,
    // which is the one combination that starts the timer.
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "<lastinternet><enable_internet>1</enable_internet><enable_update>1"
               "</enable_update></lastinternet></Conf_Settings>");
    Start();
    Expect_Open(state, "Line 1");
    EXPECT_TRUE(FFabricoreFirmWare->Timer_Update->isActive());
    // In milliseconds, so the timer fires once a minute.
    EXPECT_EQ(FFabricoreFirmWare->Timer_Update->interval(), 60000);

    // The folder is gone at the next start: nothing open, but the name is written back.
    Restart();
    // Deleted while the configuration is open, so that it is the next start which has to notice
    // the missing folder.
    ASSERT_TRUE(QDir(dir.file("PROJECTS/Line 1")).removeRecursively());
    Restart();
    Expect_None_Open(state);
    // A filled ProjectName therefore does not mean that a configuration is open; code that needs
    // to know must look at ProjectDir.
    EXPECT_EQ(state.ProjectName, "Line 1");
    FFabricoreFirmWare->close();
    EXPECT_TRUE(Settings_Text(dir.path()).contains("<projectname>Line 1</projectname>"));

    // A folder made outside the program with a "\" in its name opens where that is
    // no path separator.
    if (QDir::separator() != QLatin1Char('\\')) {
        Make_Project("a\\b");
        Write_File("Fabricor.xml",
                   "<Conf_Settings><lastproj><projectname>a\\b</projectname></lastproj>"
                   "</Conf_Settings>");
        Restart();
        Expect_Open(state, "a\\b");
    }

    // A remembered name that leads out of PROJECTS is not followed.
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>..</projectname></lastproj>"
               "</Conf_Settings>");
    // The folder PROJECTS/.. does exist, since it is the application folder, so a test for
    // existence alone would open it. The name is still kept in the state, as it is for a missing
    // folder.
    Restart();
    Expect_None_Open(state);
    EXPECT_EQ(state.ProjectName, "..");
}

// Without an open configuration both buttons must stop at the error message in slot 18, before a
// dialog opens or anything is written under PROJECTS.
TEST_F(MainWindow, StepsTwoAndThreeNeedAnOpenConfiguration) {
    ModalWatcher dialogs;
    Start();
    for (QPushButton* step : {FFabricoreFirmWare->Btn_Prm_Gen, FFabricoreFirmWare->Btn_CreateBin}) {
        // Emptied in each round, so that the count of one below belongs to this click alone.
        messages.shown.clear();
        step->click();
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, state.text(18));
    }
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_TRUE(QDir(dir.file("PROJECTS")).isEmpty());
}

TEST_F(MainWindow, ButtonsOpenTheirDialogs) {
    Make_Project("Line 1");
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "</Conf_Settings>");
    // No actions are queued, so the watcher notes each dialog and cancels it, and each click
    // returns.
    ModalWatcher dialogs;
    Start();
    FFabricoreFirmWare->Btn_Info->click();
    FFabricoreFirmWare->Btn_Prm_Gen->click();
    FFabricoreFirmWare->Btn_CreateBin->click();
    // Filled after Start(), when the global pointers refer to the forms of this run. The order is
    // that of the clicks.
    const std::vector<QDialog*> expected = {FAbout, FParGen, FBoot};
    EXPECT_EQ(dialogs.opened, expected);
    EXPECT_EQ(FBoot->Form_Type, 0);  // no ParGen.xml: serial form
    EXPECT_TRUE(messages.shown.empty());

    Write_File("PROJECTS/Line 1/ParGen.xml",
               "<Par_Gen><Device_Type_Type>1</Device_Type_Type></Par_Gen>");
    // ParGen.xml is read again at each click: the form type goes from 0 to 1 without a restart,
    // merely because the file has appeared in the meantime.
    FFabricoreFirmWare->Btn_CreateBin->click();
    EXPECT_EQ(FBoot->Form_Type, 1);
    EXPECT_EQ(FFabricoreFirmWare->Get_DevideType(), 1);
}

// Goes through the failure twice: first with the real compile step on a broken file, then with a
// replaced one whose message is known word for word.
TEST_F(MainWindow, FailedCompileShowsItsMessageAndNoUpdateDialog) {
    Make_Project("Line 1");
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "</Conf_Settings>");
    // The inner element is never closed, so this is not well-formed XML and no parser may accept
    // it.
    Write_File("PROJECTS/Line 1/ParGen.xml", "<Par_Gen><Device_Type_Type>1</Par_Gen>");
    ModalWatcher dialogs;
    Start();
    FFabricoreFirmWare->Btn_CreateBin->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    // Only checked for being there, since its wording comes from the real compile step and is not
    // fixed here.
    EXPECT_FALSE(messages.shown[0].text.isEmpty());
    EXPECT_TRUE(QDir(dir.file("PROJECTS/Line 1/bin")).isEmpty());
    messages.shown.clear();

    QString compiledFrom;
    // Joins both arguments with "|" so that one comparison below covers them, and then fails with
    // a fixed text. That text must reach the user unchanged, with nothing put before or after it.
    FFabricoreFirmWare->Build_Bank_Files = [&](const QString& parGen, const QString& project) {
        compiledFrom = parGen + "|" + project;
        return OpResult::Failure("Unexpected end of file (line 3, column 1)");
    };
    FFabricoreFirmWare->Btn_CreateBin->click();
    EXPECT_EQ(compiledFrom, state.ParGenFile + "|" + state.ProjectDir);
    EXPECT_EQ(messages.texts(), QStringList({"Unexpected end of file (line 3, column 1)"}));
    // Covers both rounds: neither failure may lead on to the update dialog.
    EXPECT_TRUE(dialogs.opened.empty());
}

TEST_F(MainWindow, OptionsOkSavesAndSwitchesTheTimerCancelChangesNothing) {
    ModalWatcher dialogs;
    Start();
    struct Case {
        bool accept, internet, update, timerAfter, fileWritten;
    };
    // The rows run in order on one window and build on each other. Row 1 sets both options but
    // cancels, so the timer stays off; row 2 starts it; row 3, with internet on and update off,
    // proves that OK can also stop it; row 4 tries the other half of the rule.
    const Case cases[] = {
        {false, true, true, false, false},  // Cancel: no file, timer keeps its state
        {true, true, true, true, true},
        {true, true, false, false, true},
        {true, false, true, false, true},
    };
    for (const Case& c : cases) {
        // Clears the file left by the row before, so that its presence below tells about this
        // click only. In the first row there is nothing to remove, which does no harm.
        QFile::remove(dir.file("Fabricor.xml"));
        // Captures the row by reference, which holds because the action runs inside the click
        // below, within the same turn of the loop.
        dialogs.Then([&](QDialog* d) {
            state.EnableInternet = c.internet;  // what the options dialog would set
            state.EnableUpdate = c.update;
            c.accept ? d->accept() : d->reject();
        });
        FFabricoreFirmWare->Btn_Opz->click();
        EXPECT_EQ(FFabricoreFirmWare->Timer_Update->isActive(), c.timerAfter);
        EXPECT_EQ(QFile::exists(dir.file("Fabricor.xml")), c.fileWritten);
    }
    EXPECT_EQ(dialogs.opened.size(), 4u);
    EXPECT_EQ(dialogs.opened.front(), FSoftOptions);
}

TEST_F(MainWindow, NewConfigurationByEnterKeyOpensIt) {
    ModalWatcher dialogs;
    Start();
    dialogs.Then([](QDialog*) {
        FNew_Project->E_New_Proj->setText("Line 1");
        // Goes to the edit field and not to a button, so the field or its dialog must treat Return
        // as OK. sendEvent delivers at once, so the dialog is closed before the action ends; the
        // watcher would otherwise cancel it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(FNew_Project->E_New_Proj, &enter);
    });
    FFabricoreFirmWare->Btn_New->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join("; ").toStdString();
    Expect_Open(state, "Line 1");
    // Asked first because isEmpty() on the next line also holds for a folder that does not exist.
    EXPECT_TRUE(QFileInfo(dir.file("PROJECTS/Line 1/bin")).isDir());
    EXPECT_TRUE(QDir(dir.file("PROJECTS/Line 1/bin")).isEmpty());

    // Cancel changes nothing.
    dialogs.Then([](QDialog* d) {
        // A name is typed before the cancel, so the test would notice if the text alone were
        // enough to create a folder.
        FNew_Project->E_New_Proj->setText("Other");
        d->reject();
    });
    FFabricoreFirmWare->Btn_New->click();
    Expect_Open(state, "Line 1");
    EXPECT_FALSE(QFile::exists(dir.file("PROJECTS/Other")));
}

TEST_F(MainWindow, OpenConfiguration) {
    Make_Project("Alpha");
    Make_Project("Beta");
    ModalWatcher dialogs;
    Start();
    // Rows of ListBox1 match the entries of SL. The row is looked up inside the action, when the
    // dialog has listed the folders.
    dialogs.Then([](QDialog* d) {
        FOpenConf->ListBox1->setCurrentRow(FOpenConf->SL.indexOf("Beta"));
        d->accept();
    });
    FFabricoreFirmWare->Btn_Open->click();
    Expect_Open(state, "Beta");

    // Two folders that differ only in capitals: the open one stays chosen.
    Make_Project("BETA");
    // Accepts without touching the list, so what opens is the row the dialog has chosen by itself.
    dialogs.Then([](QDialog* d) { d->accept(); });
    FFabricoreFirmWare->Btn_Open->click();
    Expect_Open(state, "Beta");
    // Where the file system ignores capitals, BETA and Beta are one folder and this already
    // deletes the open one. The next step removes all of PROJECTS, so both cases meet again there.
    ASSERT_TRUE(QDir(dir.file("PROJECTS/BETA")).removeRecursively());

    // The folder is deleted behind the program's back and PROJECTS is empty: the kept
    // choice is not shown as open.
    ASSERT_TRUE(QDir(dir.file("PROJECTS")).removeRecursively());
    dialogs.Then([](QDialog* d) { d->accept(); });
    FFabricoreFirmWare->Btn_Open->click();
    // The dialog still holds its earlier choice although its list is empty, so the main window has
    // to check the folder itself before it shows the name as open.
    EXPECT_EQ(FOpenConf->Name_Conf, "Beta");
    Expect_None_Open(state);

    // An empty choice (first showing with nothing listed) closes the open configuration.
    Restart();
    // After the restart the dialog has no earlier choice to fall back on. Gamma is written into
    // the state by hand, without a folder, so that there is something to close.
    state.ProjectName = "Gamma";
    state.ProjectDir = state.ProjectsDir + "/Gamma";
    dialogs.Then([](QDialog* d) { d->accept(); });
    FFabricoreFirmWare->Btn_Open->click();
    EXPECT_EQ(state.ProjectName, "");
    Expect_None_Open(state);
    // Here name, folder and file path all become empty, while a folder that has merely vanished
    // leaves the name in place.
    EXPECT_EQ(state.ParGenFile, "");
    // A folder holding "\" in its name opens where that is no path separator.
    if (QDir::separator() != QLatin1Char('\\')) {
        Make_Project("a\\b");
        dialogs.Then([](QDialog* d) {
            FOpenConf->ListBox1->setCurrentRow(FOpenConf->SL.indexOf("a\\b"));
            d->accept();
        });
        FFabricoreFirmWare->Btn_Open->click();
        Expect_Open(state, "a\\b");
    }
}

// A folder made outside whose name the settings file cannot keep (XML cannot carry the
// character) is refused: at the next start another configuration, or none, would open.
TEST_F(MainWindow, OpenRefusesNamesTheSettingsFileCannotKeep) {
    Make_Project("Alpha");
    ModalWatcher dialogs;
    Start();
    // Alpha is the sole folder, so accepting the dialog as it stands opens it. It is the
    // configuration that must survive the refusals below.
    dialogs.Then([](QDialog* d) { d->accept(); });
    FFabricoreFirmWare->Btn_Open->click();
    Expect_Open(state, "Alpha");
    // U+FFFF lies outside the characters XML 1.0 allows, and U+0085 is a control character. The
    // two are hard to tell apart in printed output, so the trace names the round.
    for (const QString& name : {QString("Beta") + QChar(0xFFFF), QString("Beta") + QChar(0x85)}) {
        SCOPED_TRACE(name.toStdString());
        Make_Project(name);
        messages.shown.clear();
        dialogs.Then([name](QDialog* d) {
            FOpenConf->ListBox1->setCurrentRow(FOpenConf->SL.indexOf(name));
            d->accept();
        });
        FFabricoreFirmWare->Btn_Open->click();
        // Shows that the dialog did hand over the name, so the refusal with slot 105 comes from
        // the main window afterwards.
        ASSERT_EQ(FOpenConf->Name_Conf, name);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, state.text(105));
        Expect_Open(state, "Alpha");
    }
}

TEST_F(MainWindow, SaveFailureIsReportedAndClosingStillWorks) {
    Start();
    FFabricoreFirmWare->show();
    // A folder that bears the name of the settings file makes writing fail on every platform,
    // without changing permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Fabricor.xml"));
    // close() returns true only if the window accepted the close event, so a failed save may be
    // reported but must not hold the window open.
    EXPECT_TRUE(FFabricoreFirmWare->close());
    EXPECT_FALSE(FFabricoreFirmWare->isVisible());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains("Fabricor.xml"));
}

TEST_F(MainWindow, LanguageChangeReachesTheLabels) {
    // The checks at the end compare with literal English texts, which exist only once the built-in
    // set is in place.
    if (!Real_Texts_Present()) GTEST_SKIP() << "the built-in texts are not in place yet";
    ASSERT_TRUE(QDir().mkpath(dir.file("LANGUAGE")));
    // The bytes c2 b6 are a pilcrow sign in UTF-8. A pair of them encloses a text whose outer
    // spaces count: slot 11 becomes "Offen : " with its last space, while slot 0 needs no such
    // marks.
    Write_File("LANGUAGE/Test.lng", "STR 0 = Anfang\nSTR 11 = \xc2\xb6Offen : \xc2\xb6\n");
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
               "<lastlang><language>Test</language></lastlang></Conf_Settings>");
    // Must exist before Start(), or the label would show slot 9 for nothing open and the text of
    // slot 11 would not be seen.
    Make_Project("Line 1");
    Start();
    EXPECT_EQ(FFabricoreFirmWare->L_Begin->text(), "Anfang");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf->text(), "Offen : ");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), "Line 1");

    state.LanguageName = "English";
    // Replaces the texts in the state, and Change_Language() then hands them to the widgets, so
    // the two calls belong in this order.
    Load_Language(state);
    FFabricoreFirmWare->Change_Language();
    EXPECT_EQ(FFabricoreFirmWare->L_Begin->text(), "Begin");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf->text(), "Opened Configuration of the Converter : ");
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), "Line 1");
    EXPECT_EQ(FNew_Project->windowTitle(), "Create New Configuration");
    EXPECT_EQ(FOpenConf->windowTitle(), "Open Configuration");
}

TEST_F(MainWindow, TextsComeFromTheirSlots) {
    Start();
    // Gives each slot a text that names its own number, so a widget wired to the wrong slot shows
    // which one it took. The range reaches well past 561, the highest slot checked.
    for (int i = 0; i < 1200; ++i) state.LangTexts[i] = QStringLiteral("slot %1").arg(i);
    // One call on the main window has to reach the other forms too, as the rows for the new, open,
    // options and read dialogs show.
    FFabricoreFirmWare->Change_Language();
    TFFabricoreFirmWare* w = FFabricoreFirmWare;
    struct Case {
        QString shown;
        int slot;
    };
    // The texts are copied as the table is built, so it has to come after Change_Language().
    // L_Step[k] shows slot k + 1, and slots 9 and 10 appear because no configuration is open.
    const Case cases[] = {
        {w->L_Begin->text(), 0},
        {w->L_Step[0]->text(), 1},
        {w->L_Step[2]->text(), 3},
        {w->L_Step[7]->text(), 8},
        {w->L_Name_Conf->text(), 9},
        {w->L_Name_Conf_L2->text(), 10},
        {w->Btn_Info->toolTip(), 12},
        {w->Btn_Opz->toolTip(), 13},
        {w->Btn_Close->toolTip(), 14},
        {w->Btn_New->text(), 15},
        {w->Btn_Open->text(), 16},
        {w->Btn_CreateBin->text(), 17},
        {w->Btn_Prm_Gen->text(), 20},
        {w->Btn_New->toolTip(), 22},
        {w->Btn_Open->toolTip(), 23},
        {w->Btn_Prm_Gen->toolTip(), 24},
        {w->Btn_CreateBin->toolTip(), 26},
        {w->Btn_Read->text(), 60},
        {w->Btn_Read->toolTip(), 61},
        {w->Btn_Sheet->text(), 560},
        {w->Btn_Sheet->toolTip(), 561},
        {FNew_Project->windowTitle(), 100},
        {FNew_Project->L_SW_Desc->text(), 101},
        {FNew_Project->Label1->text(), 102},
        {FNew_Project->Btn_OK->text(), 103},
        {FNew_Project->Btn_Cancel->text(), 104},
        {FNew_Project->E_New_Proj->toolTip(), 108},
        {FNew_Project->Btn_OK->toolTip(), 109},
        {FNew_Project->Btn_Cancel->toolTip(), 110},
        {FOpenConf->windowTitle(), 200},
        {FOpenConf->L_SW_Desc->text(), 201},
        {FOpenConf->Label1->text(), 202},
        {FOpenConf->Btn_OK->text(), 203},
        {FOpenConf->Btn_Cancel->text(), 204},
        {FOpenConf->ListBox1->toolTip(), 205},
        {FOpenConf->Btn_OK->toolTip(), 206},
        {FOpenConf->Btn_Cancel->toolTip(), 207},
        {FSoftOptions->windowTitle(), 300},
        {FRead_Device->windowTitle(), 500},
        {FRead_Device->L_SW_Desc->text(), 501},
        {FRead_Device->L_Name->text(), 502},
        {FRead_Device->L_COM_Port->text(), 503},
        {FRead_Device->Btn_Read->text(), 504},
        {FRead_Device->Btn_File->text(), 505},
        {FRead_Device->Btn_Cancel->text(), 506},
        {FRead_Device->E_Name->toolTip(), 507},
        {FRead_Device->CB_COM_Port->toolTip(), 508},
        {FRead_Device->Btn_COM_List->toolTip(), 509},
        {FRead_Device->Btn_Read->toolTip(), 510},
        {FRead_Device->Btn_File->toolTip(), 511},
        {FRead_Device->Btn_Cancel->toolTip(), 512},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, state.text(c.slot)) << c.slot;
    // The window is never shown here, so isVisible() would be false for every widget;
    // isVisibleTo(w) tells what would appear if it were.
    EXPECT_FALSE(w->L_Step[3]->isVisibleTo(w));
    EXPECT_TRUE(w->L_Step[2]->isVisibleTo(w));
    EXPECT_FALSE(w->LL_Update->isVisibleTo(w));
}
