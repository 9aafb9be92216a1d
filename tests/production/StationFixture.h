/*
 * Gives each test a temporary program folder and an AppState whose paths point into it. SetUp must
 * run first, since the helpers build on the paths it stores in `state`. A test then puts one of
 * the flashers in place, starts a slot and runs the event loop through Wait_Until, while a
 * SlotWatch collects the slot's signals for the later checks.
 */
#pragma once

// A program folder with a configuration for the station's tests: MASTER's firmware,
// PROJECTS/Line 1 with a serial ParGen.xml, SerialFlasher beside them (the real one, a
// stand-in script, or none), the English table; helpers that wait for slots by the clock.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

#include "common/HistoryFile.h"
#include "image/ImageDecoder.h"
#include "language/LangDefaults.h"
#include "production/StationRun.h"
#include "settings/ParGenFields.h"
#include "settings/ParGenFile.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

// Where the tests read the firmware back from the simulator's program memory.
inline constexpr quint32 kFirmwareAddress = 0x4000;
// Where a unit's configuration lies in program memory. A test fills 128 bytes here before the run
// and expects them at the start of the backup.
inline constexpr quint32 kConfigurationAddress = 0x24000;

struct StationFixture : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(dir.valid());
        state.AppDir = dir.path();
        state.MasterDir = dir.file("MASTER");
        state.ProjectsDir = dir.file("PROJECTS");
        state.ProjectName = "Line 1";
        state.ProjectDir = dir.file("PROJECTS/Line 1");
        state.ParGenFile = dir.file("PROJECTS/Line 1/ParGen.xml");
        state.LangTexts = Default_Lang_Texts();
        state.LangTextCount = kLangTextCount;
        ASSERT_TRUE(QDir().mkpath(state.MasterDir));
        ASSERT_TRUE(QDir().mkpath(state.ProjectDir));
        firmware = Random_Bytes(firmwareBytes, 7);
        Write_File(dir.file("MASTER/rud52836.sim"), firmware);
        Write_Configuration(
            {{"Device_Type_Type", "0"}, {"Port_0_DevID", "5"}, {"Port_1_DevID", "6"}});
    }

    // The configuration's ParGen.xml: the dialog's values with `changes` in place.
    void Write_Configuration(const QList<QPair<QString, QString>>& changes) {
        // Each call starts again from the defaults, so changes do not add up: a second call drops
        // the device IDs 5 and 6 that SetUp wrote.
        ParGenValues values = ParGen_Defaults_Without_File();
        for (const auto& [key, value] : changes) values[key] = value;
        ASSERT_TRUE(Write_ParGen_File(state.ParGenFile, ParGen_Pairs(values)).ok());
    }

    void Use_Real_Flasher() {
        // The link cannot be made where a SerialFlasher already stands, so a test uses this or the
        // script, not both.
        ASSERT_TRUE(QFile::link(SERIAL_FLASHER_PATH, dir.file("SerialFlasher")));
    }
    // A stand-in SerialFlasher: a shell script; its arguments go to args.txt.
    void Use_Script_Flasher(const QByteArray& body) {
        // The arguments are written one to a line before `body` runs, so a `shift` in the body
        // does not alter them, and each start replaces those of the last.
        const QString path = Write_File(
            dir.file("SerialFlasher"),
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" + body);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    }

    QString Project_File(const QString& name) const {
        return QDir(state.ProjectDir).filePath(name);
    }
    std::vector<HistoryRow> History() const {
        std::vector<HistoryRow> rows;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        const OpResult read = Read_History(Project_File("history.csv"), rows);
        EXPECT_TRUE(read.ok()) << Result_Text(state, read).toStdString();
        return rows;
    }

    // Runs the event loop until `done` holds or `limitMs` have passed.
    static bool Wait_Until(const std::function<bool()>& done, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            // The limit is checked only after `done` has failed, so a condition met in the last
            // round still counts.
            if (clock.elapsed() > limitMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents returns at once when nothing is pending; the pause keeps the loop from
            // using a whole core.
            QThread::msleep(2);
        }
        return true;
    }

    // SetUp reads this once. A test that changes it later must also make `firmware` anew and write
    // the file again.
    int firmwareBytes = 4 * 1024;  // small, so a whole run stays quick
    QByteArray firmware;
    TempAppDir dir;
    AppState state;
};

// What a slot reported, collected from its signals.
struct SlotWatch {
    // Connect before Start, or the first phases are missed.
    explicit SlotWatch(StationSlot& slot) {
        connections = {
            QObject::connect(&slot, &StationSlot::Phase_Changed,
                             [this](SlotPhase phase) { phases.push_back(phase); }),
            QObject::connect(&slot, &StationSlot::Progress,
                             [this](int percent) { progress.push_back(percent); }),
            QObject::connect(&slot, &StationSlot::Unit_Taken,
                             [this](int index, const QString& label) {
                                 units.push_back(index);
                                 labels << label;
                             }),
            QObject::connect(&slot, &StationSlot::Finished,
                             [this](const SlotResult& result) { results.push_back(result); }),
        };
    }
    // The slot may outlive its watch, as when a test runs it again; the lambdas would then write
    // into destroyed vectors.
    ~SlotWatch() {
        for (const QMetaObject::Connection& connection : connections) {
            QObject::disconnect(connection);
        }
    }
    // The lambdas hold `this`, so a copy would receive nothing.
    SlotWatch(const SlotWatch&) = delete;
    SlotWatch& operator=(const SlotWatch&) = delete;
    std::vector<QMetaObject::Connection> connections;
    bool Has(SlotPhase phase) const {
        return std::find(phases.begin(), phases.end(), phase) != phases.end();
    }
    std::vector<SlotPhase> phases;
    std::vector<int> progress;
    std::vector<int> units;
    QStringList labels;
    // Grows by one for each finished run; waiting tests take a non-empty list as the end.
    std::vector<SlotResult> results;
};

// GoogleTest finds this through the argument's type and prints the text itself when a comparison
// fails.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
