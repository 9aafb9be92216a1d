/*
 * Drives the shell's dialogs through their real widgets and checks the folders on disk, the shared
 * state and the recorded messages they leave behind. Both suite names stand for the same fixture,
 * which supplies the temporary directory, the state and the message recorder. Projects a test
 * needs on disk are made before Start, and the global dialog pointers are used only after it. Some
 * tests call FormShow or click directly, while others run exec and queue their steps with
 * ModalWatcher first, because exec does not return until the dialog closes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <functional>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "support/Platform.h"

namespace {

using NewProjectDialog = ShellFixture;
using OpenConfDialog = ShellFixture;

}  // namespace

// The cases share one dialog and one PROJECTS folder, so folders made by accepted names pile up
// and are compared as a whole at the end.
TEST_F(NewProjectDialog, NamesAreCheckedInOrderAndNothingLeaksOutOfProjects) {
    Make_Project("Line 1");
    Start();
    struct Case {
        QString name;
        int slot;  // message slot; 0: created
    };
    // Windows strips a trailing dot from a folder's name; elsewhere it is kept.
    const int strippedByWindows = On_Windows() ? 105 : 0;
    const Case cases[] = {
        {"", 107},
        {"Line 1", 106},
        {"LINE 1", 106},
        {"../x", 105},
        {"a/b", 105},
        {"a\\b", 105},
        {"a:b", 105},
        {"..", 105},
        {".", 105},
        // Characters the settings file cannot hold as they are.
        {QString("a") + QChar(0x01), 105},
        {QString("a") + QChar(0x7F), 105},
        {QString("a") + QChar(0x85), 105},
        {QString("a") + QChar(0xFFFE), 105},
        {QString("a") + QChar(0xFFFF), 105},
        {QString("a") + QChar(0xD800), 105},  // an unpaired surrogate
        {"Beta.", strippedByWindows},
        {"Beta ", 105},  // a trailing blank cannot be seen: refused everywhere
        {"a<b>", 105},   // a Windows folder cannot hold these: refused everywhere
        {QString::fromUtf16(u"Beta\u00a0"), 105},  // looks like "Beta "
        {"Line 2", 0},
        {QString::fromUtf16(u"Lin\u00e9a \U0001F600"), 0},  // a surrogate pair is fine
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        // A marker value: if a refused name touched the state, "before" or the empty directory
        // would be gone.
        state.ProjectName = "before";
        state.ProjectDir.clear();
        // A dialog keeps its result from the previous case, so without this reset a refusal after
        // a success would still read Accepted.
        FNew_Project->setResult(QDialog::Rejected);
        FNew_Project->FormShow();
        // The name is typed after FormShow, because each showing empties the field.
        FNew_Project->E_New_Proj->setText(c.name);
        FNew_Project->Btn_OK->click();
        if (c.slot == 0) {
            EXPECT_TRUE(messages.shown.empty()) << c.name.toStdString();
            EXPECT_EQ(FNew_Project->result(), QDialog::Accepted);
            EXPECT_EQ(state.ProjectName, c.name);
            EXPECT_EQ(state.ParGenFile, dir.file("PROJECTS/" + c.name + "/ParGen.xml"));
        } else {
            // Must stop here on failure, since the next lines index the first message.
            ASSERT_EQ(messages.shown.size(), 1u) << c.name.toStdString();
            EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
            EXPECT_EQ(messages.shown[0].text, state.text(c.slot)) << c.name.toStdString();
            EXPECT_EQ(FNew_Project->result(), QDialog::Rejected);
            EXPECT_EQ(FNew_Project->E_New_Proj->text(), c.name);  // the typed name stays
            EXPECT_EQ(state.ProjectName, "before");
            EXPECT_EQ(state.ProjectDir, "");
        }
    }
    // Lists files as well as folders, so a stray file left by a refused name would also show up.
    QStringList projects =
        QDir(dir.file("PROJECTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    projects.sort();
    QStringList expected = {"Line 1"};
    for (const Case& c : cases) {
        if (c.slot == 0) expected.append(c.name);
    }
    expected.sort();
    EXPECT_EQ(projects, expected);
    // "../x" taken literally would land beside PROJECTS, so the level above is checked too.
    QStringList top = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    top.sort();
    EXPECT_EQ(top, QStringList({"LANGUAGE", "MASTER", "PROJECTS"}));
    EXPECT_FALSE(QFileInfo::exists(dir.file("x")));
}

TEST_F(NewProjectDialog, EachShowingStartsEmptyAndEnterCreatesOnce) {
    ModalWatcher dialogs;
    Start();
    FNew_Project->E_New_Proj->setText("left over");
    dialogs.Then([this](QDialog*) {
        EXPECT_EQ(FNew_Project->E_New_Proj->text(), "");
        // The keypad's Enter, which Qt reports as a different key from Return.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, "\r");
        // Enter on an empty name: one message, not a second one from a default button.
        QApplication::sendEvent(FNew_Project->E_New_Proj, &enter);
        EXPECT_EQ(messages.texts(), QStringList({state.text(107)}));
        FNew_Project->E_New_Proj->setText("Line 1");
        QApplication::sendEvent(FNew_Project->E_New_Proj, &enter);
    });
    EXPECT_EQ(FNew_Project->exec(), QDialog::Accepted);
    EXPECT_EQ(messages.shown.size(), 1u) << messages.texts().join("; ").toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("PROJECTS/Line 1/bin")).isDir());
}

TEST_F(OpenConfDialog, SelectionRules) {
    Make_Project("Alpha");
    Make_Project("Beta");
    Make_Project("Gamma");
    // A plain file among the project folders, which must not be listed; hence the count of 3
    // below.
    Write_File("PROJECTS/loose.txt", "not a configuration");
    Start();

    QStringList listed = FOpenConf->SL;
    FOpenConf->FormShow();
    listed = FOpenConf->SL;
    EXPECT_EQ(FOpenConf->ListBox1->count(), 3);
    // Sorted in a copy because the order of the listing is not fixed by this test; the rows are
    // compared with the unsorted list.
    QStringList sorted = listed;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"Alpha", "Beta", "Gamma"}));
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_EQ(FOpenConf->ListBox1->item(i)->text(), listed[i]);

    // Nothing open: the first listed folder is chosen without a click.
    EXPECT_EQ(FOpenConf->ListBox1->currentRow(), 0);
    EXPECT_EQ(FOpenConf->Name_Conf, listed[0]);

    // The open configuration is selected, also when its name differs in capitals.
    state.ProjectName = "gamma";
    // Only the capitals differ from the folder on disk. The name chosen must be the listed
    // "Gamma", not the state's spelling.
    state.ProjectDir = Join_Path(state.ProjectsDir, "GAMMA");
    FOpenConf->FormShow();
    EXPECT_EQ(FOpenConf->ListBox1->currentRow(), listed.indexOf("Gamma"));
    EXPECT_EQ(FOpenConf->Name_Conf, "Gamma");

    // A click chooses.
    FOpenConf->ListBox1->setCurrentRow(listed.indexOf("Beta"));
    EXPECT_EQ(FOpenConf->Name_Conf, "Beta");

    // An empty listing keeps the earlier choice.
    ASSERT_TRUE(QDir(dir.file("PROJECTS")).removeRecursively());
    FOpenConf->FormShow();
    EXPECT_EQ(FOpenConf->ListBox1->count(), 0);
    EXPECT_EQ(FOpenConf->Name_Conf, "Beta");
    EXPECT_EQ(FOpenConf->Search_Open_Conf(""), -1);
}

TEST_F(OpenConfDialog, ListFollowsTheWindowSizeAndButtonsStayRight) {
    Start();
    // Qt holds back resize events while a widget is hidden, so the window is shown before its
    // layout is measured.
    FOpenConf->show();
    FOpenConf->resize(377, 351);
    const QRect list = FOpenConf->ListBox1->geometry();
    EXPECT_EQ(list.topLeft(), QPoint(16, 94));
    EXPECT_EQ(list.width(), 335);
    EXPECT_LE(list.bottom(), FOpenConf->P_Button->y());
    EXPECT_EQ(FOpenConf->Btn_OK->x(), 123);
    EXPECT_EQ(FOpenConf->Btn_Cancel->x(), 241);

    FOpenConf->resize(500, 450);
    // The window grew by 500 - 377 = 123 across and 450 - 351 = 99 down; the list takes up both in
    // full.
    EXPECT_EQ(FOpenConf->ListBox1->width(), 335 + 123);
    EXPECT_EQ(FOpenConf->ListBox1->height(), list.height() + 99);
    // The button moves by the whole extra width, 241 to 364, so its distance from the right edge
    // is unchanged.
    EXPECT_EQ(FOpenConf->Btn_Cancel->x(), 241 + 123);
    EXPECT_EQ(FOpenConf->P_Button->y(), 450 - 40);
}

// The configuration dialogs and the About box open centred on the screen, wherever the
// main window is.
TEST_F(NewProjectDialog, DialogsOpenCentredOnTheScreen) {
    ModalWatcher dialogs;
    Start();
    // Puts the main window in the corner, so a dialog centred on it instead of on the screen would
    // miss the expected point.
    FFabricoreFirmWare->move(0, 0);
    FFabricoreFirmWare->show();
    const QPoint screenCentre = FFabricoreFirmWare->screen()->availableGeometry().center();
    for (QDialog* dialog : std::initializer_list<QDialog*>{FNew_Project, FOpenConf, FAbout}) {
        QPoint centre;
        // Measured while the dialog is open, with its window frame included. The reference stays
        // valid because exec returns before centre goes out of scope.
        dialogs.Then([&centre](QDialog* d) { centre = d->frameGeometry().center(); });
        dialog->exec();
        // Sum of the horizontal and vertical offsets; the small allowance absorbs rounding to
        // whole pixels.
        EXPECT_LE((centre - screenCentre).manhattanLength(), 2)
            << dialog->windowTitle().toStdString() << " at " << centre.x() << "," << centre.y();
    }
}

// Enter in the list and a double-click on a row open the chosen configuration.
TEST_F(OpenConfDialog, EnterAndDoubleClickOpenTheRow) {
    Make_Project("Alpha");
    Make_Project("Beta");
    Start();
    const auto send = [](QWidget* to, QEvent::Type type, QPoint at) {
        // The buttons argument is the state after the event, so a release reports none held
        // although the left button caused it.
        QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(to, &event);
    };
    struct Case {
        const char* how;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Enter in the list",
         [] {
             for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                 QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
                 QApplication::sendEvent(FOpenConf->ListBox1, &key);
             }
         }},
        {"a double-click on the row",
         [&send] {
             QListWidget* list = FOpenConf->ListBox1;
             const QPoint at = list->visualItemRect(list->currentItem()).center();
             // The order Qt delivers for a real double-click: the second press arrives as the
             // double-click event. They go to the viewport because visualItemRect uses its
             // coordinates.
             for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                       QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
                 send(list->viewport(), type, at);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        FOpenConf->show();
        // Clears the Accepted left by the previous case, which would otherwise let this one pass
        // without doing anything.
        FOpenConf->setResult(QDialog::Rejected);
        // Rows and SL share their indices, so a position in SL serves as the row number.
        FOpenConf->ListBox1->setCurrentRow(FOpenConf->SL.indexOf("Beta"));
        c.act();
        EXPECT_EQ(FOpenConf->result(), QDialog::Accepted);
        EXPECT_FALSE(FOpenConf->isVisible());
        EXPECT_EQ(FOpenConf->Name_Conf, "Beta");
        // Lets the next case start from a closed dialog even if this one failed to close it.
        FOpenConf->hide();
    }
}
