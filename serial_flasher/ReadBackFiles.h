#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Names of the temporary read-back files and their comparison with the source files.

// Year, month, day, hour, minute, second and millisecond in decimal without leading zeros,
// one after the other: 5 January 2019 03:04:05.006 gives "2019153456".
QString Date_Stamp(const QDateTime& when);

// Folder of the firmware file (with its separator) + "USB" + stamp + ".b79".
QString Firmware_ReadBack_Name(const QString& firmwareFile, const QDateTime& when);

// The whole project file name + "ParGen_" + stamp + ".b79".
QString Project_ReadBack_Name(const QString& projectFile, const QDateTime& when);

// A read-back name for a source file at a moment: Firmware_ReadBack_Name or
// Project_ReadBack_Name.
using ReadBackNamer = QString (*)(const QString& source, const QDateTime& when);

// Creates a new, empty read-back file for `source`, named by `nameFor` at `when`. A name that
// exists already (another update from the same file at the same millisecond, or a stamp that
// reads the same for two moments: 2019-1-15 and 2019-11-5) is never used; the names of the
// following milliseconds are tried instead. Returns the name, or an empty text when no file
// could be created there.
QString Create_ReadBack_File(const QString& source, ReadBackNamer nameFor, const QDateTime& when);

// True when every byte of `source` is matched by the read-back at the same place (bytes of
// the read-back beyond the source's size are ignored). A file that cannot be opened, or a
// read-back shorter than the source, makes them different. The read-back file is deleted
// whatever the result.
bool Compare_Files(const QString& source, const QString& readBack);

// Creates a new, empty file beside `target` for a read to fill before it replaces the
// target. Returns its name, or an empty text when none can be created there.
QString Create_Partial_File(const QString& target);

// The whole content of `path`; empty when it cannot be read.
QByteArray Read_Whole_File(const QString& path);
