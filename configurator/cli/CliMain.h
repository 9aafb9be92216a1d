#pragma once

// The configurator started with arguments: the command line runs without a window, in the
// same program folder and with the same settings file and record as the windows.

// Runs the command that `argv` asks for and returns the program's exit code. Makes the
// application object itself: a QGuiApplication (the PDF sheet needs Qt Gui), on the
// offscreen platform when no display is named.
int Run_Command_Line(int argc, char** argv);
