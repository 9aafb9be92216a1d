#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "update/UpdaterCommand.h"

// A program started on its own: neither the end of the wait nor the configurator's exit
// ends it. While the object lives it follows that very process: on Windows it holds the
// process handle, so the process id cannot pass to another process while the configurator
// waits; elsewhere the process is the configurator's child, in a session of its own, whose id
// is not handed out again before the configurator has collected its exit status.
// Where a started program's standard output and error go: where the configurator's own go
// (a terminal it was started from), or nowhere, for a command line that prints only its own
// lines. On Windows the program never shares the configurator's console (it is started
// without one), so there both are the same.
enum class ChildOutput { Shared, Discarded };

class StartedProgram {
  public:
    StartedProgram() = default;
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Starts `program`: on Windows with the command-line text exactly as built, elsewhere
    // with the argument list. `hidden` asks for no window (Windows only). False with the
    // reason in `error` when it cannot start.
    bool Start(const QString& program, const ProgramArguments& arguments, bool hidden,
               QString* error, ChildOutput output = ChildOutput::Shared);
    qint64 Pid() const { return pid_; }
    // Whether the process is still running.
    bool Running() const;
    // The code the process ended with; nothing while it runs or when a signal ended it.
    std::optional<int> Exit_Code() const;

  private:
    qint64 pid_ = 0;
    std::intptr_t handle_ = 0;  // Windows: the process handle, held until destruction
    // Elsewhere: whether its end has been collected, and the code it ended with.
    mutable bool ended_ = false;
    mutable std::optional<int> exitCode_;
};

// Whether the process `pid` is still running (a process that has ended but not been
// reaped counts as ended).
bool Process_Running(qint64 pid);
