#pragma once

#include <QLocale>
#include <QString>

// Qt's own texts (the standard buttons of message boxes, the edit boxes' context menus)
// come from Qt's translation files, qtbase_<code>.qm, shipped in the folder
// "translations" of the program folder for the languages the program ships.

// The language a language file's name stands for, as Qt knows it: its English name
// ("Italian", "German") or its own ("Italiano", "Deutsch"), in any case.
// QLocale::AnyLanguage when Qt knows no language by that name.
QLocale::Language Qt_Language_Of(const QString& languageName);

// Whether Qt's texts in `language` come from a translation file: not for English, Qt's
// own language, nor for a language Qt does not know.
bool Needs_Qt_Translation(QLocale::Language language);

// The folder of Qt's translation files in the program folder `appDir`.
QString Qt_Translations_Dir(const QString& appDir);
