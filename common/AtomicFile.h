#pragma once

#include <QByteArray>
#include <QString>

#include "common/OpResult.h"

// The configurator's language slot of the message for a file that could not be written:
// "%1" is the file, "%2" the reason.
inline constexpr int kSlotCannotWrite = 550;

// The message for a file that could not be written, naming the file and the reason.
QString Cannot_Write_Message(const QString& path, const QString& reason);

// A failure to write `path` for `reason`: slot kSlotCannotWrite with the file and the
// reason, and the same message in English.
OpResult Cannot_Write_Failure(const QString& path, const QString& reason);

// Writes `data` to `path` so that the file is either replaced whole or left as it
// was: the bytes go to a temporary file beside it, which then takes its place.
// A failure's message names the file.
OpResult Write_File_Atomically(const QString& path, const QByteArray& data);
