#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include "logic/LanguageFiles.h"

namespace {

const QString kLanguagePattern = QStringLiteral("*.lng");

// Hidden, system, archive, normal, sparse and not content indexed: a file with any
// other attribute (folder, read-only, temporary, compressed, encrypted, offline,
// reparse point) is not offered.
constexpr DWORD kOfferedAttributes = 0x22A6;

}  // namespace

QStringList Offered_Language_Files(const QString& languageDir) {
    QStringList names;
    const QFileInfoList entries =
        QDir(languageDir)
            .entryInfoList({kLanguagePattern},
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const std::wstring path = QDir::toNativeSeparators(entry.absoluteFilePath()).toStdWString();
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        if ((attributes & ~kOfferedAttributes) != 0) continue;
        names.append(entry.fileName());
    }
    return names;
}
