#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What the software options dialog shows, apart from its widgets: the languages on
// offer, their pages and flags, and the enabling rule of the connection options.

// Language slots on one page of the dialog.
constexpr int kLanguageSlotsPerPage = 6;
// Size of a language's flag picture, in pixels.
constexpr int kFlagPixels = 48;

// The language files offered in `languageDir`, sorted alphabetically ignoring case.
QStringList Create_Lang_List(const QString& languageDir);

// The language a listed file stands for: its name without the last four characters.
QString Language_Of_File(const QString& fileName);

// One page of the language list.
struct LanguagePage {
    int pages = 0;       // page count for the whole list
    bool prev = false;   // Btn_Prev shown
    bool next = false;   // Btn_Next shown
    int firstEntry = 0;  // list entry shown in slot 1
    int shownSlots = 0;  // slots shown, from slot 1

    bool operator==(const LanguagePage&) const = default;
};

// Page `numPage` (from 1) of a list of `count` languages.
LanguagePage Language_Page(int count, int numPage);

// The page shown after Btn_Next (`forward`) or Btn_Prev on page `showPage` of `pages`;
// the same page where there is none to go to.
int Turn_Page(int showPage, int pages, bool forward);

// The flag of `language`: its own picture, else DefaultFlag.bmp; one larger than
// kFlagPixels square is scaled down to fit (keeping its proportions), a smaller one keeps
// its size. A null image when neither can be read.
QImage Load_Flag(const QString& languageDir, const QString& language);

// Which connection options can be used, from the two check boxes' states.
struct ConnectionEnabling {
    bool update = false;       // CB_Update enabled
    bool checkButton = false;  // Btn_Check_Update enabled

    bool operator==(const ConnectionEnabling&) const = default;
};

ConnectionEnabling Update_CheckBox_Rule(bool internetChecked, bool updateChecked);
