#pragma once

#include <QByteArray>
#include <QString>

// Reading a file that is named by the user or found on disk, so that no name can block the
// program or exhaust its memory: only a regular file (or a link to one) is opened, never a
// FIFO, a device or a folder, and no more is read than the largest size the caller accepts.

// Why a file could not be read.
enum class FileProblem {
    None,
    Missing,     // nothing of that name
    NotAFile,    // a folder, FIFO, device or socket
    TooLarge,    // more than the caller's limit
    Unreadable,  // no permission, or a read error
};

struct RegularFileRead {
    FileProblem problem = FileProblem::None;
    QByteArray bytes;  // the whole file when problem is None
    QString reason;    // for the user, in English, without the file's name; empty on success

    bool ok() const { return problem == FileProblem::None; }
};

// True when `path` names a regular file or a link to one.
bool Is_Regular_File(const QString& path);

// Reads the regular file `path` whole when it holds at most `maxBytes` bytes. Never opens
// anything else, and never reads more than `maxBytes` + 1 bytes (a file that grew, or one whose
// reported size is wrong, is still refused as too large).
RegularFileRead Read_Regular_File(const QString& path, qint64 maxBytes);

// The reason for a problem, in English, e.g. "it is not a file (a folder, FIFO or device)".
QString File_Problem_Text(FileProblem problem, qint64 maxBytes);
