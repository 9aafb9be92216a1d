#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

#include "CommandLine.h"
#include "StatusRows.h"

// The events of "--json": one compact JSON object per line.

// The event as one line, without its line end.
QByteArray Json_Line(const QJsonObject& event);

// The record's operation word of a mode: "update", "read", "verify", "verify firmware".
QString Operation_Of(UpdateMode mode);

// {"event":"start","port","mode","firmware","project","version","time"}; a file the run does
// not use is null.
QJsonObject Start_Event(const UpdateOptions& options, const QString& version,
                        const QDateTime& time);

// {"event":"phase","row":"INIT|FIRMWARE|PROJECT","status":<the row's text>,"code":<n>}.
QJsonObject Phase_Event(StatusRow row, int code);

// {"event":"progress","row","direction":"WRITE|READ","percent"}.
QJsonObject Progress_Event(StatusRow row, bool write, int percent);

// {"event":"backup","file":<file or null>,"erased":<bool>}.
QJsonObject Backup_Event(const std::optional<QString>& file);

struct RunResult {
    int exitCode = 0;
    qint64 bytesWritten = 0;
    qint64 bytesRead = 0;
    double seconds = 0;
    std::optional<QString> sha256Written;
    std::optional<QString> sha256Read;
    QString message;
};

// {"event":"result","exit_code","ok","bytes_written","bytes_read","seconds","sha256_written",
// "sha256_read","message"}; a hash that does not exist is null.
QJsonObject Result_Event(const RunResult& result);

// Which progress events to send: at most one every 250 ms for each row, and always the 100 of
// a transfer.
class ProgressEvents {
  public:
    static constexpr qint64 kGapMs = 250;

    // The event for the rows as they stand and the transfer's percentage at `nowMs` (any
    // monotonic clock), or nothing.
    std::optional<QJsonObject> Next(const StatusCodes& codes, int percent, qint64 nowMs);

  private:
    struct Sent {
        int transfer = -1;  // the row's code when it was sent
        int percent = -1;
        qint64 atMs = 0;
    };
    std::map<StatusRow, Sent> sent_;
};
