#pragma once

// A device's configuration (or a bank file) compared with the unit of the configuration's
// series whose own values it holds: every unit of a series differs from the configuration in
// the keys that vary, so a unit is compared with its own values and named. Logic only; Verify
// Device and the command line's --verify share it.

#include <QByteArray>
#include <QString>
#include <optional>

#include "logic/VerifyConfiguration.h"
#include "production/Series.h"

struct AppState;

struct UnitVerifyOutcome {
    // With the unit when one was found ("this" holds the unit's values), else as Verify_Image
    // compares with the configuration. A series file that cannot be read is a refusal.
    VerifyOutcome outcome;
    Series series;                   // the series as read for the comparison; empty without one
    std::optional<SeriesUnit> unit;  // the unit whose values the device holds
    QString unitShown;               // its values as a person reads them
    // With a series and no unit found: the line that says so (no unit, or more than one, holds
    // the device's values).
    QString note;
    // SHA-256 of the serial bank the device was compared with: the unit's, else the
    // configuration's as it compiles now; empty when it does not compile.
    QString bankSha256;
};

// Verify_Image, with the configuration's series in view: the image is decoded, the unit whose
// varying keys hold exactly the image's values for them is found (the keys the image holds:
// the compact image holds no Ethernet key) and the image is compared with that unit's values,
// compiled and decoded as the configuration's are. No series: exactly Verify_Image.
UnitVerifyOutcome Verify_Unit_Image(const AppState& state, const QByteArray& image);

// What the device was compared with, for the messages that name a configuration: the
// configuration's name, or "<name>, unit <label> (<values>)".
QString Compared_Name(const AppState& state, const UnitVerifyOutcome& verified);

// Language slots of the unit's verify.
inline constexpr int kSlotUnitComparedName = 1199;  // "%1, unit %2 (%3)"
inline constexpr int kSlotUnitColumn = 1200;        // "Unit %1", the unit's column
inline constexpr int kSlotWriteUnit = 1201;         // "Write Unit %1"
inline constexpr int kSlotHintWriteUnit = 1202;
inline constexpr int kSlotNoUnitHolds = 1203;        // no unit holds %1
inline constexpr int kSlotSeveralUnitsHold = 1204;   // more than one unit holds %1 (units %2)
inline constexpr int kSlotSeriesNotCompared = 1205;  // the series file cannot be used: %1
// The image holds none of the keys the series varies (%1): the compact image and a series of
// addresses.
inline constexpr int kSlotNoUnitKeyHeld = 1206;
