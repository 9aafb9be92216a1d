#pragma once

#include <QByteArray>
#include <QString>

#include "common/OpResult.h"

class QSaveFile;

// The configurator's language slot of the message for a file that could not be written:
// "%1" is the file, "%2" the reason.
inline constexpr int kSlotCannotWrite = 550;
// The index of the reason among the message's arguments.
inline constexpr int kCannotWriteReasonArgument = 1;

// The message for a file that could not be written, naming the file and the reason.
QString Cannot_Write_Message(const QString& path, const QString& reason);

// A failure to write `path` for `reason`: slot kSlotCannotWrite with the file and the
// reason, and the same message in English.
OpResult Cannot_Write_Failure(const QString& path, const QString& reason);

// A failure to write `path` that the system explained with `systemText` (a file's
// errorString()): as Cannot_Write_Failure, with the reason as its language slot (no space
// left, permission denied, read-only file system, else the system's text).
OpResult System_Write_Failure(const QString& path, const QString& systemText);

// The configurator's language slot of the reason "the folder %1 cannot be created".
inline constexpr int kSlotFolderNotMade = 558;

// A failure to write `path` because its folder `folder` could not be created.
OpResult Folder_Not_Made_Failure(const QString& path, const QString& folder);

// Writes `data` to `path` so that the file is either replaced whole or left as it
// was: the bytes go to a temporary file beside it, which then takes its place.
// A failure's message names the file and the reason.
OpResult Write_File_Atomically(const QString& path, const QByteArray& data);

// The two halves of Write_File_Atomically, for files that must all be written before any
// takes its place. Write_Beside opens `file` (a QSaveFile not yet open) unbuffered and
// writes `data` whole into its temporary file, checking every write: Qt 6.4's commit()
// alone reports success after a write that failed for lack of space. On failure the
// writing is cancelled and the earlier file is untouched.
OpResult Write_Beside(QSaveFile& file, const QByteArray& data);
// Puts a file written by Write_Beside in its place.
OpResult Put_In_Place(QSaveFile& file);
