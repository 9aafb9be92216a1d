#pragma once

#include <QString>

// The three status rows of the updater window and the meaning of their codes.

enum class StatusRow { Init, Firmware, Project };

// Codes of the INIT row.
constexpr int kInitWaiting = 0;
constexpr int kInitOk = 1;
constexpr int kInitNotFound = 2;

// Codes of the FIRMWARE and PROJECT rows.
constexpr int kStepNotUsed = 0;
constexpr int kStepWaiting = 1;
constexpr int kStepOk = 2;
constexpr int kStepWriting = 3;
constexpr int kStepReading = 4;
constexpr int kStepError = 5;
constexpr int kStepErrorAfterRead = 6;
constexpr int kStepFileNotFound = 7;

struct StatusCodes {
    int init = kInitWaiting;
    int firmware = kStepNotUsed;
    int project = kStepNotUsed;

    int of(StatusRow row) const {
        return row == StatusRow::Init ? init : row == StatusRow::Firmware ? firmware : project;
    }
    bool operator==(const StatusCodes&) const = default;
};

struct StatusRgb {
    int red;
    int green;
    int blue;
};

struct StatusLook {
    QString text;
    StatusRgb colour;
};

// Text and colour of a row's code; an unknown code shows an empty black row.
StatusLook Status_Look(StatusRow row, int code);

// A row's name in the output lines and JSON events: "INIT", "FIRMWARE", "PROJECT".
QString Row_Name(StatusRow row);
// Caption of a row as the window shows it: "INIT :", "FIRMWARE :", "PROJECT :".
QString Row_Caption(StatusRow row);
