/*
 * Turns polled row states into progress lines, dropping repeats by remembering the last line's
 * transfer and percentage.
 */
#include "ProgressLines.h"

#include <algorithm>

std::optional<QString> ProgressLines::Next(const StatusCodes& codes, int percent) {
    for (StatusRow row : {StatusRow::Firmware, StatusRow::Project}) {
        const int code = codes.of(row);
        if (code != kStepWriting && code != kStepReading) continue;
        // Each row and direction gets its own number as long as the codes stay below 16.
        const int transfer = static_cast<int>(row) * 16 + code;
        const int value = std::clamp(percent, 0, 100);
        if (transfer == transfer_ && value == printed_) return std::nullopt;
        transfer_ = transfer;
        printed_ = value;
        return QString("PROGRESS %1 %2 %3")
            .arg(Row_Name(row), code == kStepWriting ? "WRITE" : "READ")
            .arg(value);
    }
    return std::nullopt;
}
