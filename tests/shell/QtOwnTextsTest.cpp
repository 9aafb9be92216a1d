#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "logic/SoftOptionsLogic.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/USoftOptions.h"
#include "support/WholeTexts.h"

namespace {

// What a confirmation box showed: its question and its two buttons' captions.
struct Shown {
    QString question, yes, no;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
    *os << '"' << s.question.toStdString() << "\" [" << s.yes.toStdString() << "] ["
        << s.no.toStdString() << "]";
}

// The first entry of a line edit's context menu (Undo), without its shortcut.
QString First_Context_Entry(QLineEdit* edit) {
    const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    return menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0);
}

void Choose_Language(const QString& language) {
    for (int k = 0; k < kLanguageSlotsPerPage; ++k) {
        if (FSoftOptions->L_L[k]->isVisible() && FSoftOptions->L_L[k]->text() == language) {
            FSoftOptions->LangClick(k + 1);
            return;
        }
    }
    ADD_FAILURE() << "no slot for " << language.toStdString();
}

}  // namespace

using QtOwnTexts = ShellFixture;

// Qt's own texts (the buttons of the real confirmation box, a line edit's context menu)
// follow the language of the interface, switched in the options dialog and at start.
// English, and a language whose Qt translation is not shipped, keep Qt's English.
// Set SHELL_RENDER_DIR to keep a picture of the Italian confirmation box.
TEST_F(QtOwnTexts, StandardButtonsAndMenusFollowTheInterfaceLanguage) {
    Copy_Shipped_Languages(dir);
    Copy_Qt_Translations(dir);
    Write_File("LANGUAGE/Deutsch.lng", {});  // a language Qt knows, its file not shipped
    Set_Messages(nullptr);                   // the real message boxes
    ModalWatcher dialogs;
    std::vector<Shown> shown;
    const auto answer_yes = [&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        shown.push_back({box->text(), box->button(QMessageBox::Yes)->text(),
                         box->button(QMessageBox::No)->text()});
        if (shown.size() == 2) {
            Save_Picture_If_Asked(box, "SHELL_RENDER_DIR", "confirmation_italian");
        }
        box->button(QMessageBox::Yes)->click();
    };
    Start();
    FSoftOptions->show();
    QStringList undo;
    for (const char* language : {"Italian", "Deutsch", "English"}) {
        dialogs.Then(answer_yes);
        Choose_Language(language);
        undo << First_Context_Entry(FNew_Project->E_New_Proj);
    }
    EXPECT_EQ(shown,
              std::vector<Shown>({
                  {"Do you want to change the Language from English to Italian?", "&Yes", "&No"},
                  {"Cambiare la lingua da Italian a Deutsch?", "&S\u00EC", "&No"},
                  {"Do you want to change the Language from Deutsch to English?", "&Yes", "&No"},
              }));
    EXPECT_EQ(undo, QStringList({"Ann&ulla", "&Undo", "&Undo"}));

    // A start in Italian starts with Qt's Italian texts.
    dialogs.Then(answer_yes);
    Choose_Language("Italian");
    FSoftOptions->Btn_OK->click();
    ASSERT_TRUE(FFabricoreFirmWare->Save_Setting());
    Restart();
    ASSERT_EQ(state.LanguageName, "Italian");
    EXPECT_EQ(First_Context_Entry(FNew_Project->E_New_Proj), "Ann&ulla");
    Destroy_Windows();  // the main window takes Qt's translation with it
    EXPECT_EQ(First_Context_Entry(std::make_unique<QLineEdit>().get()), "&Undo");
}
