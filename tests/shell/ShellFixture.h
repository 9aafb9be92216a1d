#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "shell/AppWindows.h"
#include "state/UComon.h"
#include "support/RecordingMessages.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"
#include "update/ProgramStart.h"

// A program run that ended by itself with `code`, as a SerialFlasher stand-in reports it.
inline ProgramRun Ended_Run(int code = 0) {
    ProgramRun run;
    run.started = true;
    run.ended = true;
    run.exitCode = code;
    return run;
}

// A temporary program folder, recorded message boxes and the seven windows started in it.
class ShellFixture : public ::testing::Test {
  protected:
    void TearDown() override { Destroy_Windows(); }

    void Start() { Create_Windows(state, dir.path()); }

    // Closes the program's windows and starts them again on a fresh AppState.
    void Restart() {
        Destroy_Windows();
        state = AppState();
        Start();
    }

    void Write_File(const QString& relative, const QByteArray& bytes) {
        ::Write_File(dir.file(relative), bytes);
    }

    void Make_Project(const QString& name) {
        ASSERT_TRUE(QDir().mkpath(dir.file("PROJECTS/" + name + "/bin")));
    }

    // What Step 3's serial update needs: the configuration "Line 1" for the device without
    // Ethernet port, remembered as the open one, and `firmware` in MASTER.
    void Make_Serial_Update_Folder(const QByteArray& firmware) {
        Make_Project("Line 1");
        Write_File("Fabricor.xml",
                   "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                   "</Conf_Settings>");
        Write_File("PROJECTS/Line 1/ParGen.xml",
                   "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>");
        ASSERT_TRUE(QDir().mkpath(dir.file("MASTER")));
        Write_File("MASTER/rud52836.sim", firmware);
    }

    TempAppDir dir;
    AppState state;
    RecordingMessages messages;
};

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
