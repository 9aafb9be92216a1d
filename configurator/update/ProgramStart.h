#pragma once

#include <QString>
#include <optional>

#include "update/UpdaterCommand.h"

constexpr int kProgramWaitLimitMs = 150000;  // the longest wait for a started program
constexpr int kProgramPollMs = 10;           // how often the wait looks at the program

struct ProgramRun {
    bool started = false;
    QString error;  // when not started: names the program file and the reason
    qint64 pid = 0;
    bool ended = false;  // the program ended within the wait
    // Its exit code, when it ended within the wait by returning one (not ended by a signal).
    std::optional<int> exitCode;
};

// Starts `program` on its own and waits until it ends or `limitMs` have passed; after
// that it keeps running: neither the end of the wait nor the configurator's exit ends
// it. `hidden` asks for no window (Windows only). While waiting, the configurator's
// windows keep repainting but no user input of any kind reaches them (InputBlocker) and
// a busy cursor is shown.
[[nodiscard]] ProgramRun Start_And_Await_Program(const QString& program,
                                                 const ProgramArguments& arguments, bool hidden,
                                                 int limitMs = kProgramWaitLimitMs);
