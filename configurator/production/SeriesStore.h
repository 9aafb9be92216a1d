#pragma once

// The series file of a configuration (PROJECTS/<name>/series.xml) and the claims on its
// units. Every change is a locked read-change-write of the file, written atomically, so that
// two runs at once (two station slots, two programs) never take the same unit and no passed
// unit is forgotten. A claim names its owner (process and slot); a claim whose process has
// ended is dropped by the next change.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "common/OpResult.h"
#include "production/Series.h"

inline constexpr char kSeriesFileName[] = "series.xml";

// The series file of the configuration folder `projectDir`.
QString Series_File(const QString& projectDir);

// Whether the configuration has a series file.
bool Has_Series(const QString& projectDir);

// Loads the series; a missing file gives an empty series. A damaged file is refused.
OpResult Load_Series(const QString& projectDir, Series& series);

// Reads a list of units from the CSV file `path` as Series::From_Csv reads it. Only a regular
// file is read (never a FIFO, device or folder), and at most a few megabytes; a failure to read
// names the file.
OpResult Read_Series_Csv(const QString& path, Series& series);

// Replaces the series (a new one, an imported list, a reset): the claims are dropped.
OpResult Save_Series(const QString& projectDir, const Series& series);

struct UnitClaim {
    int index = -1;
    SeriesUnit unit;
};

// Claims the next open, unclaimed unit for `slot` of this process. Nothing (and a success)
// when every unit has passed or is claimed, or there is no series. A slot that still holds a
// claim gets that unit again. Every change waits at most 5 s for another run's change, then
// fails saying the series is in use.
OpResult Claim_Next_Unit(const QString& projectDir, const QString& slot,
                         std::optional<UnitClaim>& claim);

// Gives a claim back: passed spends the unit's values, else the unit keeps them for a retry.
// A unit that passed is marked so even when its claim is gone (the series was saved anew
// meanwhile), so that values on a device are never given again unasked.
// `slot`, when given, names the claim's slot, so that a claim another slot of this process
// made on the same unit after a reset is left alone.
OpResult Release_Unit(const QString& projectDir, int index, bool passed, const QDateTime& when,
                      const QString& slot = QString());

// A unit that a running update holds, as the claims file names it.
struct LiveClaim {
    int index = -1;
    QString slot;       // the update's port or address
    bool ours = false;  // made by this process
};

// Lists the claims of running updates, in the file's order, under the lock every change takes
// (the same bounded wait and failures); claims of ended processes are left out, as a claim
// leaves them out. A damaged claims file is refused. Changes no file.
OpResult List_Claims(const QString& projectDir, std::vector<LiveClaim>& claims);
