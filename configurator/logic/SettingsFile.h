#pragma once

#include <QByteArray>
#include <QString>

#include "common/OpResult.h"

struct AppState;

// The application settings file, Fabricor.xml in the program folder. It keeps the open
// configuration's name, the last IP address, the last serial port, the language and the four option
// flags.

// Path of the settings file in `appDir`.
QString Settings_File_Path(const QString& appDir);

// Sets the eight kept fields of `state` from the settings file in `appDir`. The values
// are read below the file's first element, whatever its name. A missing file, a file
// above 1 MiB or with a document type declaration, a missing element, or one that
// holds elements instead of text gives each value its default; in a file that is not
// well-formed, values complete before the fault are kept. Shows nothing.
void Read_Settings_File(AppState& state, const QString& appDir);

// Sets the eight kept fields to their defaults.
void Set_Default_Settings(AppState& state);

// The canonical bytes of the settings file for `state`: the elements in their fixed
// order, no declaration, UTF-8.
QByteArray Settings_File_Bytes(const AppState& state);

// Replaces the settings file in `appDir` atomically. A text that the file would not give
// back as it is (a character XML cannot carry) is stored as its default: no configuration's
// name for a name, no port for a port, the default address or language. Fails, writing nothing,
// when the bytes would not read back as the values stored. A failure's message names the file.
OpResult Write_Settings_File(const AppState& state, const QString& appDir);
