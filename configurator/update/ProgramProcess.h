#pragma once

#include <QProcess>

#include "update/UpdaterCommand.h"

// The platform's part of starting an updater: how its arguments are handed over (the
// command-line text on Windows, the list elsewhere) and whether to hide its window.
void Set_Program_Arguments(QProcess& process, const ProgramArguments& arguments, bool hidden);

// Whether the process `pid` is still running (a process that has ended but not been
// reaped counts as ended).
bool Process_Running(qint64 pid);
