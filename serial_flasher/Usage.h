#pragma once

#include <QString>

// What "--help" prints: how the program is called, its modes, options and exit codes.
QString Usage_Text();

// What "--version" prints: "SerialFlasher <version>".
QString Version_Text();

// The program's version alone, as the build names it ("2.001").
QString Program_Version();
