#pragma once

#include <QString>
#include <QStringList>

class OpResult;
struct RegularFileRead;

// The configurator's state for the whole run. Texts start empty, flags false,
// numbers 0; the main window fills it at start.
struct AppState {
    QString ProjectName;  // name of the open configuration; empty when none
    QString ProjectDir;   // ProjectsDir/ProjectName; empty exactly when none is open
    QString ProjectsDir;  // AppDir/PROJECTS
    QString AppDir;       // folder of the executable, no trailing separator
    QString MasterDir;    // AppDir/MASTER
    QString LanguageDir;  // AppDir/LANGUAGE
    QString TitleText;
    QString SwCodeText;
    QString SwDescText;
    QString LastIpAddress;
    QString LastComPort;  // the port last used for an update or a read, as SerialFlasher got it
    int UpdateOptionIndex = 0;  // 0 firmware and configuration, 1 firmware, 2 configuration
    bool ReadBack = false;
    bool BackupBeforeOverwrite = true;  // the update keeps what a unit held before it is written
    QString LanguageName;
    bool EnableInternet = false;
    bool EnableUpdate = false;
    bool JumpFieldTables = false;
    bool DoubleClickAutoSize = false;
    QString ParGenFile;  // ProjectDir/ParGen.xml

    // The language table: LangTextCount texts addressed by slot number.
    QStringList LangTexts;
    int LangTextCount = 0;

    // Text of a slot; an empty text for a slot the table does not hold.
    QString text(int slot) const { return LangTexts.value(slot); }
};

// The one AppState of the running configurator. Logic takes an AppState& instead
// of reaching for this, so tests can give it their own.
AppState& App();

// Joins a folder and a name with the platform's separator.
QString Join_Path(const QString& folder, const QString& name);

// True when `name`, joined to a folder, can only mean one entry directly inside it and
// the settings file can hold it as it is: not empty, not "." or "..", without "/", "\\",
// ":" (a drive or a stream on Windows), a control character, an unpaired surrogate,
// U+FFFE or U+FFFF, not unportable or invisible (Is_Unportable_Name), short enough for its
// sheet's file name (Sheet_Name_Fits), and not refused by the platform (on Windows a name
// ending in a dot, which Windows would strip). Names read from the settings file or typed
// by the user go through this before they are joined to a folder.
bool Is_Plain_Name(const QString& name);

// The characters of Is_Plain_Name that the settings file cannot hold: control characters,
// unpaired surrogates, U+FFFE and U+FFFF. True when `text` has none.
bool Is_Storable_Name_Text(const QString& text);

// The message of the failed `result` in the state's language: its slot's text filled
// with its arguments, or its text when it has no slot.
QString Result_Text(const AppState& state, const OpResult& result);
// The same with the language table `texts` (slot 0 first); also fills the arguments that
// are slots' texts (the reason a file could not be written).
QString Result_Text(const QStringList& texts, const OpResult& result);

// Why a file could not be read, in the state's language (with the system's detail, if
// any); empty when it was read.
QString Read_Problem_Text(const AppState& state, const RegularFileRead& read, qint64 maxBytes);
