#pragma once

// A program folder of its own for the configurator's command line: a copy of the
// configurator (its folder is the program folder), the real SerialFlasher beside it, MASTER's
// firmware and PROJECTS/Line 1 with a serial ParGen.xml. Runs the configurator with
// arguments and no display, bounded by the clock.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include "common/HistoryFile.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

inline constexpr quint32 kFirmwareAddress = 0x4000;
inline constexpr quint32 kConfigurationAddress = 0x24000;

struct CliResult {
    int code = -1;  // -1: did not end within its limit, or crashed
    QString out;
    QString err;
};

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

struct CliFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.valid());
        ASSERT_TRUE(QFile::copy(CONFIGURATOR_PATH, dir.file("configurator")));
        ASSERT_TRUE(QFile::link(SERIAL_FLASHER_PATH, dir.file("SerialFlasher")));
        for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
            ASSERT_TRUE(QDir().mkpath(dir.file(folder)));
        }
        firmware = Random_Bytes(4 * 1024, 7);
        Write_File(dir.file("MASTER/rud52836.sim"), firmware);
        Make_Configuration(
            "Line 1", {{"Device_Type_Type", "0"}, {"Port_0_DevID", "5"}, {"Port_1_DevID", "6"}});
    }

    // PROJECTS/<name> with the dialog's values and `changes` in place.
    void Make_Configuration(const QString& name, const QList<QPair<QString, QString>>& changes) {
        ASSERT_TRUE(QDir().mkpath(dir.file("PROJECTS/" + name + "/bin")));
        ParGenValues values = ParGen_Defaults_Without_File();
        for (const auto& [key, value] : changes) values[key] = value;
        ASSERT_TRUE(
            Write_ParGen_File(dir.file("PROJECTS/" + name + "/ParGen.xml"), ParGen_Pairs(values))
                .ok());
    }

    QString Project_File(const QString& name, const QString& configuration = "Line 1") const {
        return dir.file("PROJECTS/" + configuration + "/" + name);
    }

    // The configurator's environment: no display of any kind.
    static QProcessEnvironment Headless_Environment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        return environment;
    }

    void Start(QProcess& process, const QStringList& arguments) const {
        process.setProcessEnvironment(Headless_Environment());
        process.setWorkingDirectory(dir.path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(dir.file("configurator"), arguments);
    }

    static CliResult Wait(QProcess& process, int limitMs) {
        CliResult result;
        const bool ended = process.waitForFinished(limitMs);
        if (!ended) {
            process.kill();
            process.waitForFinished(5000);
        }
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        if (ended && process.exitStatus() == QProcess::NormalExit) result.code = process.exitCode();
        return result;
    }

    CliResult Run(const QStringList& arguments, int limitMs = 60000) const {
        QProcess process;
        Start(process, arguments);
        return Wait(process, limitMs);
    }

    std::vector<HistoryRow> History(const QString& configuration = "Line 1") const {
        std::vector<HistoryRow> rows;
        const QString file = Project_File("history.csv", configuration);
        if (!QFile::exists(file)) return rows;
        EXPECT_TRUE(Read_History(file, rows).ok());
        return rows;
    }

    TempAppDir dir;
    QByteArray firmware;
};

// Lines of an output, without the empty last one.
inline QStringList Lines_Of(const QString& text) {
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
