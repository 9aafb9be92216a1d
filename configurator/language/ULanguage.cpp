#include "language/ULanguage.h"

#include <QFile>
#include <QFileInfo>

#include "language/LangDefaults.h"
#include "language/LanguageFile.h"
#include "shell/UComon.h"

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
    QFile file(fileName);
    if (file.size() > kMaxLanguageFileBytes) return;
    if (!file.open(QIODevice::ReadOnly)) return;
    // Read at most one byte beyond the limit, in case the file grew since its size
    // was taken.
    const QByteArray bytes = file.read(kMaxLanguageFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxLanguageFileBytes) return;
    Apply_Language_Bytes(state.LangTexts, state.LangTextCount, bytes);
}

void Load_Language(AppState& state) {
    Load_Default_Texts(state);
    // The language name comes from the settings file; it may only name a file inside
    // the language folder.
    if (Is_Plain_Name(state.LanguageName)) {
        const QString chosen = Language_File(state, state.LanguageName);
        if (QFileInfo(chosen).isFile()) {
            Read_Language_File(state, chosen);
            return;
        }
    }
    state.LanguageName = kEnglishName;
    const QString english = Language_File(state, kEnglishName);
    if (QFileInfo(english).isFile()) Read_Language_File(state, english);
}
