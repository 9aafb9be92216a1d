#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/TempAppDir.h"

// Copies the shipped language files and flags from the built program folder into the
// LANGUAGE folder of a test's program folder.
inline void Copy_Shipped_Languages(const TempAppDir& dir) {
    ASSERT_TRUE(QDir().mkpath(dir.file("LANGUAGE")));
    for (const char* name :
         {"English.lng", "Italian.lng", "DefaultFlag.bmp", "English.bmp", "Italian.bmp"}) {
        const QString from = QStringLiteral(APP_DIR "/LANGUAGE/") + name;
        ASSERT_TRUE(QFile::copy(from, dir.file(QStringLiteral("LANGUAGE/") + name)))
            << from.toStdString();
    }
}

// Copies Qt's own translations that the build ships (the folder "translations" of the
// built program folder) into the same folder of a test's program folder.
inline void Copy_Qt_Translations(const TempAppDir& dir) {
    const QDir from(QStringLiteral(APP_DIR "/translations"));
    const QStringList files = from.entryList({QStringLiteral("*.qm")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << from.path().toStdString();
    ASSERT_TRUE(QDir().mkpath(dir.file("translations")));
    for (const QString& name : files) {
        ASSERT_TRUE(QFile::copy(from.filePath(name), dir.file("translations/" + name)))
            << name.toStdString();
    }
}
