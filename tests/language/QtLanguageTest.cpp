#include <gtest/gtest.h>

#include "language/QtLanguage.h"

// A language file's name in English or in its own language, any case, names the
// language Qt translates its own texts into; English and unknown names need none.
TEST(QtLanguage, FileNameToQtsLanguage) {
    struct Case {
        const char* name;
        QString code;  // ISO code of the language, empty for none
        bool translated;
    };
    const Case cases[] = {
        {"Italian", "it", true},
        {"italiano", "it", true},  // its own name, lower case as a file
                                   // may be named
        {"Italiano", "it", true},
        {"German", "de", true},
        {"Deutsch", "de", true},
        {"Français", "fr", true},
        {"FRENCH", "fr", true},
        {"Español", "es", true},
        {"Polski", "pl", true},
        {"English", "en", false},  // Qt's own language
        {"english", "en", false},
        {"Klingon", "", false},
        {"Italian (old)", "", false},
        {"", "", false},
        {"C", "", false},  // Qt's "C" locale is no language
    };
    for (const Case& c : cases) {
        const QLocale::Language language = Qt_Language_Of(QString::fromUtf8(c.name));
        const QString code =
            language == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(language);
        EXPECT_EQ(code, c.code) << c.name;
        EXPECT_EQ(Needs_Qt_Translation(language), c.translated) << c.name;
    }
}
