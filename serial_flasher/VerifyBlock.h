#pragma once

#include <QByteArray>
#include <QString>

// What a configuration block read from the device is compared with in verify mode: a file
// (a bank.bin, or a block kept by an earlier read) zero-padded to the block, as an update
// leaves it on the device.

struct ExpectedBlock {
    QByteArray block;  // `blockBytes` bytes when the file is usable
    QString problem;   // why it is not, naming the file; empty when it is
    bool ok() const { return problem.isEmpty(); }
};

// Reads `path`: a regular file of 1 to `blockBytes` bytes, padded with zeros. Anything else
// (missing, empty, larger than the block, a folder or FIFO, unreadable) is a problem.
ExpectedBlock Expected_Configuration_Block(const QString& path, qsizetype blockBytes);

// Empty when `device` equals `expected`; else a line for the user naming how many bytes
// differ and the first of them, for example
// "3 bytes differ from FILE; the first at offset 5: device 0x07, file 0x03."
QString Block_Difference(const QByteArray& expected, const QByteArray& device, const QString& path);

// Whether a configuration block holds no configuration: every byte 0xFF (erased memory) or
// every byte 0x00.
bool Is_Erased_Configuration(const QByteArray& block);
