#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include "LocalHttpServer.h"
#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "UrlRecorder.h"
#include "logic/VerifyConfiguration.h"
#include "logic/VersionQuery.h"
#include "settings/dialog/UParGen.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "shell/UVerify_Device.h"
#include "shell/UVerify_Result.h"
#include "support/WholeTexts.h"
#include "update/dialog/UBoot.h"

namespace {

using Rendering = ShellFixture;

// Set SHELL_RENDER_DIR to keep a picture of each window checked.
void Expect_No_Text_Cut(QWidget* window) {
    Expect_Whole_Texts(window);
    // The counter lives as long as the process and goes up even when no pictures are kept.
    // Pictures are therefore numbered across tests, window1 first, and a window's number depends
    // on which tests ran before it.
    static int count = 0;
    Save_Picture_If_Asked(window, "SHELL_RENDER_DIR", QStringLiteral("window%1").arg(++count));
}

}  // namespace

TEST_F(Rendering, WindowsShowTheirWholeTexts) {
    Start();
    Expect_No_Text_Cut(FFabricoreFirmWare);
    EXPECT_TRUE(FFabricoreFirmWare->L_Brivex->isVisible());

    state.ProjectName = "Configuration of line 1";
    state.ProjectDir = state.ProjectsDir + "/" + state.ProjectName;
    // The state was changed behind the window's back; this call brings the long project name into
    // it before the second check.
    FFabricoreFirmWare->Set_Lang();
    Expect_No_Text_Cut(FFabricoreFirmWare);

    Expect_No_Text_Cut(FNew_Project);
    Make_Project("Line 1");
    Make_Project("Line 2");
    Expect_No_Text_Cut(FOpenConf);
}

namespace {

// What a text looks like on the screen when Qt takes it as rich text where it can.
QString As_Shown(const QString& text, Qt::TextFormat format) {
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text))) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

}  // namespace

// Names, language texts and paths are shown literally: in labels, hints and message
// boxes. Every text below would be taken for rich text by a label left to guess.
TEST_F(Rendering, NamesAndTextsAreShownLiterally) {
    Start();
    for (int slot = 0; slot < state.LangTexts.size(); ++slot) {
        state.LangTexts[slot] = QStringLiteral("Press &lt;Step 1&gt; %1").arg(slot);
    }
    state.SwCodeText = "<b>ZE</b>";
    state.ProjectName = "<h1>Big line";
    state.ProjectDir = state.ProjectsDir + "/" + state.ProjectName;
    FFabricoreFirmWare->Change_Language();
    for (QWidget* window : std::initializer_list<QWidget*>{
             FFabricoreFirmWare, FAbout, FNew_Project, FOpenConf, FSoftOptions, FParGen, FBoot}) {
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label == FFabricoreFirmWare->LL_Update) continue;  // a link by design
            EXPECT_EQ(As_Shown(label->text(), label->textFormat()), label->text())
                << window->metaObject()->className() << " " << label->text().toStdString();
        }
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            // The port list's refresh button has a fixed English hint.
            if (widget->toolTip().isEmpty() || widget == static_cast<QWidget*>(FBoot->Btn_COM_List))
                continue;
            EXPECT_TRUE(
                As_Shown(widget->toolTip(), Qt::AutoText).startsWith("Press &lt;Step 1&gt;"))
                << window->metaObject()->className() << " " << widget->toolTip().toStdString();
        }
    }
    EXPECT_EQ(FFabricoreFirmWare->L_Name_Conf_L2->text(), "<h1>Big line");
    const QString folder = qEnvironmentVariable("SHELL_RENDER_DIR");
    if (!folder.isEmpty()) FFabricoreFirmWare->grab().save(folder + "/literal_texts.png");

    // The real message box, not the recording one.
    ModalWatcher dialogs;
    Set_Messages(nullptr);
    const QString text = "Cannot write /tmp/<h1>Big line/ParGen.xml: &lt;denied&gt;";
    QString shown;
    dialogs.Then([&shown](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        if (box) shown = As_Shown(box->text(), box->textFormat());
    });
    Messages().Error(FFabricoreFirmWare, text);
    Set_Messages(&messages);
    EXPECT_EQ(shown, text);
}

TEST_F(Rendering, OptionsAndAboutShowTheirWholeTextsInEnglishAndItalian) {
    Copy_Shipped_Languages(dir);
    // Seven languages in all, so that the paging buttons show; these have no flag.
    for (const QString name : {"Deutsch", "Español", "Français", "Nederlands", "Português"}) {
        Write_File("LANGUAGE/" + name + ".lng", "");
    }
    LocalHttpServer server;
    server.Answer(200, "VER. 2.002");
    for (const char* language : {"English", "Italian"}) {
        SCOPED_TRACE(language);
        // Language and update flags reach the program through its settings file, so the file has
        // to be written before Restart reads it.
        Write_File("Fabricor.xml", QByteArray("<Conf_Settings><lastlang><language>") + language +
                                       "</language></lastlang><lastinternet><enable_internet>1"
                                       "</enable_internet><enable_update>1</enable_update>"
                                       "</lastinternet></Conf_Settings>");
        Restart();
        ASSERT_EQ(state.LanguageName, language);

        // The main window with the announcement of a new version.
        FFabricoreFirmWare->HTTP1->Set_Base_Url(server.base());
        FFabricoreFirmWare->show();
        // The timer's handler is called directly instead of waiting for the timer. The answer
        // arrives through the event loop, hence the wait before the link can be checked.
        FFabricoreFirmWare->Timer_UpdateTimer();
        ASSERT_TRUE(Wait_Until([] { return FFabricoreFirmWare->LL_Update->isVisible(); }, 5000));
        Expect_No_Text_Cut(FFabricoreFirmWare);

        TFSoftOptions* d = FSoftOptions;
        d->show();
        d->Version_Query->Set_Base_Url(server.base());
        for (int page = 0; page < d->PC_Options->count(); ++page) {
            d->PC_Options->setCurrentIndex(page);
            if (d->PC_Options->currentWidget() == d->TS_Con_Options) {
                // The link on this page appears only after the server has answered; checking the
                // page sooner would miss its text.
                d->Btn_Check_Update->click();
                ASSERT_TRUE(Wait_Until([&] { return d->LL_Check_Update->isVisible(); }, 5000));
            }
            Expect_No_Text_Cut(d);
        }
        d->hide();
        Expect_No_Text_Cut(FAbout);
        FAbout->hide();
        Expect_No_Text_Cut(FRead_Device);
        FRead_Device->hide();
    }
}

namespace {

// Every window of the configurator with what it can show at once, each checked for cut
// texts in the language of the state.
void Expect_Every_Window_Whole(const AppState& state) {
    const PortList ports = {{QStringLiteral("ttyS0")}, {QStringLiteral("ttyUSB0")}};
    Expect_No_Text_Cut(FFabricoreFirmWare);
    Expect_No_Text_Cut(FNew_Project);
    FNew_Project->hide();
    Expect_No_Text_Cut(FOpenConf);
    FOpenConf->hide();
    FRead_Device->Com_Ports = [ports] { return ports; };
    Expect_No_Text_Cut(FRead_Device);
    FRead_Device->hide();
    FVerify_Device->Com_Ports = [ports] { return ports; };
    Expect_No_Text_Cut(FVerify_Device);
    FVerify_Device->hide();

    // The table of differences from a device: with its Write and Save buttons.
    VerifyOutcome outcome;
    outcome.kind = VerifyOutcome::Kind::Different;
    outcome.rows.push_back({"1. Port 0", "Port_0_Baud", "Baud rate", "9600", "19200", "3", "4"});
    outcome.findings << QStringLiteral("finding");
    FVerify_Device->FResult->Show_Outcome(QStringLiteral("intro"), outcome, true);
    Expect_No_Text_Cut(FVerify_Device->FResult);
    FVerify_Device->FResult->hide();
    // The same with a unit of a series: its column and "Write Unit"; and a device of no unit,
    // with the line that says so above the table.
    const QString unit = QStringLiteral("S1234");
    const QString named = state.text(1199).arg(state.ProjectName, unit,
                                               "Ethernet_IP = 192.168.100.200, Port_0_DevID = 250, "
                                               "Port_1_DevID = 249");
    FVerify_Device->FResult->Show_Outcome(state.text(606).arg("ttyUSB0", named), outcome, true,
                                          unit);
    Expect_No_Text_Cut(FVerify_Device->FResult);
    FVerify_Device->FResult->hide();
    FVerify_Device->FResult->Show_Outcome(
        state.text(1203).arg("Port_0_DevID = 250, Port_1_DevID = 249") + "\n" +
            state.text(606).arg("ttyUSB0", state.ProjectName),
        outcome, true);
    Expect_No_Text_Cut(FVerify_Device->FResult);
    FVerify_Device->FResult->hide();

    for (int page = 0; page < FSoftOptions->PC_Options->count(); ++page) {
        FSoftOptions->PC_Options->setCurrentIndex(page);
        Expect_No_Text_Cut(FSoftOptions);
    }
    FSoftOptions->hide();
    Expect_No_Text_Cut(FAbout);
    FAbout->hide();

    for (int deviceType : {0, 1}) {
        FParGen->show();
        FParGen->CB_Device_Type_Type->setCurrentIndex(deviceType);
        FParGen->Move_GroupBoxs();
        Expect_No_Text_Cut(FParGen);
        FParGen->hide();
    }
    FBoot->Com_Ports = [ports] { return ports; };
    for (int form : {0, 1}) {
        FBoot->Form_Type = form;
        Expect_No_Text_Cut(FBoot);
        FBoot->hide();
    }
}

}  // namespace

// No text of any window is cut, in either shipped language, with a configuration open.
TEST_F(Rendering, EveryWindowShowsItsWholeTextsInEveryLanguage) {
    Copy_Shipped_Languages(dir);
    Make_Project("Line 1");
    for (const char* language : {"English", "Italian"}) {
        SCOPED_TRACE(language);
        Write_File("Fabricor.xml", QByteArray("<Conf_Settings><lastlang><language>") + language +
                                       "</language></lastlang><lastproj><projectname>Line 1"
                                       "</projectname></lastproj></Conf_Settings>");
        Restart();
        ASSERT_EQ(state.LanguageName, language);
        ASSERT_EQ(state.ProjectName, "Line 1");
        Expect_Every_Window_Whole(state);
    }
}
