#pragma once

// What the update will write as firmware: the file's name, size, date and SHA-256, and
// whether it plainly is no firmware (it begins like text or a web page).

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct FirmwareInfo {
    QString path;
    QString name;
    bool present = false;
    QString problem;  // why a present file could not be read; empty when it was
    qint64 size = 0;
    QDateTime modified;
    QByteArray sha256;  // raw digest
    // The file begins like text (only printable characters, line ends and tabs in its first
    // bytes) or a web page or document ("<!DOCTYPE", "<html", "<?xml", "{", a byte-order
    // mark): plainly not a firmware image, so the update asks before it writes it. An empty
    // file counts as text: it holds no image either.
    bool looksLikeText = false;
};

// Only a regular file (or a link to one) is opened and read, in pieces; a missing name gives
// present false, a folder, FIFO or device present true with the problem.
FirmwareInfo Inspect_Firmware(const QString& path);
