#pragma once

// The series file of a configuration (PROJECTS/<name>/series.xml) and the claims on its
// units. Every change is a locked read-change-write of the file, written atomically, so that
// two runs at once (two station slots, two programs) never take the same unit and no passed
// unit is forgotten. A claim names its owner (process and slot); a claim whose process has
// ended is dropped by the next change.

#include <QString>
#include <optional>

#include "common/OpResult.h"
#include "production/Series.h"

inline constexpr char kSeriesFileName[] = "series.xml";

// The series file of the configuration folder `projectDir`.
QString Series_File(const QString& projectDir);

// Whether the configuration has a series file.
bool Has_Series(const QString& projectDir);

// Loads the series; a missing file gives an empty series. A damaged file is refused.
OpResult Load_Series(const QString& projectDir, Series& series);

// Replaces the series (a new one, an imported list, a reset): the claims are dropped.
OpResult Save_Series(const QString& projectDir, const Series& series);

struct UnitClaim {
    int index = -1;
    SeriesUnit unit;
};

// Claims the next open, unclaimed unit for `slot` of this process. Nothing (and a success)
// when every unit has passed or is claimed.
OpResult Claim_Next_Unit(const QString& projectDir, const QString& slot,
                         std::optional<UnitClaim>& claim);

// Gives a claim back: passed spends the unit's values, else the unit keeps them for a retry.
OpResult Release_Unit(const QString& projectDir, int index, bool passed, const QDateTime& when);
