// The main window's Configuration Sheet button: when it can be used, its save dialog,
// and what it writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"

namespace {

class ConfigurationSheetButton : public ShellFixture {
  protected:
    void Start_With_Line_1() {
        Make_Project("Line 1");
        Write_File("Fabricor.xml",
                   "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                   "</Conf_Settings>");
        Write_File("PROJECTS/Line 1/ParGen.xml",
                   "<Par_Gen><Device_Type_Type>0</Device_Type_Type><Port_0_Baud>3</Port_0_Baud>"
                   "</Par_Gen>");
        Start();
    }

    // The sheet proposed today: dated, so that tomorrow's does not replace it.
    QString Sheet(const char* suffix) const {
        return dir.file(QStringLiteral("PROJECTS/Line 1/Line 1 sheet ") +
                        QDate::currentDate().toString("yyyy-MM-dd") + "." + suffix);
    }
};

void Press_Enter(QWidget* widget) {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(widget, &enter);
}

}  // namespace

// In the Step 2 row beside Set Communication, enabled exactly when a configuration is
// open: not at a start with none, then once one is created.
TEST_F(ConfigurationSheetButton, EnabledExactlyWhenAConfigurationIsOpen) {
    ModalWatcher dialogs;
    Start();
    QPushButton* button = FFabricoreFirmWare->Btn_Sheet;
    EXPECT_EQ(button->geometry(), QRect(258, 156, 170, 36));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->isEnabled());

    dialogs.Then([](QDialog*) {
        FNew_Project->E_New_Proj->setText("Line 2");
        Press_Enter(FNew_Project->E_New_Proj);
    });
    FFabricoreFirmWare->Btn_New->click();
    ASSERT_EQ(state.ProjectName, "Line 2");
    EXPECT_TRUE(button->isEnabled());

    // Remembered at the next start; gone at the one after.
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Line 2</projectname></lastproj>"
               "</Conf_Settings>");
    Restart();
    EXPECT_TRUE(FFabricoreFirmWare->Btn_Sheet->isEnabled());
    ASSERT_TRUE(QDir(dir.file("PROJECTS/Line 2")).removeRecursively());
    Restart();
    EXPECT_FALSE(FFabricoreFirmWare->Btn_Sheet->isEnabled());
}

// The save dialog proposes "<name> sheet <date>.pdf" in the configuration's folder with the types
// PDF and CSV; Enter saves a PDF there, or a CSV once that type is chosen; Cancel writes
// nothing.
TEST_F(ConfigurationSheetButton, SaveDialogProposesTheSheetAndEnterSaves) {
    ModalWatcher dialogs;
    Start_With_Line_1();
    QStringList filters;
    QString proposed;
    QString nameBox;
    QString folder;
    bool platformDialog = true;
    dialogs.Then([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        proposed = dialog->selectedFiles().value(0);
        folder = dialog->directory().absolutePath();
        // A platform's dialog gets the name joined to the folder with "/" when the type
        // changes, which Windows refuses; Qt's own keeps the two apart.
        platformDialog = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameBox = edit->text();
        Press_Enter(dialog->focusWidget() ? dialog->focusWidget() : dialog);
    });
    FFabricoreFirmWare->Btn_Sheet->click();
    EXPECT_EQ(filters, QStringList({state.text(563), state.text(564)}));
    EXPECT_EQ(QFileInfo(proposed), QFileInfo(Sheet("pdf")));
    EXPECT_FALSE(platformDialog);
    EXPECT_EQ(folder, QFileInfo(Sheet("pdf")).absolutePath());
    EXPECT_EQ(nameBox, QFileInfo(Sheet("pdf")).fileName());  // the name alone
    EXPECT_TRUE(Read_File(Sheet("pdf")).startsWith("%PDF-")) << Sheet("pdf").toStdString();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join("; ").toStdString();

    dialogs.Then([&nameBox](QDialog* d) {
        auto* types = d->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(types);
        types->setCurrentIndex(1);
        emit types->activated(1);
        if (auto* edit = d->findChild<QLineEdit*>("fileNameEdit")) nameBox = edit->text();
        Press_Enter(d->focusWidget() ? d->focusWidget() : d);
    });
    FFabricoreFirmWare->Btn_Sheet->click();
    EXPECT_EQ(nameBox, QFileInfo(Sheet("csv")).fileName());
    const QByteArray csv = Read_File(Sheet("csv"));
    EXPECT_TRUE(
        csv.startsWith("\xEF\xBB\xBF"
                       "Configuration,Panel,Key,Caption,Value,Stored value,Product,Written\r\n"));
    EXPECT_TRUE(csv.contains("\r\nLine 1,") && csv.contains(",Port_0_Baud,") &&
                csv.contains(",9600,3,"));

    QFile::remove(Sheet("pdf"));
    dialogs.Then([](QDialog* d) { d->reject(); });
    FFabricoreFirmWare->Btn_Sheet->click();
    EXPECT_FALSE(QFile::exists(Sheet("pdf")));
    EXPECT_TRUE(messages.shown.empty());
}

// A place that cannot take the file gives one error naming it; nothing is left there.
TEST_F(ConfigurationSheetButton, UnwritablePlaceIsReported) {
    Start_With_Line_1();
    const QString folder = dir.file("PROJECTS/Line 1/taken.pdf");
    ASSERT_TRUE(QDir().mkpath(folder));
    FFabricoreFirmWare->Choose_Sheet_File = [folder](const ProposedSheet&) { return folder; };
    FFabricoreFirmWare->Btn_Sheet->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.startsWith(state.text(578).section('%', 0, 0)));
    EXPECT_TRUE(messages.shown[0].text.contains("taken.pdf"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
