#pragma once

// The configuration sheet of one unit of a series: the configuration's sheet with the unit's
// values in place (compiled from the unit's own ParGen.xml), a block naming the unit and what
// its last record says, and lines to fill in by hand (installer, site, signature). PDF, or
// CSV for a name ending in ".csv". Logic only.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/HistoryFile.h"
#include "common/OpResult.h"
#include "production/Series.h"
#include "records/ConfigurationSheet.h"

struct AppState;

// The sheet's content for unit `index` of the open configuration's series: the unit's
// ParGen.xml when it holds the unit's values, else the unit's images are built anew first
// (Build_Unit_Images, which refuses a unit whose values fail the checks).
OpResult Collect_Unit_Sheet(const AppState& state, const Series& series, int index,
                            const QDateTime& written, SheetContent& content);

// The rich text of a unit's sheet; texts from `texts`.
QString Unit_Sheet_Html(const SheetContent& content, const SeriesUnit& unit,
                        const HistoryRow* lastRecord, const QStringList& texts);

// Writes the sheet of unit `index`, with `lastRecord` (its last record row, or none) to
// `path` atomically: CSV for a name ending in ".csv", else PDF. A failure's message names the
// file and the reason.
OpResult Write_Unit_Sheet(const AppState& state, const Series& series, int index,
                          const HistoryRow* lastRecord, const QString& path);

// The last row of `rows` for the unit labelled `label`, an update first: the last update when
// there is one, else the last row of any operation; nothing when the unit has no row.
std::optional<HistoryRow> Last_Unit_Record(const std::vector<HistoryRow>& rows,
                                           const QString& label);

// Reads the open configuration's record and gives the last row of the unit labelled `label`
// (Last_Unit_Record); nothing, and a success, when there is no record yet. A record that
// cannot be read is refused with its reason.
OpResult Read_Last_Unit_Record(const AppState& state, const QString& label,
                               std::optional<HistoryRow>& last);

// The name a unit's sheet is proposed under: "<configuration> <unit>.pdf", with the characters
// a file name cannot hold made "_".
QString Unit_Sheet_File_Name(const QString& projectName, const QString& label);

// Language slots of the unit sheet's texts.
inline constexpr int kSlotUnitSheetUnit = 1125;
inline constexpr int kSlotUnitSheetLastRecord = 1126;
inline constexpr int kSlotUnitSheetInstaller = 1127;
inline constexpr int kSlotUnitSheetSite = 1128;
inline constexpr int kSlotUnitSheetSignature = 1129;
