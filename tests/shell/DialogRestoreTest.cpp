/*
 * Takes three dialogs through a table of cases, each pairing an action the user could take with a
 * check that its effect is still there. One loop runs the same round for each case: show, act,
 * check, minimise and restore, check again. The table copies the dialog pointers as it is built,
 * so it stands after Start().
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "logic/SoftOptionsLogic.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/USoftOptions.h"
#include "support/UserActions.h"

using DialogRestore = ShellFixture;

// Minimising a dialog and restoring it is no new showing: what the user typed or chose
// stays as it was.
TEST_F(DialogRestore, RestoringKeepsWhatTheUserDid) {
    Copy_Shipped_Languages(dir);
    Make_Project("Alpha");
    Make_Project("Beta");
    // Alpha is the open configuration, so choosing Beta can be told apart from a list that fell
    // back to the open one.
    Write_File("Fabricor.xml",
               "<Conf_Settings><lastproj><projectname>Alpha</projectname></lastproj>"
               "</Conf_Settings>");
    Start();
    messages.confirmAnswer = true;
    struct Case {
        const char* name;
        QDialog* dialog;
        std::function<void()> act;
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"a configuration chosen other than the open one", FOpenConf,
         [] { FOpenConf->ListBox1->setCurrentRow(FOpenConf->SL.indexOf("Beta")); },
         [] {
             return FOpenConf->Name_Conf == "Beta" &&
                    FOpenConf->ListBox1->currentItem()->text() == "Beta";
         }},
        {"a typed configuration name", FNew_Project,
         [] { FNew_Project->E_New_Proj->setText("Line 7"); },
         [] { return FNew_Project->E_New_Proj->text() == "Line 7"; }},
        {"a ticked option", FSoftOptions,
         [] { FSoftOptions->CB_Soft_Set_Jump_Table->setChecked(true); },
         [] { return FSoftOptions->CB_Soft_Set_Jump_Table->isChecked(); }},
        {"a chosen language", FSoftOptions,
         [] {
             // The slot is found by its label; LangClick counts from 1, so the label at index 0 is
             // LangClick(1).
             for (int k = 0; k < kLanguageSlotsPerPage; ++k) {
                 if (FSoftOptions->L_L[k]->text() == "Italian") FSoftOptions->LangClick(k + 1);
             }
         },
         [] {
             return FSoftOptions->Language_In_Use == "Italian" &&
                    FSoftOptions->L_Sel_Lang->text().endsWith("Italian");
         }},
    };
    for (const Case& c : cases) {
        c.dialog->show();
        c.act();
        // Checked before minimising too, so that an action that never took effect isn't mistaken
        // for a loss on restoring.
        ASSERT_TRUE(c.kept()) << c.name;
        ASSERT_TRUE(Minimise_And_Restore(c.dialog)) << c.name;
        EXPECT_TRUE(c.kept()) << c.name;
        // The last two cases share FSoftOptions, so the dialog is hidden to give the next case a
        // new showing.
        c.dialog->hide();
    }
}
