#include "language/ULanguage.h"

#include "common/RegularFile.h"
#include "language/LangDefaults.h"
#include "language/LanguageFile.h"
#include "state/UComon.h"

namespace {

const QString kEnglishName = QStringLiteral("English");
const QString kLanguageExtension = QStringLiteral(".lng");

// Language files are a few tens of kilobytes; anything far larger is not one and is
// not read into memory.
constexpr qint64 kMaxLanguageFileBytes = 1024 * 1024;

QString Language_File(const AppState& state, const QString& name) {
    return Join_Path(state.LanguageDir, name + kLanguageExtension);
}

}  // namespace

void Load_Default_Texts(AppState& state) {
    state.LangTexts = Default_Lang_Texts();
    state.LangTextCount = kLangTextCount;
}

void Read_Language_File(AppState& state, const QString& fileName) {
    // A FIFO or device of that name is never opened; a file too large to be one is ignored.
    const RegularFileRead read = Read_Regular_File(fileName, kMaxLanguageFileBytes);
    if (read.ok()) Apply_Language_Bytes(state.LangTexts, state.LangTextCount, read.bytes);
}

void Load_Language(AppState& state) {
    Load_Default_Texts(state);
    // The language name comes from the settings file; it may only name a file inside
    // the language folder.
    if (Is_Plain_Name(state.LanguageName)) {
        const QString chosen = Language_File(state, state.LanguageName);
        if (Is_Regular_File(chosen)) {
            Read_Language_File(state, chosen);
            return;
        }
    }
    state.LanguageName = kEnglishName;
    const QString english = Language_File(state, kEnglishName);
    if (Is_Regular_File(english)) Read_Language_File(state, english);
}
