#include "language/QtLanguage.h"

#include "state/UComon.h"

namespace {

const QString kTranslationsFolder = QStringLiteral("translations");

bool Same_Name(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QLocale::Language Qt_Language_Of(const QString& languageName) {
    const QString name = languageName.trimmed();
    if (name.isEmpty()) return QLocale::AnyLanguage;
    // Every locale Qt has, so that a language's own name in any of its countries counts.
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    for (const QLocale& locale : locales) {
        const QLocale::Language language = locale.language();
        // Passed over so that a file named "C" does not select the C locale.
        if (language == QLocale::C) continue;
        if (Same_Name(QLocale::languageToString(language), name) ||
            Same_Name(locale.nativeLanguageName(), name)) {
            return language;
        }
    }
    return QLocale::AnyLanguage;
}

bool Needs_Qt_Translation(QLocale::Language language) {
    return language != QLocale::AnyLanguage && language != QLocale::C &&
           language != QLocale::English;
}

QString Qt_Translations_Dir(const QString& appDir) {
    return Join_Path(appDir, kTranslationsFolder);
}
