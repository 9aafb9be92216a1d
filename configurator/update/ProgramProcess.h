#pragma once

#include <QString>
#include <cstdint>

#include "update/UpdaterCommand.h"

// A program started on its own: neither the end of the wait nor the configurator's exit
// ends it. While the object lives it follows that very process: on Windows it holds the
// process handle, so the process id cannot pass to another process while the configurator
// waits; elsewhere it follows the id, which the system does not hand out again before the
// ended process has been reaped.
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
               QString* error);
    qint64 Pid() const { return pid_; }
    // Whether the process is still running.
    bool Running() const;

  private:
    qint64 pid_ = 0;
    std::intptr_t handle_ = 0;  // Windows: the process handle, held until destruction
};

// Whether the process `pid` is still running (a process that has ended but not been
// reaped counts as ended).
bool Process_Running(qint64 pid);
