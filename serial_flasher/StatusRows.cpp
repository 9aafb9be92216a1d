#include "StatusRows.h"

#include <array>

namespace {

constexpr StatusRgb kBlack{0, 0, 0};
constexpr StatusRgb kLime{0, 255, 0};
constexpr StatusRgb kRed{255, 0, 0};
constexpr StatusRgb kGrey{128, 128, 128};
constexpr StatusRgb kGreen{0, 128, 0};
constexpr StatusRgb kBlue{0, 0, 255};

struct LookEntry {
    const char* text;
    StatusRgb colour;
};

constexpr std::array<LookEntry, 3> kInitLooks{{
    {"Waiting...", kBlack},
    {"OK", kLime},
    {"Device Not Found", kRed},
}};

// Codes 0 to 6 of the FIRMWARE and PROJECT rows; code 7 names the row's file.
constexpr std::array<LookEntry, 7> kStepLooks{{
    {"Not Used", kGrey},
    {"Waiting...", kBlack},
    {"OK", kLime},
    {"Write in Progress...", kGreen},
    {"Read in Progress...", kBlue},
    {"Error", kRed},
    {"Error After Read", kRed},
}};

}  // namespace

StatusLook Status_Look(StatusRow row, int code) {
    // The same number differs by row: 2 is "Device Not Found" here but "OK" for the other two.
    if (row == StatusRow::Init) {
        if (code < 0 || code >= static_cast<int>(kInitLooks.size())) return {QString(), kBlack};
        return {QString::fromLatin1(kInitLooks[code].text), kInitLooks[code].colour};
    }
    // Tested before the range check, because 7 is one past the last index of kStepLooks and would
    // otherwise give an empty row.
    if (code == kStepFileNotFound) {
        return {row == StatusRow::Firmware ? "File Firmware not found" : "File Project not found",
                kRed};
    }
    if (code < 0 || code >= static_cast<int>(kStepLooks.size())) return {QString(), kBlack};
    return {QString::fromLatin1(kStepLooks[code].text), kStepLooks[code].colour};
}

QString Row_Name(StatusRow row) {
    switch (row) {
        case StatusRow::Init:
            return QStringLiteral("INIT");
        case StatusRow::Firmware:
            return QStringLiteral("FIRMWARE");
        case StatusRow::Project:
            return QStringLiteral("PROJECT");
    }
    return QString();
}

QString Row_Caption(StatusRow row) { return Row_Name(row) + QStringLiteral(" :"); }
