#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "shell/AppWindows.h"
#include "shell/UComon.h"
#include "support/RecordingMessages.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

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

    TempAppDir dir;
    AppState state;
    RecordingMessages messages;
};

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
