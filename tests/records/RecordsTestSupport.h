#pragma once

// Shared by the records tests: configurations as the settings dialog writes them, and
// the interface languages.

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "language/LangDefaults.h"
#include "language/LanguageFile.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"

// The English texts, or the shipped Italian file applied over them.
inline QStringList Interface_Texts(bool italian) {
    QStringList texts = Default_Lang_Texts();
    if (italian) {
        QFile file(QStringLiteral(APP_DIR "/LANGUAGE/Italian.lng"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        Apply_Language_Bytes(texts, kLangTextCount, file.readAll());
    }
    return texts;
}

// Values as the dialog writes them for the given device type: lists within their
// entries (sometimes with no choice), flags 0 or 1, edit texts mostly numbers in
// range and sometimes what a user may type and the dialog keeps as typed: hexadecimal,
// blanks, leading zeros, a comma, a quote, an accent.
class ConfigurationGenerator {
  public:
    explicit ConfigurationGenerator(quint32 seed) : random_(seed) {}

    ParGenValues Next(int deviceType) {
        ParGenValues values;
        for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
            values.insert(info.key, Text_For(info));
        }
        values.insert(pargen_keys::Device_Type_Type, QString::number(deviceType));
        return values;
    }

  private:
    QString Range(int low, int high) {
        return QString::number(low + int(random_.bounded(high - low + 1)));
    }

    QString Text_For(const ParGenKeyInfo& info) {
        const QString& key = info.key;
        switch (info.kind) {
            case ParGenKind::Flag:
                return Range(0, 1);
            case ParGenKind::ListIndex:
                if (random_.bounded(8) == 0) return QStringLiteral("-1");
                if (key.endsWith(QLatin1String("Baud"))) return Range(0, 7);
                if (key.endsWith(QLatin1String("Par"))) return Range(0, 2);
                return Range(0, 1);
            case ParGenKind::Text:
                break;
        }
        if (random_.bounded(6) == 0) {
            static const char* const kTyped[] = {"0x1F", "$2A", " 12", "010", "1,5",
                                                 "7\"",  "é",   "",    "-3"};
            return QString::fromUtf8(kTyped[random_.bounded(int(std::size(kTyped)))]);
        }
        if (key.endsWith(QLatin1String("DevID"))) return Range(1, 250);
        if (key.startsWith(QLatin1String("Opt_Off"))) return Range(0, 61535);
        return Range(0, 255);
    }

    QRandomGenerator random_;
};

inline void Write_Values(const QString& path, const ParGenValues& values) {
    ASSERT_TRUE(Write_ParGen_File(path, ParGen_Pairs(values)).ok());
}
