/*
 * Builds the run's events as JSON objects, which Json_Line turns into text. The builders keep no
 * state and depend only on their arguments. ProgressEvents::Next is the exception: it remembers
 * for each row what was last sent, and so thins out a stream of percentages that may be polled at
 * any rate.
 */
#include "JsonEvents.h"

#include <QDir>
#include <QJsonDocument>
#include <algorithm>

#include "common/HistoryFile.h"

namespace {

// `used` decides, not the text: a used file with an empty name becomes "" and not null.
QJsonValue File_Or_Null(bool used, const QString& file) {
    if (!used) return QJsonValue(QJsonValue::Null);
    return QDir::toNativeSeparators(file);
}

QJsonValue Text_Or_Null(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

}  // namespace

// QJsonObject keeps its keys sorted, so the printed order differs from the order in the builders
// below; readers must go by name.
QByteArray Json_Line(const QJsonObject& event) {
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

QString Operation_Of(UpdateMode mode) {
    switch (mode) {
        case UpdateMode::Read:
            return kOperationRead;
        case UpdateMode::Verify:
            return kOperationVerify;
        case UpdateMode::VerifyFirmware:
            return kOperationVerifyFirmware;
        default:
            return kOperationUpdate;
    }
}

QJsonObject Start_Event(const UpdateOptions& options, const QString& version,
                        const QDateTime& time) {
    const UpdateMode mode = Mode_Of(options);
    const bool update = mode == UpdateMode::Auto;
    // This only picks the candidate path. Whether it is shown is decided by the conditions below,
    // which give null for both files when the mode is Service or NoUpdate.
    const QString& projectFile = mode == UpdateMode::Read     ? options.Read_File
                                 : mode == UpdateMode::Verify ? options.Verify_File
                                                              : options.Proj_File;
    const QString& firmwareFile =
        mode == UpdateMode::VerifyFirmware ? options.Firmware_Verify_File : options.Firm_File;
    return {
        {"event", "start"},
        {"port", options.Com_Port},
        {"mode", Operation_Of(mode)},
        {"firmware", File_Or_Null((update && options.PFirm) || mode == UpdateMode::VerifyFirmware,
                                  firmwareFile)},
        {"project", File_Or_Null((update && options.PProj) || mode == UpdateMode::Read ||
                                     mode == UpdateMode::Verify,
                                 projectFile)},
        {"version", version},
        {"time", time.toString(Qt::ISODateWithMs)},
    };
}

QJsonObject Phase_Event(StatusRow row, int code) {
    return {{"event", "phase"},
            {"row", Row_Name(row)},
            {"status", Status_Look(row, code).text},
            {"code", code}};
}

QJsonObject Progress_Event(StatusRow row, bool write, int percent) {
    return {{"event", "progress"},
            {"row", Row_Name(row)},
            {"direction", write ? "WRITE" : "READ"},
            {"percent", std::clamp(percent, 0, 100)}};
}

// Both fields come from the one optional, so a missing file and "erased" cannot contradict each
// other.
QJsonObject Backup_Event(const std::optional<QString>& file) {
    return {
        {"event", "backup"},
        {"file", file ? QJsonValue(QDir::toNativeSeparators(*file)) : QJsonValue(QJsonValue::Null)},
        {"erased", !file.has_value()}};
}

QJsonObject Result_Event(const RunResult& result) {
    return {{"event", "result"},
            {"exit_code", result.exitCode},
            {"ok", result.exitCode == kExitOk},
            {"bytes_written", result.bytesWritten},
            {"bytes_read", result.bytesRead},
            {"seconds", result.seconds},
            {"sha256_written", Text_Or_Null(result.sha256Written)},
            {"sha256_read", Text_Or_Null(result.sha256Read)},
            {"message", result.message}};
}

std::optional<QJsonObject> ProgressEvents::Next(const StatusCodes& codes, int percent,
                                                qint64 nowMs) {
    // The first transferring row decides the result; while the firmware is in transfer the project
    // row is not looked at.
    for (StatusRow row : {StatusRow::Firmware, StatusRow::Project}) {
        const int code = codes.of(row);
        if (code != kStepWriting && code != kStepReading) continue;
        const int value = std::clamp(percent, 0, 100);
        Sent& sent = sent_[row];
        const bool sameTransfer = sent.transfer == code;
        // A change of direction makes an equal percentage news again: a read at 100 follows a
        // write at 100.
        if (sameTransfer && sent.percent == value) return std::nullopt;
        // The 100 always goes; else the row must have been quiet long enough.
        const bool due = value == 100 || sent.transfer < 0 || nowMs - sent.atMs >= kGapMs;
        // A withheld value is not stored, so the gap runs from the last event sent. With 10 sent
        // at 1000 ms, 11 at 1100 ms is dropped and 14 at 1250 ms goes out.
        if (!due) return std::nullopt;
        sent = {code, value, nowMs};
        return Progress_Event(row, code == kStepWriting, value);
    }
    return std::nullopt;
}
