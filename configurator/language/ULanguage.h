#pragma once

#include <QString>

struct AppState;

// Fills the table with the 1200 built-in English texts.
void Load_Default_Texts(AppState& state);
// Replaces the slots named by the valid lines of one language file. A file that
// cannot be read, or one above 1 MiB, leaves the table as it was.
void Read_Language_File(AppState& state, const QString& fileName);
// Rebuilds the table for state.LanguageName, falling back to English.
void Load_Language(AppState& state);
