#pragma once

// Shared by the production tests: a configuration folder with its parameter file, and the
// messages of failures in English.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTimeZone>

#include "common/OpResult.h"
#include "language/LangDefaults.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"

// The failure's message as the English interface shows it.
inline std::string Message(const OpResult& result) {
    static const QStringList texts = Default_Lang_Texts();
    return Result_Text(texts, result).toStdString();
}

// Values that pass every check of Set Communication, for the given device type.
inline ParGenValues Valid_Base(bool ethernet) {
    ParGenValues values = ParGen_Defaults_Without_File();
    values[pargen_keys::Device_Type_Type] = ethernet ? "1" : "0";
    values[pargen_keys::Port_0_DevID] = "1";
    values[pargen_keys::Port_1_DevID] = "2";
    values[pargen_keys::Ethernet_IP1] = "192";
    values[pargen_keys::Ethernet_IP2] = "168";
    values[pargen_keys::Ethernet_IP3] = "0";
    values[pargen_keys::Ethernet_IP4] = "10";
    return values;
}

// A configuration folder PROJECTS/Line in a fresh program folder.
struct ProjectFolder {
    TempAppDir dir;
    QString project;

    ProjectFolder() : project(dir.file("PROJECTS/Line")) {
        EXPECT_TRUE(QDir().mkpath(project + "/bin"));
    }
    QString file(const QString& name) const { return Join_Path(project, name); }
    void Write_ParGen(const ParGenValues& values) const {
        ASSERT_TRUE(Write_ParGen_File(file("ParGen.xml"), ParGen_Pairs(values)).ok());
    }
};

// Every file below `folder` with the SHA-256 of its bytes, so that a test sees any change.
inline QMap<QString, QByteArray> Hashes_Below(const QString& folder,
                                              const QStringList& leaveOut = {}) {
    QMap<QString, QByteArray> hashes;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (std::any_of(leaveOut.begin(), leaveOut.end(),
                        [&](const QString& prefix) { return relative.startsWith(prefix); })) {
            continue;
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        hashes.insert(relative,
                      QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return hashes;
}
