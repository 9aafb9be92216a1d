#pragma once

#include <QString>

// The console of the command line: on Windows the configurator is a window program, so it
// takes its parent's console (a command prompt's) for its output; elsewhere a reader of its
// output that goes away early does not end it.
void Attach_Console();

// Writes `text` and a line end to standard output or standard error, as the console
// shows it.
void Write_Console_Line(const QString& text, bool error);
