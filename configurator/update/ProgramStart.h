#pragma once

#include <QString>
#include <optional>

#include "common/OpResult.h"
#include "update/ProgramProcess.h"
#include "update/UpdaterCommand.h"

constexpr int kProgramWaitLimitMs = 150000;  // the longest wait for a started program
constexpr int kProgramPollMs = 10;           // how often the wait looks at the program

// Text slots of a program that cannot be started (the program file as %1): it is missing,
// not a file, not executable; or the system's reason as %2.
constexpr int kSlotProgramMissing = 620;
constexpr int kSlotProgramNotAFile = 621;
constexpr int kSlotProgramNotExecutable = 622;
constexpr int kSlotProgramNotStarted = 623;

// Why `program` cannot be started (missing, not a file, not executable: the slots above), or
// a success when it looks startable.
OpResult Program_Start_Problem(const QString& program);

struct ProgramRun {
    bool started = false;
    OpResult error = OpResult::Success();  // when not started: the program file and the reason
    qint64 pid = 0;
    bool ended = false;  // the program ended within the wait
    // Its exit code, when it ended within the wait by returning one (not ended by a signal).
    std::optional<int> exitCode;
};

// Starts `program` on its own and waits until it ends or `limitMs` have passed; after
// that it keeps running: neither the end of the wait nor the configurator's exit ends
// it. `hidden` asks for no window (Windows only). While waiting, the configurator's
// windows keep repainting but no user input of any kind reaches them (InputBlocker), a
// busy cursor is shown, and a click on one of them leaves the program's window in front
// (ProgramInFront).
// `output` says where its standard output and error go.
[[nodiscard]] ProgramRun Start_And_Await_Program(const QString& program,
                                                 const ProgramArguments& arguments, bool hidden,
                                                 int limitMs = kProgramWaitLimitMs,
                                                 ChildOutput output = ChildOutput::Shared);
