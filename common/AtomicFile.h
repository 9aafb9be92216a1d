#pragma once

#include <QByteArray>
#include <QString>

#include "common/OpResult.h"

// The message for a file that could not be written, naming the file and the reason.
QString Cannot_Write_Message(const QString& path, const QString& reason);

// Writes `data` to `path` so that the file is either replaced whole or left as it
// was: the bytes go to a temporary file beside it, which then takes its place.
// A failure's message names the file.
OpResult Write_File_Atomically(const QString& path, const QByteArray& data);
