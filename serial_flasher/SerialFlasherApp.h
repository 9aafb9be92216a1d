#pragma once

#include <QStringList>

// Runs the updater for the given arguments (without the program name) inside an existing
// QApplication and returns the program's exit code.
int Run_Serial_Flasher(const QStringList& arguments);
