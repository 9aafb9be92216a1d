/*
 * Lists the folder by name pattern, then drops entries by file type and permission bits.
 */
#include <QDir>
#include <QFileInfo>

#include "logic/LanguageFiles.h"

namespace {

const QString kLanguagePattern = QStringLiteral("*.lng");

constexpr QFileDevice::Permissions kAnyWrite =
    QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;

}  // namespace

QStringList Offered_Language_Files(const QString& languageDir) {
    QStringList names;
    // Without QDir::Hidden, names that start with a dot are left out; the case-sensitive match
    // leaves out "X.LNG".
    const QFileInfoList entries = QDir(languageDir)
                                      .entryInfoList({kLanguagePattern},
                                                     QDir::AllEntries | QDir::System |
                                                         QDir::NoDotAndDotDot | QDir::CaseSensitive,
                                                     QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // isFile() follows links, so a link to a file has to be refused separately.
        if (entry.isSymLink() || !entry.isFile()) continue;
        // One write bit of any class is enough: mode 0644 passes, 0444 does not.
        if (!(entry.permissions() & kAnyWrite)) continue;
        names.append(entry.fileName());
    }
    return names;
}
