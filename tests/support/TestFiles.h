#pragma once

#include <QByteArray>
#include <QString>

// Writes `bytes` to `path`, replacing what was there; a file that cannot be written fails
// the running test. Returns `path`, so a fixture can name and write a file in one line.
QString Write_File(const QString& path, const QByteArray& bytes);

// The whole content of `path`; empty when it cannot be read.
QByteArray Read_File(const QString& path);
