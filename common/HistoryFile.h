#pragma once

// The record of every update, verify and read of a configuration: PROJECTS/<name>/history.csv,
// one row per run. RFC 4180, UTF-8 with a byte-order mark, CR LF line ends, a header row; the
// file is only ever appended to. Both programs write it (the configurator, and SerialFlasher's
// "--log FILE"), so it lives here.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/OpResult.h"

inline constexpr char kHistoryFileName[] = "history.csv";

// The configurator's language slots of the record's own failures.
inline constexpr int kSlotHistoryNotARecord = 1160;  // reason: it does not begin with the header
inline constexpr int kSlotHistoryBusy = 1161;        // reason: another program is writing it
inline constexpr int kSlotHistoryCannotRead = 1162;  // "Cannot read the record %1: %2"
inline constexpr int kSlotHistoryDamaged = 1163;     // reason: a row of it is damaged

// The operation words of the record.
inline constexpr char kOperationUpdate[] = "update";
inline constexpr char kOperationVerify[] = "verify";
inline constexpr char kOperationVerifyFirmware[] = "verify firmware";
inline constexpr char kOperationRead[] = "read";

struct HistoryRow {
    QDateTime when;               // the run's start; written as ISO 8601 with its offset
    QString configuration;        // the configuration's name
    QString operation;            // one of the operation words
    QString port;                 // as SerialFlasher got it
    QString adapterSerial;        // the adapter's serial number, where the system gives one
    QString unit;                 // the series unit's label; empty outside a series
    QString values;               // the unit's values, "Port_0_DevID=10;Port_1_DevID=11"
    QString firmwareSha256;       // hex, of the firmware file written or compared; empty for none
    QString bankSha256;           // hex, of the bank file written or compared; empty for none
    QString options;              // the update's words and options, "FW FR PW PR backup"
    QString result;               // the result as the user was told it
    std::optional<int> exitCode;  // SerialFlasher's; empty when it did not end with one
    double seconds = 0;           // the run's duration
    QString backup;               // the backup file, relative to the configuration folder
};

// The header row's fields, in order.
const QStringList& History_Header();

// One row as the file holds it (fields in header order, a field quoted when it holds a comma,
// a quote, a line break, or begins with = + - @ or a tab, then guarded as the sheet's CSV
// guards it), ending in CR LF.
QByteArray History_Line(const HistoryRow& row);

// Appends `row` to `file`, first writing the byte-order mark and header when the file is new
// or empty. The row lands whole or not at all: a write the disk refuses is taken back to the
// file's earlier length. Refuses a name that is not a regular file (a folder, a FIFO) and a
// file that does not begin with the header. The failure names the file and the reason.
OpResult Append_History(const QString& file, const HistoryRow& row);

// The rows of a record file, in order; refused when it is not one.
OpResult Read_History(const QString& file, std::vector<HistoryRow>& rows);

// Lower-case hexadecimal SHA-256 of `bytes`.
QString Sha256_Hex(const QByteArray& bytes);
// The same of the regular file `path` of at most `maxBytes`; empty when it cannot be read.
QString File_Sha256(const QString& path, qint64 maxBytes);
