#pragma once

// Copies of what a unit held before its configuration was overwritten, kept in
// PROJECTS/<name>/backups/ under the date, time and port.

#include <QByteArray>
#include <QDateTime>
#include <QString>

// backups/<yyyy-MM-dd_HHmmss>_<port>.bin, the port's name made safe for a file name
// (COM3, ttyUSB0; a path keeps only its last part).
QString Backup_File(const QString& projectDir, const QDateTime& when, const QString& port);

// Backup_File, or when a file of that name is there (a second run on the port within the same
// second), the first of its names with -2, -3 ... that is free: no backup is ever overwritten.
QString Free_Backup_File(const QString& projectDir, const QDateTime& when, const QString& port);

// Whether a configuration block read from a device is erased (holds no configuration):
// every byte 0xFF, or every byte 0x00.
bool Is_Erased_Block(const QByteArray& block);
