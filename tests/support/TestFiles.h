#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes `bytes` to `path`, replacing what was there; a file that cannot be written fails
// the running test. Returns `path`, so a fixture can name and write a file in one line.
QString Write_File(const QString& path, const QByteArray& bytes);

// The whole content of `path`; empty when it cannot be read.
QByteArray Read_File(const QString& path);

// `size` bytes that look like a firmware file, the same for the same `seed`.
QByteArray Random_Bytes(int size, quint32 seed = 52836);

// A well-formed document of at most `size` bytes whose type declaration declares one
// entity of 4,000 characters, referenced over and over in the text of the element at
// `path` (element names from the root down): small on disk, over a thousand times
// larger once the references are expanded.
QByteArray Entity_Expansion_Document(const QList<QByteArray>& path, qsizetype size);
