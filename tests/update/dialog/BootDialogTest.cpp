/*
 * Drives the update dialog through its own controls and checks what it shows, stores, writes and
 * starts. The fixture builds the dialog on a temporary program folder and replaces its port list,
 * port facts and program start with hooks that read fixture members, so a test sets the next
 * outcome by assigning `ports`, `facts` or `exitCode` before it clicks. Starts collect in
 * `started` and messages in `messages`; Ethernet tests mostly put a FakeEcho in `Ping` before the
 * click. The job file, the record and the backup are then read back from the folder. Tests that
 * need the dialog's own start build a second dialog without that hook.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "common/AtomicFile.h"
#include "common/HistoryFile.h"
#include "common/WriteProblem.h"
#include "language/ULanguage.h"
#include "state/UComon.h"
#include "support/Platform.h"
#include "support/RecordingMessages.h"
#include "support/TestFiles.h"
#include "support/UserActions.h"
#include "update/FakeEcho.h"
#include "update/JobFile.h"
#include "update/PingCheck.h"
#include "update/UpdateTestSupport.h"
#include "update/dialog/UBoot.h"

namespace {

// One call of the start hook, held by value so that it can be checked after the click has
// returned. The serial form passes 0 as `tipo`.
struct Started {
    QString program;
    ProgramArguments arguments;
    int tipo;
};

// Random_Bytes gives the same bytes for the same arguments; the Ethernet record test relies on
// that when it makes its files' contents again for the hashes. The size of 6000 is looked for in
// the firmware line.
const QByteArray kFirmware = Random_Bytes(6000, 7);
// fromHex skips the blanks, so they only group the digits: 34 digits give 17 bytes.
const QByteArray kBank = QByteArray::fromHex("04000000 07 00 0a 00 07 00 00 0000 0000 00 00");

// `folder`/`name`, its folder made.
QString Make_Path(const QString& folder, const QString& name) {
    // absolutePath drops the last part of the path, so for "bin/bank.bin" the folder "bin" is made
    // and no folder takes the file's own name. mkpath also makes missing parents and succeeds when
    // the folder is already there.
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// A configuration ready to be updated: both files in place, a valid last address, option 0 and
// read-back on. Tests change only what they are about. Because the dialog works on `state` itself,
// a change made after SetUp still counts.
struct BootDialog : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Load_Default_Texts(state);
        state.AppDir = dir.path();
        state.MasterDir = dir.filePath("MASTER");
        state.ProjectsDir = dir.filePath("PROJECTS");
        state.ProjectName = "Line 1";
        state.ProjectDir = dir.filePath("PROJECTS/Line 1");
        state.SwCodeText = "ZE52836";
        state.LastIpAddress = "192.168.2.205";
        state.ReadBack = true;
        // The files an update writes, so that the update runs without asking.
        Write_File(Make_Path(state.MasterDir, "rud52836.sim"), kFirmware);
        Write_File(Make_Path(state.ProjectDir, "bin/bank.bin"), kBank);
        dialog = std::make_unique<TFBoot>(state);
        // The hooks capture the fixture and read its members when they are called. A test can
        // therefore assign new ports or facts after the dialog is built, and the next refresh or
        // click sees them.
        dialog->Com_Ports = [this] { return ports; };
        dialog->Port_Facts_Of = [this](const QString&) { return facts; };
        dialog->Start_Program = [this](const QString& program, const ProgramArguments& arguments,
                                       int tipo) {
            // The call is recorded before `duringStart` runs, because the backup test looks at
            // `started.back()` from inside it. The exit code is read last, when the pretended run
            // is over.
            started.push_back({program, arguments, tipo});
            if (duringStart) duringStart();
            return exitCode;
        };
    }

    // The form type has to be set before the dialog is shown, since showing it lays out the panels
    // and fills the controls from the state. The window is then made active: without an active
    // window QApplication::focusWidget() returns null, and Type and the focus checks need it.
    void Show(int formType) {
        dialog->Form_Type = formType;
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }

    // Types the keys into whichever control has the focus, one at a time.
    static void Type(const QString& keys) {
        for (const QChar key : keys) {
            // The focus is asked for again at each key, because a dot can move it to the next box.
            // A fatal failure here leaves only Type; the calling test goes on.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            // Only the dot carries a real key code. The other keys are sent as Key_unknown and act
            // through their text alone, which is enough for a line edit to insert them.
            QKeyEvent press(QEvent::KeyPress, key == '.' ? Qt::Key_Period : Qt::Key_unknown,
                            Qt::NoModifier, QString(key));
            QApplication::sendEvent(target, &press);
        }
    }

    QStringList Boxes() const {
        QStringList texts;
        for (QLineEdit* box : dialog->E_IP) texts << box->text();
        return texts;
    }

    QTemporaryDir dir;
    AppState state;
    RecordingMessages messages;
    // The built-in port comes first and the USB one second, so a dialog that simply took the first
    // entry would fail the tests that expect ttyUSB1.
    PortList ports{{"ttyS0"}, {"ttyUSB1"}};
    std::vector<Started> started;
    std::function<void()> duringStart;
    // Empty stands for a program that was still running when the wait ended.
    std::optional<int> exitCode = 0;   // what the started program ends with
    // The first value tells whether the port exists, the second names the group that owns it; the
    // group may be empty when it is not known.
    PortFacts facts{true, "dialout"};  // what the system knows of the chosen port
    // Declared last, so it is destroyed first: the state, the messages and the members its hooks
    // read outlive it. Keep it last when adding members.
    std::unique_ptr<TFBoot> dialog;
};

// The next control that Tab reaches: hidden and unfocusable ones, and the parts of a
// control (the edit of an editable list), are passed over.
QWidget* Next_Tab_Stop(QWidget* from) {
    // Follows the focus chain from `from` until it comes round again, so the search ends after one
    // full turn and gives null when nothing else can take the focus.
    for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain()) {
        // TabFocus is one bit of the focus policy. Testing the bit accepts StrongFocus and
        // WheelFocus too, which contain it, and leaves out controls that take the focus by click
        // only.
        if (!from->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus)) {
            return next;
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(BootDialog, EthernetFormFillsTheBoxesFromAValidLastAddress) {
    Show(1);
    EXPECT_EQ(dialog->size(), QSize(449, 230));
    EXPECT_EQ(dialog->windowTitle(), "Update Device by Ethernet (UDP)");
    EXPECT_EQ(dialog->L_SW_Desc->text(), "Update Device Using the Ethernet Port");
    EXPECT_EQ(dialog->L_SW_Code->text(), "ZE52836");
    EXPECT_EQ(Boxes(), QStringList({"192", "168", "2", "205"}));
    EXPECT_TRUE(dialog->P_IP_Address->isVisible());
    EXPECT_TRUE(dialog->P_Options->isVisible());
    EXPECT_FALSE(dialog->P_Serial->isVisible());
    EXPECT_FALSE(dialog->P_Eth_Search->isVisible());
    // The visible panels are stacked without gaps: the first starts at 69, the address panel is 49
    // high, so the options start at 118. The buttons sit 40 above the lower edge, at 190.
    EXPECT_EQ(dialog->P_IP_Address->y(), 69);
    EXPECT_EQ(dialog->P_Options->y(), 69 + 49);
    EXPECT_EQ(dialog->P_Button->y(), 230 - 40);
    EXPECT_EQ(QApplication::focusWidget(), dialog->E_IP[0]);
    dialog->hide();

    // A refused address leaves the boxes as they were.
    dialog->E_IP[3]->setText("7");
    // Only the last part is out of range, 300 being above 255. The last box still showing 7, and
    // not 205 or 300, proves that the address is taken whole or not at all and that the second
    // showing did not refill the boxes.
    state.LastIpAddress = "192.168.0.300";
    Show(1);
    EXPECT_EQ(Boxes(), QStringList({"192", "168", "2", "7"}));
}

TEST_F(BootDialog, FirstShowingWithARefusedAddressKeepsZeros) {
    // Nothing has filled the boxes before this showing, so what remains after the refusal is the
    // zeros they start with.
    state.LastIpAddress = "192.168.0.300";
    Show(1);
    EXPECT_EQ(Boxes(), QStringList({"0", "0", "0", "0"}));
}

TEST_F(BootDialog, DotKeyMovesToTheNextBoxAndIsDropped) {
    state.LastIpAddress = "";
    Show(1);
    for (QLineEdit* box : dialog->E_IP) box->clear();
    // Traced: "10" goes into the first box, each of the three dots moves on one box, and "0", "0"
    // and "7" land in the other three. No box contains a dot afterwards.
    Type("10.0.0.7");
    EXPECT_EQ(Boxes(), QStringList({"10", "0", "0", "7"}));
    Type(".");  // the last box keeps the focus and its text
    EXPECT_EQ(QApplication::focusWidget(), dialog->E_IP[3]);
    EXPECT_EQ(dialog->E_IP[3]->text(), "7");
    // Other keys reach the boxes unchanged: any text is accepted.
    Type("x ");
    EXPECT_EQ(dialog->E_IP[3]->text(), "7x ");
}

// An address typed in one go replaces what the boxes held: the first box's text is
// selected when the form shows, and each box's text when a dot moves into it. The address
// is the one pinged and written into the job file.
TEST_F(BootDialog, AddressTypedInOneGoReplacesFilledBoxes) {
    const struct {
        const char* before;
        const char* typed;
        QStringList boxes;
    } cases[] = {
        {"0.0.0.0", "10.0.0.7", {"10", "0", "0", "7"}},
        {"1.1.1.1", "10.2.3.4", {"10", "2", "3", "4"}},
        {"192.168.2.205", "127.0.0.1", {"127", "0", "0", "1"}},
        {"192.168.2.205", "10.20", {"10", "20", "2", "205"}},  // the rest kept as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " <- " + c.typed);
        auto echo = std::make_unique<FakeEcho>(EchoOutcome::Reply);
        // The plain pointer is taken before ownership moves to the dialog. It stays valid until
        // `Ping` is replaced, which happens at the start of the next case.
        FakeEcho* requests = echo.get();
        dialog->Ping = std::move(echo);
        started.clear();
        // The update of the case before stored its own address in the state, so each case sets its
        // starting address again. The hide at the end of the loop makes the next Show a new
        // showing that fills the boxes from it.
        state.LastIpAddress = c.before;
        Show(1);
        ASSERT_EQ(Boxes(), QString(c.before).split('.'));
        Type(c.typed);
        EXPECT_EQ(Boxes(), c.boxes);
        dialog->Btn_Update->click();
        const QString address = c.boxes.join('.');
        ASSERT_FALSE(requests->targets.empty());
        quint32 pinged = 0;
        for (const QString& box : c.boxes) pinged = pinged << 8 | box.toUInt();
        EXPECT_EQ(requests->targets[0], pinged);
        // The options were not touched, so the job carries the fixture's option 0 and read-back
        // on.
        JobSettings job{address, 0, true, state.MasterDir, state.ProjectDir};
        EXPECT_EQ(Read_File(Job_File_Path(dir.path())), Job_File_Contents(job));
        EXPECT_EQ(started.size(), 1u);
        dialog->hide();
    }
}

TEST_F(BootDialog, TabOrderFollowsThePanelsOfTheForm) {
    // One focus chain serves both forms. The controls of the other form are hidden and therefore
    // passed over, so each form gets a closed ring of its own: after the update button the focus
    // returns to the first control of the visible panels.
    Show(1);
    EXPECT_EQ(Next_Tab_Stop(dialog->E_IP[0]), dialog->E_IP[1]);
    EXPECT_EQ(Next_Tab_Stop(dialog->E_IP[3]), dialog->CB_Update_Options);
    EXPECT_EQ(Next_Tab_Stop(dialog->CB_Update_Option_Read_Back), dialog->Btn_Cancel);
    EXPECT_EQ(Next_Tab_Stop(dialog->Btn_Update), dialog->E_IP[0]);
    dialog->hide();
    Show(0);
    EXPECT_EQ(QApplication::focusWidget(), dialog->CB_COM_Port);
    EXPECT_EQ(Next_Tab_Stop(dialog->CB_COM_Port), dialog->Btn_COM_List);
    EXPECT_EQ(Next_Tab_Stop(dialog->Btn_COM_List), dialog->CB_Update_Options);
    EXPECT_EQ(Next_Tab_Stop(dialog->CB_Update_Option_Read_Back), dialog->CB_Backup);
    EXPECT_EQ(Next_Tab_Stop(dialog->CB_Backup), dialog->Btn_Cancel);
    EXPECT_EQ(Next_Tab_Stop(dialog->Btn_Update), dialog->CB_COM_Port);
}

TEST_F(BootDialog, SerialFormShowsThePortsAndTheRunsChoices) {
    // Set before the showing, because that is when the dialog takes the option and the read-back
    // tick from the state. Both differ from the fixture's values, so controls left at their
    // defaults would be noticed.
    state.UpdateOptionIndex = 2;
    state.ReadBack = false;
    Show(0);
    EXPECT_EQ(dialog->size(), QSize(449, 296));
    EXPECT_EQ(dialog->windowTitle(), "Update Device by Serial");
    EXPECT_EQ(dialog->L_SW_Desc->text(), "Update Device Using the Serial Port");
    EXPECT_EQ(dialog->P_Serial->y(), 69);
    EXPECT_EQ(dialog->P_Options->y(), 69 + 51);
    EXPECT_FALSE(dialog->P_IP_Address->isVisible());
    EXPECT_EQ(dialog->CB_COM_Port->count(), 2);
    // The USB adapter is chosen before the built-in port.
    EXPECT_EQ(dialog->CB_COM_Port->currentText(), On_Windows() ? "COMttyUSB1" : "ttyUSB1");
    EXPECT_EQ(dialog->CB_Update_Options->currentIndex(), 2);
    EXPECT_FALSE(dialog->CB_Update_Option_Read_Back->isChecked());

    // The list box keeps its old entries until the refresh button asks the hook again. With no
    // ports the list is empty and its index is -1, the condition under which the next test starts
    // an update.
    ports = {{"ttyACM0"}};
    dialog->Btn_COM_List->click();
    EXPECT_EQ(dialog->CB_COM_Port->count(), 1);
    ports.clear();
    dialog->Btn_COM_List->click();
    EXPECT_EQ(dialog->CB_COM_Port->count(), 0);
    EXPECT_EQ(dialog->CB_COM_Port->currentIndex(), -1);
}

TEST_F(BootDialog, SerialUpdateConfigurationWithoutReadBackOnTheChosenPort) {
    if (On_Windows()) GTEST_SKIP() << "device names are a POSIX matter";
    Show(0);
    dialog->CB_Update_Options->setCurrentIndex(2);
    dialog->CB_Update_Option_Read_Back->setChecked(false);
    // With the backup ticked, "--backup" and a file name would follow the update's arguments, and
    // the list is compared as a whole below.
    dialog->CB_Backup->setChecked(false);
    dialog->Btn_Update->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, dir.filePath("SerialFlasher"));
    EXPECT_EQ(started[0].tipo, 0);
    EXPECT_EQ(
        started[0].arguments.list,
        QStringList({"/dev/ttyUSB1", "NO", "NO", "PW", "NO", dir.filePath("MASTER/rud52836.sim"),
                     dir.filePath("PROJECTS/Line 1/bin/bank.bin")}));
    // The update copies the form's choices back into the state, where the next showing finds them.
    EXPECT_EQ(state.UpdateOptionIndex, 2);
    EXPECT_FALSE(state.ReadBack);
    EXPECT_TRUE(dialog->isVisible());  // the dialog stays open

    // No port at all: the device prefix alone, and no message here.
    ports.clear();
    dialog->Btn_COM_List->click();
    dialog->Btn_Update->click();
    ASSERT_EQ(started.size(), 2u);
    // An empty choice is not stopped by the dialog: the updater is started all the same.
    EXPECT_EQ(started[1].arguments.list.first(), "/dev/");
    EXPECT_TRUE(messages.shown.empty());
}

// SerialFlasher shows every outcome in its own window; only a write the user stopped, which
// leaves a device that may not start, is said again by the dialog, in the user's language.
TEST_F(BootDialog, SerialUpdateStoppedDuringAWriteIsSaidAgain) {
    // Read from the table now, because the slot is overwritten at the end of the test. The check
    // for the English words makes sure that the comparison below is not made against an empty or
    // different text.
    const QString english = state.text(1038);
    EXPECT_TRUE(english.contains("may not start")) << english.toStdString();
    struct Case {
        const char* name;
        std::optional<int> exitCode;
        bool said;
    } cases[] = {
        {"all OK", 0, false},
        {"stopped, nothing being written", 1, false},
        {"no device", 3, false},
        {"transfer failed", 5, false},
        {"read-back differs", 6, false},
        {"stopped during a write", 7, true},
        {"still running after the wait", std::nullopt, false},
    };
    Show(0);
    for (const Case& c : cases) {
        // The messages pile up over the cases, so they are emptied before each click; otherwise
        // the message of code 7 would be counted against the case after it.
        messages.shown.clear();
        exitCode = c.exitCode;
        dialog->Btn_Update->click();
        if (!c.said) {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error) << c.name;
        EXPECT_EQ(messages.shown[0].text, english) << c.name;
    }
    // Seven cases, seven starts: no outcome, not even a run that is still going after the wait,
    // keeps the next click from starting the updater again.
    EXPECT_EQ(started.size(), std::size(cases));
    EXPECT_TRUE(dialog->isVisible());

    // The text is the slot's, whatever the language.
    state.LangTexts[1038] = "slot 1038";
    messages.shown.clear();
    exitCode = 7;
    dialog->Btn_Update->click();
    EXPECT_EQ(messages.texts(), QStringList{"slot 1038"});
}

// A port SerialFlasher could not use is named by the dialog in the user's language; a device
// that did not answer on a port that is there is left to SerialFlasher's own window.
TEST_F(BootDialog, PortThatCannotBeUsedIsNamedInItalian) {
    // Loaded after the dialog was built. The messages are looked up in the state's table at the
    // moment they are shown, so they come out in Italian all the same.
    Read_Language_File(state, QStringLiteral(APP_DIR "/LANGUAGE/Italian.lng"));
    // The dialog opens on the USB adapter of the fixture's ports.
    const QString port = On_Windows() ? "COMttyUSB1" : "ttyUSB1";
    // Exit code 3 alone does not decide: with the port present the dialog stays silent, with the
    // port gone it says so. Codes 8 and 9 have a message each. For code 8 the owning group goes
    // into the text twice, and "dialout" is used when the group is unknown.
    struct Case {
        const char* name;
        int exitCode;
        PortFacts facts;
        QString said;  // empty: nothing
    } cases[] = {
        {"no device on a port that is there", 3, {true, "dialout"}, {}},
        {"no such port",
         3,
         {false, {}},
         "La porta " + port +
             " non esiste. Collegare il dispositivo, poi sceglierne di nuovo "
             "la porta."},
        {"no permission",
         8,
         {true, "uucp"},
         "Questo utente non può aprire la porta " + port +
             ". L'utente deve appartenere al gruppo uucp, proprietario della porta (sudo "
             "usermod -aG uucp $USER), e poi accedere di nuovo."},
        {"no permission, group unknown",
         8,
         {true, {}},
         "Questo utente non può aprire la porta " + port +
             ". L'utente deve appartenere al gruppo dialout, proprietario della porta (sudo "
             "usermod -aG dialout $USER), e poi accedere di nuovo."},
        {"in use",
         9,
         {true, {}},
         "La porta " + port +
             " è usata da un altro programma. Chiudere quel programma o scegliere un'altra "
             "porta."},
    };
    Show(0);
    for (const Case& c : cases) {
        messages.shown.clear();
        exitCode = c.exitCode;
        facts = c.facts;
        dialog->Btn_Update->click();
        if (c.said.isEmpty()) {
            EXPECT_TRUE(messages.shown.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(messages.shown.size(), 1u) << c.name;
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error) << c.name;
        EXPECT_EQ(messages.shown[0].text, c.said) << c.name;
    }
}

// With the dialog's own start, SerialFlasher's exit code comes back from the program itself.
TEST_F(BootDialog, ExitCodeOfTheRealStartReachesTheDialog) {
    if (On_Windows()) GTEST_SKIP() << "the stand-in SerialFlasher is a shell script";
    Write_Script(dir.filePath("SerialFlasher"), "exit 7\n");
    // A new dialog has none of the fixture's hooks, so it starts the script for real. The port
    // list is replaced again to keep the test independent of the ports of the machine it runs on.
    dialog = std::make_unique<TFBoot>(state);
    dialog->Com_Ports = [this] { return ports; };
    Show(0);
    dialog->Btn_Update->click();
    EXPECT_EQ(messages.texts(), QStringList{state.text(1038)});
}

// Minimising the dialog and restoring it is no new showing: the port, the options and
// the typed address the user chose stay, and Execute uses them.
TEST_F(BootDialog, RestoringTheDialogKeepsTheUsersChoices) {
    dialog->Ping = std::make_unique<FakeEcho>(EchoOutcome::Reply);
    struct Case {
        int formType;
        QString firstArgument;  // of the updater's command line (serial form, POSIX)
    };
    // The second form starts LanFlasher, whose argument list is empty, so it has no first argument
    // to compare.
    const Case cases[] = {{0, "/dev/ttyUSB1"}, {1, ""}};
    for (const Case& c : cases) {
        started.clear();
        Show(c.formType);
        dialog->CB_COM_Port->setCurrentIndex(1);
        dialog->CB_Update_Options->setCurrentIndex(2);
        dialog->CB_Update_Option_Read_Back->setChecked(false);
        dialog->E_IP[3]->setText("77");
        ASSERT_TRUE(Minimise_And_Restore(dialog.get()));
        EXPECT_EQ(dialog->CB_COM_Port->currentIndex(), 1) << c.formType;
        EXPECT_EQ(dialog->CB_Update_Options->currentIndex(), 2) << c.formType;
        EXPECT_FALSE(dialog->CB_Update_Option_Read_Back->isChecked()) << c.formType;
        if (c.formType == 1) {
            EXPECT_EQ(Boxes(), QStringList({"192", "168", "2", "77"}));
        }

        dialog->Btn_Update->click();
        ASSERT_EQ(started.size(), 1u) << c.formType;
        EXPECT_EQ(state.UpdateOptionIndex, 2);
        EXPECT_FALSE(state.ReadBack);
        if (c.formType == 1) {
            EXPECT_EQ(state.LastIpAddress, "192.168.2.77");
        }
        if (c.formType == 0 && !On_Windows()) {
            // Only the port and the four option words are compared. The rest of the list, with the
            // file paths and the backup that is on by default, is the matter of other tests.
            EXPECT_EQ(started[0].arguments.list.mid(0, 5),
                      QStringList({c.firstArgument, "NO", "NO", "PW", "NO"}));
        }
        dialog->hide();
        // The click stored this round's choices in the state. Put back, they differ again from
        // what the next round chooses, so that round too can tell a kept choice from a value
        // reloaded at restoring.
        state.UpdateOptionIndex = 0;
        state.ReadBack = true;
        state.LastIpAddress = "192.168.2.205";
    }
}

TEST_F(BootDialog, SecondPressWhileAnUpdateRunsIsIgnored) {
    Show(0);
    // The handler is called directly from inside the running start. click() does nothing on a
    // disabled button, so it might not reach the handler at all. Without the handler's own guard
    // the call would start a program, run this hook again and never come to an end.
    duringStart = [this] { dialog->Btn_UpdateClick(); };
    dialog->Btn_Update->click();
    EXPECT_EQ(started.size(), 1u);
    // Cleared first, or the next press would again be nested inside itself and prove nothing about
    // the state after a finished update.
    duringStart = nullptr;
    dialog->Btn_Update->click();  // and works again afterwards
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(BootDialog, EthernetUpdateStoresTheAddressWritesTheJobAndStartsLanFlasher) {
    auto echo = std::make_unique<FakeEcho>(EchoOutcome::Reply);
    FakeEcho* requests = echo.get();
    dialog->Ping = std::move(echo);
    Show(1);
    // The address is handled as text: the leading zero is still there in the stored address and in
    // the job file, so "010" does not turn into "10".
    dialog->E_IP[3]->setText("010");
    dialog->CB_Update_Options->setCurrentIndex(1);
    dialog->CB_Update_Option_Read_Back->setChecked(false);
    dialog->Btn_Update->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(requests->Requests(), 2u);  // two replies end the check
    EXPECT_EQ(dialog->ping_res, 1);
    EXPECT_EQ(state.LastIpAddress, "192.168.2.010");
    EXPECT_EQ(state.UpdateOptionIndex, 1);
    EXPECT_FALSE(state.ReadBack);
    JobSettings job{"192.168.2.010", 1, false, state.MasterDir, state.ProjectDir};
    EXPECT_EQ(Read_File(Job_File_Path(dir.path())), Job_File_Contents(job));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program,
              On_Windows() ? dir.path() + "\\LanFlasher.exe" : dir.filePath("LanFlasher"));
    // LanFlasher gets nothing on its command line, neither as a list nor as text; what it has to
    // do is in the job file.
    EXPECT_TRUE(started[0].arguments.list.isEmpty());
    EXPECT_TRUE(started[0].arguments.commandLine.isEmpty());
}

TEST_F(BootDialog, SilentDeviceIsNotFoundAfterAboutFiveSecondsAndNothingChanges) {
    // An echo that fails at once: each request still takes its whole time-out.
    auto echo = std::make_unique<FakeEcho>(EchoOutcome::NoReply);
    FakeEcho* requests = echo.get();
    dialog->Ping = std::move(echo);
    state.UpdateOptionIndex = 0;
    Show(1);
    dialog->E_IP[0]->setText("10");
    dialog->CB_Update_Options->setCurrentIndex(2);
    dialog->CB_Update_Option_Read_Back->setChecked(false);
    QElapsedTimer clock;
    clock.start();
    dialog->Btn_Update->click();
    const qint64 elapsed = clock.elapsed();
    // The lower limit shows that failures which come at once do not shorten the check; the upper
    // one leaves 1.5 seconds for a slow machine.
    EXPECT_GE(elapsed, 5000);
    EXPECT_LT(elapsed, 6500);
    // Bounds the number of requests by the length of the check divided by one time-out, plus two
    // for the edges. A loop that asked again as soon as a request failed would send far more.
    EXPECT_LE(requests->Requests(), std::size_t(kPingCheckMs / kEchoTimeoutMs + 2));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Warning);
    EXPECT_EQ(messages.shown[0].text, "Device Not Found!");
    // The form shows other values than the state: first box 10, option 2, read-back off. The state
    // keeping its old ones proves that the choices are stored only after the device has answered.
    EXPECT_EQ(state.LastIpAddress, "192.168.2.205");
    EXPECT_EQ(state.UpdateOptionIndex, 0);
    EXPECT_TRUE(state.ReadBack);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(QFileInfo::exists(Job_File_Path(dir.path())));
}

TEST_F(BootDialog, ClosingTheDialogDuringTheCheckStartsNothing) {
    dialog->Ping = std::make_unique<FakeEcho>(EchoOutcome::Reply, true);
    Show(1);
    // The timer can fire only if the check lets events run while it waits. With the dialog as its
    // context object, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(100, dialog.get(), &QDialog::reject);
    QElapsedTimer clock;
    clock.start();
    dialog->Btn_Update->click();
    // Well under the five seconds of a full check, so the closing has to end the wait itself and
    // not merely be noticed when it is over.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(state.LastIpAddress, "192.168.2.205");
    EXPECT_FALSE(QFileInfo::exists(Job_File_Path(dir.path())));
}

TEST_F(BootDialog, CheckThatCannotRunShowsItsErrorAndChangesNothing) {
    struct Case {
        const char* box;
        EchoOutcome outcome;
        QString detail;
        QString message;
    };
    // "300" is refused although this echo would reply, because no part of an address exceeds 255.
    // "255" is in range, so there the refusal comes from the echo's outcome. The third case has a
    // valid address and an echo that may not run.
    const Case cases[] = {
        {"300", EchoOutcome::Reply, "", "Error!!! Check the Ip Address"},
        {"255", EchoOutcome::BadAddress, "", "Error!!! Check the Ip Address"},
        // The platform's detail is not shown: the text comes from the language table.
        {"1", EchoOutcome::NotPermitted, "ICMP echo is not allowed.", state.text(1039)},
    };
    for (const Case& c : cases) {
        dialog->Ping = std::make_unique<FakeEcho>(c.outcome, false, c.detail);
        Show(1);
        dialog->E_IP[0]->setText(c.box);
        // Differs from the stored option 0, so that the check of the state below can tell whether
        // the refused update stored it.
        dialog->CB_Update_Options->setCurrentIndex(2);
        messages.shown.clear();
        dialog->Btn_Update->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.box;
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(state.LastIpAddress, "192.168.2.205");
        EXPECT_EQ(state.UpdateOptionIndex, 0);
        EXPECT_TRUE(started.empty());
        dialog->hide();
    }
}

// A reply followed by a request that cannot be sent (the network went away between
// attempts) is no answer: the check ends at once with its error and nothing starts.
TEST_F(BootDialog, FailureAfterAReplyEndsTheCheckUnanswered) {
    struct Case {
        std::vector<EchoOutcome> outcomes;
        QString message;
    };
    // The outcomes are used up one per request. Two replies would end the check well, so each case
    // has a single reply before its failing request, and the second case also has a lost one ahead
    // of it.
    const Case cases[] = {
        {{EchoOutcome::Reply, EchoOutcome::BadAddress}, "Error!!! Check the Ip Address"},
        {{EchoOutcome::NoReply, EchoOutcome::Reply, EchoOutcome::BadAddress},
         "Error!!! Check the Ip Address"},
        {{EchoOutcome::Reply, EchoOutcome::NotPermitted}, state.text(1039)},
    };
    for (const Case& c : cases) {
        auto echo = std::make_unique<FakeEcho>(c.outcomes, "ICMP echo is not allowed.");
        FakeEcho* requests = echo.get();
        dialog->Ping = std::move(echo);
        Show(1);
        dialog->E_IP[3]->setText("7");
        messages.shown.clear();
        dialog->Btn_Update->click();
        // As many requests as outcomes: the check went on after the one reply and stopped at the
        // request that failed.
        EXPECT_EQ(requests->Requests(), c.outcomes.size()) << c.message.toStdString();
        ASSERT_EQ(messages.shown.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(state.LastIpAddress, "192.168.2.205");
        EXPECT_TRUE(started.empty());
        EXPECT_FALSE(QFileInfo::exists(Job_File_Path(dir.path())));
        dialog->hide();
    }
}

TEST_F(BootDialog, JobFileThatCannotBeWrittenIsNamedAndNothingStarts) {
    dialog->Ping = std::make_unique<FakeEcho>(EchoOutcome::Reply);
    // A folder under the job file's name makes the write fail whatever rights the user has, which
    // a read-only file would not do for an administrator. The ping succeeds, so the test gets as
    // far as the writing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("LanFlasher.xml"));
    Show(1);
    dialog->Btn_Update->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains(Job_File_Path(dir.path())));
    EXPECT_TRUE(started.empty());
}

// With the dialog's own start, a missing updater is reported by its path.
TEST_F(BootDialog, MissingUpdaterIsReportedByItsPath) {
    // Without the start hook the dialog looks for the real program, and the temporary folder has
    // none.
    dialog = std::make_unique<TFBoot>(state);
    dialog->Ping = std::make_unique<FakeEcho>(EchoOutcome::Reply);
    Show(1);
    dialog->Btn_Update->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    const QString program = QDir::toNativeSeparators(On_Windows() ? dir.path() + "\\LanFlasher.exe"
                                                                  : dir.filePath("LanFlasher"));
    EXPECT_EQ(messages.shown[0].text,
              "Cannot start the program " + program + ": the file does not exist.");
}

TEST_F(BootDialog, TextsComeFromTheirSlots) {
    // Each slot holds its own number, so a control shows which slot it reads, and two controls
    // with exchanged slots would both be noticed. The dialog already exists with its first texts,
    // so Set_Lang has to replace them.
    for (int i = 0; i < state.LangTexts.size(); ++i)
        state.LangTexts[i] = QStringLiteral("slot %1").arg(i);
    dialog->Form_Type = 1;
    dialog->Set_Lang();
    TFBoot* d = dialog.get();
    struct Case {
        QString shown;
        int slot;
    };
    // The texts are copied from the controls while this table is being built, so it has to come
    // after Set_Lang.
    const Case cases[] = {
        {d->windowTitle(), 1002},
        {d->L_SW_Desc->text(), 1003},
        {d->L_IP_Address->text(), 1006},
        {d->L_List_Device->text(), 1009},
        {d->Btn_Search->text(), 1010},
        {d->ACG_List_Devices->horizontalHeaderItem(0)->text(), 1011},
        {d->ACG_List_Devices->horizontalHeaderItem(1)->text(), 1012},
        {d->CB_Find_All_BRX->text(), 1013},
        {d->L_Update_Option->text(), 1014},
        {d->CB_Update_Options->itemText(0), 1015},
        {d->CB_Update_Options->itemText(1), 1016},
        {d->CB_Update_Options->itemText(2), 1017},
        {d->CB_Update_Option_Read_Back->text(), 1018},
        {d->Btn_Cancel->text(), 1019},
        {d->Btn_Update->text(), 1020},
        {d->E_IP[0]->toolTip(), 1021},
        {d->E_IP[1]->toolTip(), 1022},
        {d->E_IP[2]->toolTip(), 1023},
        {d->E_IP[3]->toolTip(), 1024},
        {d->Btn_Search->toolTip(), 1029},
        {d->ACG_List_Devices->toolTip(), 1030},
        {d->CB_Find_All_BRX->toolTip(), 1031},
        {d->CB_Update_Options->toolTip(), 1032},
        {d->CB_Update_Option_Read_Back->toolTip(), 1033},
        {d->Btn_Cancel->toolTip(), 1034},
        {d->Btn_Update->toolTip(), 1035},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, QStringLiteral("slot %1").arg(c.slot));
    // Setting the language again replaces the three entries and does not add three more; an entry
    // is still selected afterwards.
    EXPECT_EQ(d->CB_Update_Options->count(), 3);
    EXPECT_EQ(d->CB_Update_Options->currentIndex(), 0);
    EXPECT_TRUE(d->CB_Find_All_BRX->isChecked());

    dialog->Form_Type = 0;
    dialog->Set_Lang();
    // The title and the heading are the texts that depend on the form. The port label and the hint
    // of the refresh button keep their English words although the slots have been replaced.
    EXPECT_EQ(d->windowTitle(), "slot 1000");
    EXPECT_EQ(d->L_SW_Desc->text(), "slot 1001");
    EXPECT_EQ(d->L_COM_Port->text(), "Select the COM port for the Update");
    EXPECT_EQ(d->Btn_COM_List->toolTip(), "Update COM Ports List");
}

// The Ethernet update with the real echo to the loopback address and a stand-in LanFlasher
// that records its arguments and copies the job file it finds beside itself.
TEST_F(BootDialog, TwoEthernetUpdatesInARowRunLanFlasherWithTheSecondJob) {
    if (On_Windows()) GTEST_SKIP() << "the stand-in LanFlasher is a shell script";
    // The script counts the copies already there before it adds its own: the first run finds none
    // and writes run0, the second finds one and writes run1. Each run thus keeps the job file as
    // it was at that moment, next to its number of arguments.
    Write_Script(dir.filePath("LanFlasher"),
                 "here=\"$(dirname \"$0\")\"\n"
                 "n=$(ls \"$here\" | grep -c '^run.*[.]xml$')\n"
                 "echo \"$#\" > \"$here/run$n.arguments\"\n"
                 "cp \"$here/LanFlasher.xml\" \"$here/run$n.xml\"\n");
    dialog = std::make_unique<TFBoot>(state);  // its own start of the program
    state.LastIpAddress = "127.0.0.1";
    Show(1);
    dialog->Btn_Update->click();
    // Sending an echo needs a right that the system may not give to this user. The dialog's
    // message then contains "ICMP", and the test is skipped and not failed.
    if (!messages.shown.empty() && messages.shown[0].text.contains("ICMP")) {
        GTEST_SKIP() << messages.shown[0].text.toStdString();
    }
    dialog->CB_Update_Options->setCurrentIndex(2);
    dialog->CB_Update_Option_Read_Back->setChecked(false);
    dialog->Btn_Update->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('\n').toStdString();

    // The first click used the fixture's option 0 with read-back, the second the choices made in
    // between. run1.xml matching the second job shows that the file was rewritten before
    // LanFlasher started again.
    JobSettings first{"127.0.0.1", 0, true, state.MasterDir, state.ProjectDir};
    JobSettings second{"127.0.0.1", 2, false, state.MasterDir, state.ProjectDir};
    EXPECT_EQ(Read_File(dir.filePath("run0.xml")), Job_File_Contents(first));
    EXPECT_EQ(Read_File(dir.filePath("run1.xml")), Job_File_Contents(second));
    EXPECT_EQ(Read_File(dir.filePath("run1.arguments")), "0\n");
    EXPECT_EQ(Read_File(Job_File_Path(dir.path())), Job_File_Contents(second));
    EXPECT_EQ(state.LastIpAddress, "127.0.0.1");
}

namespace {

// The rows of the open configuration's record; none when it cannot be read.
std::vector<HistoryRow> Record_Rows(const AppState& state) {
    std::vector<HistoryRow> rows;
    // A failed read is reported without ending the test, since the fatal assertions of the test
    // library need a function that returns nothing. The caller then gets the rows as they are,
    // perhaps none.
    const OpResult read = Read_History(QDir(state.ProjectDir).filePath("history.csv"), rows);
    EXPECT_TRUE(read.ok()) << read.Error_Text().toStdString();
    return rows;
}

}  // namespace

// Every serial update leaves one row: what was written (the files' hashes), where (the port
// as SerialFlasher got it, the adapter's serial number), how it ended, as the user was told.
TEST_F(BootDialog, SerialUpdateRecordsEveryRun) {
    if (On_Windows()) GTEST_SKIP() << "device names are a POSIX matter";
    // Only the USB port has a serial number, so the row can show it only if the number is looked
    // up for the chosen port.
    ports = {{"ttyS0"}, {"ttyUSB1", "FT232R", "FTDI", "A10K3F", {}, true}};
    const struct {
        const char* name;
        std::optional<int> exitCode;
        PortFacts facts;
        QString result;
    } cases[] = {
        {"all OK", 0, {true, "dialout"}, "passed"},
        {"no device on a port that is there", 3, {true, "dialout"}, "device not found"},
        {"no such port",
         3,
         {false, {}},
         "Port ttyUSB1 does not exist. Connect the device, then choose its port again."},
        {"read-back differs", 6, {true, {}}, "differs"},
        {"stopped during a write", 7, {true, {}}, "failed (exit code 7)"},
        {"still running after the wait", std::nullopt, {true, {}}, "did not end within the wait"},
    };
    Show(0);
    dialog->CB_Update_Options->setCurrentIndex(0);
    dialog->CB_Update_Option_Read_Back->setChecked(true);
    // Otherwise the options in the row would end in " backup", and a file name could stand in its
    // last column.
    dialog->CB_Backup->setChecked(false);
    for (const auto& c : cases) {
        exitCode = c.exitCode;
        facts = c.facts;
        // Taken before the click, with a millisecond of slack for the comparison with the row's
        // own time.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
        dialog->Btn_Update->click();
        const std::vector<HistoryRow> rows = Record_Rows(state);
        ASSERT_FALSE(rows.empty()) << c.name;
        // Rows are added at the end, so the last one belongs to the click just made. The reference
        // points into `rows`, which lives until the end of this round.
        const HistoryRow& row = rows.back();
        EXPECT_EQ(row.configuration, "Line 1") << c.name;
        EXPECT_EQ(row.operation, "update") << c.name;
        EXPECT_EQ(row.port, "/dev/ttyUSB1") << c.name;
        EXPECT_EQ(row.adapterSerial, "A10K3F") << c.name;
        EXPECT_EQ(row.firmwareSha256, Sha256_Hex(kFirmware)) << c.name;
        EXPECT_EQ(row.bankSha256, Sha256_Hex(kBank)) << c.name;
        EXPECT_EQ(row.options, "FW FR PW PR") << c.name;
        EXPECT_EQ(row.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(row.result, c.result) << c.name;
        EXPECT_EQ(row.backup, "") << c.name;
        EXPECT_GE(row.when, before) << c.name;
        EXPECT_GE(row.seconds, 0) << c.name;
    }
    EXPECT_EQ(Record_Rows(state).size(), std::size(cases));

    // What is not written is not hashed.
    exitCode = 0;
    // Entry 1 writes the firmware only and entry 2 the configuration only. The hash of the file
    // left out stays empty although that file is there and readable.
    dialog->CB_Update_Options->setCurrentIndex(1);
    dialog->Btn_Update->click();
    dialog->CB_Update_Options->setCurrentIndex(2);
    dialog->Btn_Update->click();
    const std::vector<HistoryRow> rows = Record_Rows(state);
    ASSERT_EQ(rows.size(), std::size(cases) + 2);
    EXPECT_EQ(rows[rows.size() - 2].bankSha256, "");
    EXPECT_EQ(rows[rows.size() - 2].firmwareSha256, Sha256_Hex(kFirmware));
    EXPECT_EQ(rows.back().firmwareSha256, "");
    EXPECT_EQ(rows.back().bankSha256, Sha256_Hex(kBank));
}

// The backup: on by default, asked for only when the configuration is written, its folder made
// before the run; the record names the file when SerialFlasher kept one.
TEST_F(BootDialog, BackupBeforeTheConfigurationIsWritten) {
    // `asked` is true only where the box is ticked and the chosen option writes the configuration,
    // which options 0 and 2 do and option 1 does not. `unitHeldOne` decides whether a file
    // appears, not whether one is asked for.
    const struct {
        const char* name;
        int option;
        bool ticked;
        bool unitHeldOne;  // SerialFlasher writes the file
        bool asked;
    } cases[] = {
        {"firmware and configuration, unit held one", 0, true, true, true},
        {"configuration, unit erased", 2, true, false, true},
        {"firmware only", 1, true, false, false},
        {"not ticked", 0, false, false, false},
        // Within the same second as the first: a name of its own, the earlier one kept.
        {"again, unit held one", 2, true, true, true},
    };
    QStringList keptFiles;
    Show(0);
    EXPECT_TRUE(dialog->CB_Backup->isChecked()) << "on by default";
    EXPECT_TRUE(dialog->CB_Backup->isVisible());
    for (const auto& c : cases) {
        started.clear();
        dialog->CB_Update_Options->setCurrentIndex(c.option);
        dialog->CB_Backup->setChecked(c.ticked);
        QString kept;
        // Runs inside the click, in place of SerialFlasher. It takes the file name from the
        // argument after "--backup" and writes the file only when the unit is meant to have held a
        // configuration. Without that argument `kept` stays empty.
        duringStart = [&] {
            const QStringList& list = started.back().arguments.list;
            const qsizetype at = list.indexOf("--backup");
            if (at < 0) return;
            kept = list.value(at + 1);
            // The folder is there before SerialFlasher starts.
            EXPECT_TRUE(QFileInfo(QFileInfo(kept).absolutePath()).isDir()) << c.name;
            if (c.unitHeldOne) Write_File(kept, Random_Bytes(17, 9));
        };
        dialog->Btn_Update->click();
        ASSERT_EQ(started.size(), 1u) << c.name;
        const QStringList& list = started[0].arguments.list;
        EXPECT_EQ(list.contains("--backup"), c.asked) << c.name;
        EXPECT_EQ(state.BackupBeforeOverwrite, c.ticked) << c.name;
        const HistoryRow row = Record_Rows(state).back();
        EXPECT_EQ(row.options.endsWith(" backup"), c.asked) << c.name;
        if (!c.asked) continue;
        // backups/<yyyy-MM-dd_HHmmss>_<port>.bin in the configuration's folder, last (the
        // fixture's port is COMttyUSB1 on Windows).
        EXPECT_EQ(list.indexOf("--backup"), list.size() - 2) << c.name;
        EXPECT_EQ(QFileInfo(kept).absolutePath(),
                  QFileInfo(QDir(state.ProjectDir).filePath("backups")).absoluteFilePath());
        // For example 2027-01-02_102030_ttyUSB1.bin. The optional number before ".bin" is for a
        // name that is already taken, as in the last case when it falls within the same second as
        // the first.
        EXPECT_TRUE(QFileInfo(kept).fileName().contains(
            QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d{6}_(COM)?ttyUSB1(-\\d+)?\\.bin$")))
            << kept.toStdString();
        // Asking for a backup is not enough for the record: the name appears only if the file
        // exists after the run, and then relative to the configuration's folder.
        EXPECT_EQ(row.backup, c.unitHeldOne ? "backups/" + QFileInfo(kept).fileName() : "")
            << c.name;
        EXPECT_FALSE(keptFiles.contains(kept)) << c.name << ": a kept file's name again";
        // Only names of files that were really written count as taken. A name that was asked for
        // but never written may be given out again.
        if (c.unitHeldOne) keptFiles << kept;
    }
}

// What will be written as firmware: its name, size, date and the start of its SHA-256 (the
// whole on the hint); a file that is missing or plainly no firmware is named as such, and an
// update that writes it asks first.
TEST_F(BootDialog, FirmwareFactsAndTheQuestionBeforeAFileThatIsNone) {
    const QString sha = Sha256_Hex(kFirmware);
    Show(0);
    EXPECT_TRUE(dialog->L_Firmware->text().contains("rud52836.sim"));
    // The size is written with the digit grouping of the locale, for example "6,000" in an English
    // one, so the expected text is formed in the same way.
    EXPECT_TRUE(dialog->L_Firmware->text().contains(QLocale().toString(6000)))
        << dialog->L_Firmware->text().toStdString();
    EXPECT_TRUE(dialog->L_Firmware_Sha->text().contains(sha.left(16)));
    // Together with the line before: the first 16 digits are shown and the 17th is not.
    EXPECT_FALSE(dialog->L_Firmware_Sha->text().contains(sha.left(17)));
    EXPECT_TRUE(dialog->L_Firmware_Sha->toolTip().contains(sha));

    // `asked` is false for the plain text because option 2 does not write the firmware, though the
    // facts line still names the problem. An update is held back only where the question was put
    // and answered with no.
    const struct {
        const char* name;
        QByteArray firmware;  // empty: no file
        int option;
        bool answer;
        bool asked;
        bool starts;
        const char* shown;  // in the facts line
    } cases[] = {
        {"a web page, yes", "<!DOCTYPE html><html><body>404</body></html>\n", 0, true, true, true,
         "is not a firmware file"},
        {"a web page, no", "<!DOCTYPE html><html></html>", 1, false, true, false,
         "is not a firmware file"},
        {"a text, configuration only", "just some words\r\n", 2, false, false, true,
         "is not a firmware file"},
        {"missing, no", {}, 0, false, true, false, "is missing"},
        {"a firmware", Random_Bytes(512, 3), 0, false, false, true, "512"},
    };
    for (const auto& c : cases) {
        // The facts about the firmware are taken when the form is shown, so the dialog is hidden
        // while the file is exchanged. The old file is removed first, and an empty case leaves
        // none in its place.
        dialog->hide();
        QFile::remove(QDir(state.MasterDir).filePath("rud52836.sim"));
        if (!c.firmware.isEmpty()) {
            Write_File(QDir(state.MasterDir).filePath("rud52836.sim"), c.firmware);
        }
        state.UpdateOptionIndex = c.option;
        Show(0);
        EXPECT_TRUE(dialog->L_Firmware->text().contains(c.shown))
            << c.name << ": " << dialog->L_Firmware->text().toStdString();
        started.clear();
        messages.shown.clear();
        // The answer that the recorded messages give to a question. In the last case it is no, and
        // the update still starts, because nothing is asked.
        messages.confirmAnswer = c.answer;
        dialog->Btn_Update->click();
        EXPECT_EQ(
            !messages.shown.empty() && messages.shown[0].kind == RecordingMessages::Kind::Confirm,
            c.asked)
            << c.name;
        // Yes lets a doubtful file through: the web page in the first case is started like any
        // firmware.
        EXPECT_EQ(started.size(), c.starts ? 1u : 0u) << c.name;
    }
}

// A record the disk refuses is said once, after what the run itself told; the run is not
// held back by it.
TEST_F(BootDialog, ARecordThatCannotBeWrittenIsSaidAfterTheRun) {
    // A folder in the record's place makes the writing fail while the rest of the configuration's
    // folder stays usable.
    ASSERT_TRUE(QDir().mkpath(QDir(state.ProjectDir).filePath("history.csv")));  // a folder
    Show(0);
    dialog->CB_Backup->setChecked(false);
    // This code brings a message of its own, so the order of the two can be checked: first what
    // happened to the device, then the record.
    exitCode = 7;
    dialog->Btn_Update->click();
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(messages.shown.size(), 2u) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(messages.shown[0].text, state.text(1038));
    EXPECT_EQ(messages.shown[1].kind, RecordingMessages::Kind::Error);
    // The slot has two places to fill, the path and the reason. Giving both to one arg() call
    // fills them in a single pass, so a "%" in the path is not mistaken for a place.
    EXPECT_EQ(messages.shown[1].text,
              state.text(kSlotCannotWrite)
                  .arg(QDir::toNativeSeparators(QDir(state.ProjectDir).filePath("history.csv")),
                       state.text(554)));
}

TEST_F(BootDialog, EthernetUpdateRecordsTheAddressAndNoExitCode) {
    // The Ethernet update is recorded with the hashes of these two files and not of the pair the
    // fixture made for the serial one. Their contents differ from that pair, so hashes of the
    // wrong files would not match below.
    Write_File(Make_Path(state.MasterDir, "Rud52836K.sim"), Random_Bytes(4000, 5));
    Write_File(Make_Path(state.ProjectDir, "bin/bankK.bin"), Random_Bytes(2048, 6));
    dialog->Ping = std::make_unique<FakeEcho>(EchoOutcome::Reply);
    Show(1);
    dialog->E_IP[3]->setText("10");
    dialog->CB_Update_Options->setCurrentIndex(0);
    exitCode = 0;
    dialog->Btn_Update->click();
    ASSERT_EQ(started.size(), 1u);
    const std::vector<HistoryRow> rows = Record_Rows(state);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].operation, "update");
    EXPECT_EQ(rows[0].port, "192.168.2.10");
    // The hook returns 0, yet no exit code is recorded and the result is only "started": for this
    // form the row does not claim that the update passed.
    EXPECT_EQ(rows[0].exitCode, std::nullopt);
    EXPECT_EQ(rows[0].result, "started");
    EXPECT_EQ(rows[0].firmwareSha256, Sha256_Hex(Random_Bytes(4000, 5)));
    EXPECT_EQ(rows[0].bankSha256, Sha256_Hex(Random_Bytes(2048, 6)));
    EXPECT_FALSE(dialog->CB_Backup->isVisible());
}
