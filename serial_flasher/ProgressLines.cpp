/*
 * Turns the row states into progress lines, remembering the last one printed to suppress repeats;
 * the first row found writing or reading is the one reported.
 */
#include "ProgressLines.h"

#include <algorithm>

std::optional<QString> ProgressLines::Next(const StatusCodes& codes, int percent) {
    struct Moving {
        StatusRow row;
        const char* name;
    };
    for (const Moving& moving :
         {Moving{StatusRow::Firmware, "FIRMWARE"}, Moving{StatusRow::Project, "PROJECT"}}) {
        const int code = codes.of(moving.row);
        if (code != kStepWriting && code != kStepReading) continue;
        // Row and code share one number, so a change from writing to reading prints again even at
        // an equal percentage.
        const int transfer = static_cast<int>(moving.row) * 16 + code;
        const int value = std::clamp(percent, 0, 100);
        if (transfer == transfer_ && value == printed_) return std::nullopt;
        transfer_ = transfer;
        printed_ = value;
        return QString("PROGRESS %1 %2 %3")
            .arg(moving.name, code == kStepWriting ? "WRITE" : "READ")
            .arg(value);
    }
    return std::nullopt;
}
