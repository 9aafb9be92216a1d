/*
 * Checks the software options dialog, first the rules behind it as plain functions and then the
 * dialog itself in a running shell. The functions for pages, check boxes, file lists and flags
 * need only numbers or a temporary folder. The dialog tests fill the LANGUAGE folder, call Start()
 * and work on FSoftOptions. The dialog reads that folder when it is shown, so a test that changes
 * files hides and shows it again. A confirmed language change reaches the other windows at once,
 * but the language name and the check boxes are stored only on OK.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "logic/SoftOptionsLogic.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/USoftOptions.h"
#include "support/Platform.h"
#include "support/TestFiles.h"
#include "support/UserActions.h"
#include "support/WholeTexts.h"

// GoogleTest finds this by the namespace of LanguagePage, so it has to stand in the global one,
// outside the unnamed namespace below. Without it a failed comparison would not print the fields
// by name.
inline void PrintTo(const LanguagePage& p, std::ostream* os) {
    *os << "{pages " << p.pages << ", prev " << p.prev << ", next " << p.next << ", first "
        << p.firstEntry << ", slots " << p.shownSlots << "}";
}

namespace {

// The slot (1 to 6) of the dialog's current page that shows `language`; 0 if none.
int Slot_Of(const TFSoftOptions* d, const QString& language) {
    // Visibility counts as well as the text, so a hidden label is never taken for a match. The
    // result starts at 1 as LangClick() expects; for the arrays L_L and I_L callers subtract 1.
    for (int k = 0; k < 6; ++k) {
        if (d->L_L[k]->isVisible() && d->L_L[k]->text() == language) return k + 1;
    }
    return 0;
}

// The smallest rectangle holding every pixel of `colour` in `image`.
QRect Area_Of_Colour(const QImage& image, const QColor& colour) {
    // Starts as a null rectangle, and uniting that with the first pixel found gives just that
    // pixel. If the colour does not occur, the result stays null.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Compares exactly, so pixels blended with the background at an edge would not count.
            if (image.pixelColor(x, y) == colour) area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Lists the names in slot order and leaves out hidden labels, so the result can be compared
// directly with the expected page.
QStringList Shown_Languages(const TFSoftOptions* d) {
    QStringList shown;
    for (QLabel* label : d->L_L) {
        if (label->isVisible()) shown << label->text();
    }
    return shown;
}

}  // namespace

TEST(LanguagePages, Table) {
    struct Case {
        int count, page;
        LanguagePage expected;
    };
    // A page holds six entries, and the fields are pages, prev, next, first entry and slots shown.
    // For 13 languages on page 3, there are 3 pages, the first entry is (3 - 1) * 6 = 12, and 13 -
    // 12 = 1 slot is filled. Exactly six languages still make one page, and the seventh starts
    // another.
    const Case cases[] = {
        {0, 1, {0, false, false, 0, 0}},  // page 1 of 0: nothing to turn to
        {1, 1, {1, false, false, 0, 1}},  {6, 1, {1, false, false, 0, 6}},
        {7, 1, {2, false, true, 0, 6}},   {7, 2, {2, true, false, 6, 1}},
        {12, 2, {2, true, false, 6, 6}},  {13, 2, {3, true, true, 6, 6}},
        {13, 3, {3, true, false, 12, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Language_Page(c.count, c.page), c.expected) << c.count << " on page " << c.page;
    }

    struct Turn {
        int page, pages;
        bool forward;
        int after;
    };
    // Turning stops at both ends: forward from 2 of 2 stays on 2, and back from 1 stays on 1. With
    // 0 pages the result is still 1, so the page number never drops below 1.
    const Turn turns[] = {
        {1, 2, true, 2},  {2, 2, true, 2}, {2, 2, false, 1},
        {1, 2, false, 1}, {1, 0, true, 1}, {1, 0, false, 1},
    };
    for (const Turn& t : turns) {
        EXPECT_EQ(Turn_Page(t.page, t.pages, t.forward), t.after)
            << t.page << "/" << t.pages << (t.forward ? " next" : " previous");
    }
}

TEST(ConnectionOptions, EnablingRule) {
    struct Case {
        bool internet, update;
        ConnectionEnabling expected;
    };
    // The expected pair tells whether the update box can be used and whether checking for updates
    // is allowed. The first follows internet alone, the second needs both.
    const Case cases[] = {
        {false, false, {false, false}},
        {false, true, {false, false}},  // a disabled box keeps its check but allows nothing
        {true, false, {true, false}},
        {true, true, {true, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Update_CheckBox_Rule(c.internet, c.update), c.expected)
            << c.internet << " " << c.update;
    }
}

TEST(LanguageFileList, OnlyPlainWritableFilesSortedIgnoringCase) {
    TempAppDir dir;
    // Each name tests one rule, such as the ending in notes.txt. By character codes the small i of
    // italian.lng would sort behind Link.lng and Upper.LNG; ignoring case puts it before them, as
    // the Windows list shows.
    for (const char* name :
         {"italian.lng", "English.lng", "Deutsch.lng", "readonly.lng", "notes.txt", "Upper.LNG"}) {
        Write_File(dir.file(name), {});
    }
    // Leaves out all write permissions, which is what takes a file off the list.
    ASSERT_TRUE(QFile::setPermissions(dir.file("readonly.lng"),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Matches the pattern by name and must still be left out, because it is a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Folder.lng"));
    ASSERT_TRUE(QFile::link(dir.file("English.lng"), dir.file("Link.lng")));
    // Windows matches "*.lng" in any capitals, and a link made there is a shortcut: a plain
    // file.
    EXPECT_EQ(Create_Lang_List(dir.path()),
              On_Windows() ? QStringList({"Deutsch.lng", "English.lng", "italian.lng", "Link.lng",
                                          "Upper.LNG"})
                           : QStringList({"Deutsch.lng", "English.lng", "italian.lng"}));
    // A folder that does not exist gives an empty list and no error.
    EXPECT_EQ(Create_Lang_List(dir.file("missing")), QStringList());
    EXPECT_EQ(Language_Of_File("Italian.lng"), "Italian");
}

TEST(LanguageFlags, OwnPictureElseDefaultElseNone) {
    TempAppDir dir;
    // The colours tell the sources apart: green is the language's own picture, blue the default
    // one.
    QImage own(kFlagPixels, kFlagPixels, QImage::Format_RGB32);
    own.fill(Qt::green);
    ASSERT_TRUE(own.save(dir.file("Italian.bmp"), "BMP"));
    QImage large(96, 64, QImage::Format_RGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(large.save(dir.file("DefaultFlag.bmp"), "BMP"));
    // Has the right name but no image data, so loading has to fail and the default must step in.
    Write_File(dir.file("Broken.bmp"), "not a picture");

    EXPECT_EQ(Load_Flag(dir.path(), "Italian").pixelColor(10, 10), QColor(Qt::green));
    const QImage fallback = Load_Flag(dir.path(), "Deutsch");
    EXPECT_EQ(fallback.pixelColor(10, 10), QColor(Qt::blue));
    // The default is 96 x 64 and does not fit, so it has to come back scaled down.
    EXPECT_LE(fallback.width(), kFlagPixels);
    EXPECT_LE(fallback.height(), kFlagPixels);
    // A picture that cannot be read counts as missing.
    EXPECT_EQ(Load_Flag(dir.path(), "Broken").pixelColor(10, 10), QColor(Qt::blue));
    ASSERT_TRUE(QFile::remove(dir.file("DefaultFlag.bmp")));
    // With neither an own picture nor a default the result is a null image, and the caller must be
    // ready for that.
    EXPECT_TRUE(Load_Flag(dir.path(), "Broken").isNull());
}

using OptionsDialog = ShellFixture;

TEST_F(OptionsDialog, LanguagePagesFromTheFilesPresent) {
    ASSERT_TRUE(QDir().mkpath(dir.file("LANGUAGE")));
    const QStringList seven = {"A", "B", "C", "D", "E", "F", "G"};
    // Empty files are enough, since the list goes by the file names.
    for (const QString& name : seven) Write_File("LANGUAGE/" + name + ".lng", {});
    Start();
    TFSoftOptions* d = FSoftOptions;
    d->show();
    EXPECT_EQ(d->PC_Options->currentWidget(), d->TS_Language);
    EXPECT_EQ(Shown_Languages(d), seven.mid(0, 6));
    EXPECT_EQ(d->L_Page_Lang->text(), "Page 1 / 2");
    // The name comes from the state and not from the list, so English is shown although there is
    // no such file here.
    EXPECT_EQ(d->L_Sel_Lang->text(), "Selected Language : English");
    EXPECT_FALSE(d->Btn_Prev->isVisible());
    EXPECT_TRUE(d->Btn_Next->isVisible());

    // Seven files fill six slots on page 1 and leave one for page 2, so this page has a way back
    // and none forward.
    d->Btn_Next->click();
    EXPECT_EQ(Shown_Languages(d), QStringList({"G"}));
    EXPECT_EQ(d->L_Page_Lang->text(), "Page 2 / 2");
    EXPECT_TRUE(d->Btn_Prev->isVisible());
    EXPECT_FALSE(d->Btn_Next->isVisible());
    d->Btn_Prev->click();
    EXPECT_EQ(d->Show_Page, 1);

    // Six files, one of them read-only and so not offered, and a seventh that is a folder.
    ASSERT_TRUE(QFile::remove(dir.file("LANGUAGE/G.lng")));
    ASSERT_TRUE(QDir(dir.file("LANGUAGE")).mkdir("Folder.lng"));
    ASSERT_TRUE(QFile::setPermissions(dir.file("LANGUAGE/F.lng"), QFile::ReadOwner));
    // The open dialog does not follow changes in the folder; showing it again makes it read the
    // files anew and start on page 1.
    d->hide();
    d->show();
    EXPECT_EQ(Shown_Languages(d), seven.mid(0, 5));
    EXPECT_EQ(d->L_Page_Lang->text(), "Page 1 / 1");
    ASSERT_TRUE(
        QFile::setPermissions(dir.file("LANGUAGE/F.lng"), QFile::ReadOwner | QFile::WriteOwner));
    d->hide();
    d->show();
    EXPECT_EQ(Shown_Languages(d), seven.mid(0, 6));
    EXPECT_FALSE(d->Btn_Prev->isVisible());
    EXPECT_FALSE(d->Btn_Next->isVisible());

    // No language files at all.
    ASSERT_TRUE(QDir(dir.file("LANGUAGE")).removeRecursively());
    d->hide();
    d->show();
    EXPECT_EQ(Shown_Languages(d), QStringList());
    EXPECT_EQ(d->L_Page_Lang->text(), "Page 1 / 0");
    // Calls the handler without the button, to prove that the page number itself is kept in range
    // when there are 0 pages.
    d->Btn_NextClick(true);
    EXPECT_EQ(d->Show_Page, 1);
    for (QLabel* flag : d->I_L) EXPECT_FALSE(flag->isVisible());
    d->LangClick(1);  // an empty slot chooses nothing
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(OptionsDialog, FlagsShowTheLanguagesOwnPictureOrTheDefault) {
    Copy_Shipped_Languages(dir);
    // The shipped set brings no picture for Deutsch, so this language has to fall back on the
    // default flag while Italian has its own.
    Write_File("LANGUAGE/Deutsch.lng", {});
    Start();
    TFSoftOptions* d = FSoftOptions;
    d->show();
    ASSERT_EQ(Shown_Languages(d), QStringList({"Deutsch", "English", "Italian"}));
    // All three flags fill their 48 x 48 place exactly, so the comparisons below work on unscaled
    // pictures.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(d->I_L[k]->isVisible()) << k;
        EXPECT_EQ(d->I_L[k]->pixmap().size(), QSize(kFlagPixels, kFlagPixels));
    }
    const QImage defaultFlag(dir.file("LANGUAGE/DefaultFlag.bmp"));
    // A pixmap may turn into an image of another pixel format, and QImage treats different formats
    // as unequal, so the format is matched first.
    EXPECT_EQ(d->I_L[0]->pixmap().toImage().convertToFormat(defaultFlag.format()), defaultFlag);
    EXPECT_NE(d->I_L[2]->pixmap().toImage().convertToFormat(defaultFlag.format()), defaultFlag);

    ASSERT_TRUE(QFile::remove(dir.file("LANGUAGE/DefaultFlag.bmp")));
    d->hide();
    d->show();
    // Deutsch loses its flag along with the default, whereas Italian below is not affected, having
    // a picture of its own.
    EXPECT_FALSE(d->I_L[0]->isVisible());  // no picture: only the name
    EXPECT_TRUE(d->L_L[0]->isVisible());
    EXPECT_TRUE(d->I_L[2]->isVisible());
}

// A flag larger than its 48 x 48 place is scaled down to fit, keeping its proportions; a
// smaller one is shown at its own size, centred in the place, never blown up.
TEST_F(OptionsDialog, FlagsAreScaledDownButNeverUp) {
    struct Case {
        const char* language;
        QSize picture;
        QColor colour;
        QSize shown;
    };
    // The scale is 48 divided by the longer side, used only when that side exceeds 48. So 96 x 64
    // is halved to 48 x 32, 64 x 20 times 0.75 gives 48 x 15, and 40 x 60 times 0.8 gives 32 x 48.
    // The first two fit already and stay as they are.
    const Case cases[] = {
        {"A", {16, 11}, Qt::red, {16, 11}},  {"B", {48, 48}, Qt::green, {48, 48}},
        {"C", {96, 64}, Qt::blue, {48, 32}}, {"D", {64, 20}, Qt::magenta, {48, 15}},
        {"E", {40, 60}, Qt::cyan, {32, 48}},
    };
    ASSERT_TRUE(QDir().mkpath(dir.file("LANGUAGE")));
    for (const Case& c : cases) {
        Write_File(QStringLiteral("LANGUAGE/%1.lng").arg(c.language), {});
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(c.colour);
        // No format is named, so Qt takes it from the .bmp ending. The pictures must be there
        // before the dialog is shown.
        ASSERT_TRUE(picture.save(dir.file(QStringLiteral("LANGUAGE/%1.bmp").arg(c.language))));
    }
    Start();
    TFSoftOptions* d = FSoftOptions;
    d->show();
    Save_Picture_If_Asked(d, "SHELL_RENDER_DIR", "options_flag_sizes");
    for (const Case& c : cases) {
        // Searched by name, so the test does not rely on the order in which the languages are
        // listed.
        const int slot = Slot_Of(d, c.language);
        ASSERT_NE(slot, 0) << c.language;
        QLabel* flag = d->I_L[slot - 1];
        EXPECT_EQ(flag->pixmap().size(), c.shown) << c.language;
        // On the screen: the picture whole, in the middle of the flag's place (within a
        // pixel), the page's background around a smaller one.
        const QImage onScreen = flag->grab().toImage();
        // The label keeps its full place whatever the size of the picture, otherwise the centre
        // computed below would mean nothing.
        ASSERT_EQ(onScreen.size(), QSize(kFlagPixels, kFlagPixels));
        const QRect painted = Area_Of_Colour(onScreen, c.colour);
        EXPECT_EQ(painted.size(), c.shown) << c.language;
        const QPoint offCentre = painted.center() - QRect(0, 0, kFlagPixels, kFlagPixels).center();
        // A height of 11 leaves 37 rows over, which do not split evenly, and center() rounds to
        // whole pixels too. One pixel in each direction adds up to the 2 allowed here.
        EXPECT_LE(offCentre.manhattanLength(), 2) << c.language;
    }
}

TEST_F(OptionsDialog, SwitchingToItalianRetitlesEveryWindowCancelKeepsTheFormerLanguage) {
    Copy_Shipped_Languages(dir);
    ModalWatcher dialogs;
    Start();
    FFabricoreFirmWare->show();
    FParGen->show();
    // Taken before any change and printed only on failure, to show whether the panel title has
    // changed at all.
    const QString englishPanel = FParGen->CP_Port0->caption();

    // Answer No: nothing changes.
    messages.confirmAnswer = false;
    // The action leaves the dialog open, so the watcher cancels it afterwards and the click below
    // returns.
    dialogs.Then([](QDialog*) { FSoftOptions->LangClick(Slot_Of(FSoftOptions, "Italian")); });
    FFabricoreFirmWare->Btn_Opz->click();
    EXPECT_EQ(messages.texts(),
              QStringList({"Do you want to change the Language from English to Italian?"}));
    EXPECT_EQ(FFabricoreFirmWare->L_Begin->text(), "Begin");
    EXPECT_EQ(state.text(0), "Begin");

    // Yes: every window shows Italian at once, while the dialog is still open.
    messages.confirmAnswer = true;
    QStringList seenInDialog;
    // The texts are gathered inside the action, because they must be seen while the dialog is
    // still open; the comparison has to wait until the click returns.
    dialogs.Then([&](QDialog* d) {
        // Goes through a real click on the flag, where the other steps call LangClick() directly.
        // The slot counts from 1 and the array from 0.
        Click(FSoftOptions->I_L[Slot_Of(FSoftOptions, "Italian") - 1]);
        seenInDialog << FFabricoreFirmWare->L_Begin->text() << FFabricoreFirmWare->L_Step[0]->text()
                     << FFabricoreFirmWare->Btn_New->text() << FParGen->CP_Port0->caption()
                     << FNew_Project->windowTitle() << FSoftOptions->windowTitle()
                     << FSoftOptions->L_Sel_Lang->text() << FSoftOptions->L_Page_Lang->text()
                     << FSoftOptions->PC_Options->tabText(0);
        d->reject();  // Cancel
    });
    FFabricoreFirmWare->Btn_Opz->click();
    EXPECT_EQ(seenInDialog,
              QStringList({"Inizio", "Passo 1", "Nuova configurazione", "2. Porta 0 (RS485)",
                           "Crea nuova configurazione", "Opzioni software",
                           "Lingua selezionata : Italian", "Pagina 1 / 1", "Lingua"}))
        << englishPanel.toStdString();
    // Cancel keeps the interface but not the language name, and writes nothing.
    EXPECT_EQ(FFabricoreFirmWare->L_Begin->text(), "Inizio");
    EXPECT_EQ(state.LanguageName, "English");
    EXPECT_FALSE(QFile::exists(dir.file("Fabricor.xml")));
    // Closing writes the settings with the unchanged name English, so the next start shows English
    // again although the last run ended in Italian.
    FFabricoreFirmWare->close();
    Restart();
    EXPECT_EQ(state.LanguageName, "English");
    EXPECT_EQ(FFabricoreFirmWare->L_Begin->text(), "Begin");

    // OK stores the language and the connection options, and applies the timer rule.
    dialogs.Then([](QDialog*) {
        // The question is still answered with Yes, as set above. After the restart the shell runs
        // in English, so this is a real change once more.
        FSoftOptions->LangClick(Slot_Of(FSoftOptions, "Italian"));
        FSoftOptions->CB_En_Con->setChecked(true);
        FSoftOptions->CB_Update->setChecked(true);
        // Closes the dialog as accepted within the action, which leaves the watcher nothing to
        // cancel.
        FSoftOptions->Btn_OK->click();
    });
    FFabricoreFirmWare->Btn_Opz->click();
    EXPECT_EQ(state.LanguageName, "Italian");
    EXPECT_TRUE(FFabricoreFirmWare->Timer_Update->isActive());
    // The file is checked before the main window closes: OK has to save at once, and the restart
    // below relies on that.
    EXPECT_TRUE(Read_File(dir.file("Fabricor.xml")).contains("<language>Italian</language>"));
    Restart();
    EXPECT_EQ(state.LanguageName, "Italian");
    EXPECT_EQ(FFabricoreFirmWare->L_Step[0]->text(), "Passo 1");
    EXPECT_TRUE(FFabricoreFirmWare->Timer_Update->isActive());
}

TEST_F(OptionsDialog, CheckBoxesFollowTheRuleAndOkStoresThem) {
    Start();
    // Set after Start() and before show(), because the dialog takes its check marks from the state
    // when it is shown.
    state.EnableInternet = true;
    state.EnableUpdate = true;
    state.JumpFieldTables = true;
    state.DoubleClickAutoSize = false;
    TFSoftOptions* d = FSoftOptions;
    d->show();
    EXPECT_TRUE(d->CB_Update->isEnabled());
    EXPECT_TRUE(d->Btn_Check_Update->isEnabled());

    // Internet goes off while update stays checked, which is the case where the box is disabled
    // but keeps its mark.
    d->CB_En_Con->click();
    EXPECT_FALSE(d->CB_Update->isEnabled());
    EXPECT_TRUE(d->CB_Update->isChecked());  // keeps its check while disabled
    EXPECT_FALSE(d->Btn_Check_Update->isEnabled());
    d->CB_En_Con->click();
    EXPECT_TRUE(d->Btn_Check_Update->isEnabled());
    d->CB_Update->click();
    EXPECT_TRUE(d->CB_Update->isEnabled());
    EXPECT_FALSE(d->Btn_Check_Update->isEnabled());
    // Update is checked again before internet goes off, since a disabled box would ignore the
    // click. That leaves internet off and update on for OK to store.
    d->CB_Update->click();
    d->CB_En_Con->click();
    d->CB_Soft_Set_Jump_Table->click();
    d->CB_DoubleClick_Auto_Size->click();

    d->Btn_OK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(state.EnableInternet);
    EXPECT_TRUE(state.EnableUpdate);  // stored from the disabled box
    EXPECT_FALSE(state.JumpFieldTables);
    EXPECT_TRUE(state.DoubleClickAutoSize);
    EXPECT_EQ(state.LanguageName, "English");

    // Cancel applies nothing.
    d->show();
    // The click clears the box, so the state would turn false if Cancel stored anything.
    d->CB_DoubleClick_Auto_Size->click();
    d->Btn_Cancel->click();
    EXPECT_TRUE(state.DoubleClickAutoSize);
}
