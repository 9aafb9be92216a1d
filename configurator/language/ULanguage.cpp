#include "language/ULanguage.h"

#include "shell/UComon.h"

// Placeholder until the language table is built.
void Load_Default_Texts(AppState& state) {
    state.LangTexts = QStringList(1200, QStringLiteral(" "));
    state.LangTextCount = 1200;
}

void Read_Language_File(AppState&, const QString&) {}

void Load_Language(AppState& state) { Load_Default_Texts(state); }
