#pragma once

// A series of alike units made from one configuration: each unit has a label and its own
// values for the keys that vary (the device IDs of both ports and, with the Ethernet port,
// the IP address). Logic only; the station and the command line share it.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "common/OpResult.h"
#include "settings/ParGenFields.h"

// The keys a series may vary, in this order: Port_0_DevID, Port_1_DevID, Ethernet_IP1 …
// Ethernet_IP4. The same names as ParGen.xml and the configuration sheet's CSV.
const QStringList& Series_Keys();

// One key counted from a start by a step: unit i holds start + i × step.
struct SeriesCount {
    QString key;
    int start = 0;
    int step = 1;
};

struct SeriesUnit {
    int index = -1;  // its place in the series, from 0
    QString label;   // the list's "unit" column; a counted series numbers its units "1", "2", …
    QMap<QString, QString> values;  // key → text as ParGen.xml holds it; only the keys that vary
    bool passed = false;            // an update of this unit passed; its values are spent
    QDateTime passedAt;             // when (with its offset)
};

class Series {
  public:
    Series() = default;
    // `count` units, each key counted from its start by its step. Keys that are not
    // Series_Keys() and a key given twice (after its first) are left out; `count` is held
    // to 0 … kMaxSeriesUnits. Check() refuses values counted out of range.
    static Series Counted(const std::vector<SeriesCount>& keys, int count);
    // A list: a CSV (RFC 4180, UTF-8 with or without a byte-order mark, CR LF or LF line
    // ends) with a header row holding "unit" and one or more of Series_Keys(), then one row
    // per unit. Refused, with the row (counted from 1, the header being row 1) and the reason
    // in the failure: a missing "unit" column or no key column, an unknown or repeated column,
    // a row with too few or too many fields, an empty or repeated unit, a value that is not a
    // whole number. A list whose header holds semicolons and no comma is read with the
    // semicolon as its separator, as spreadsheets save CSV where the comma is the decimal sign.
    static OpResult From_Csv(const QByteArray& csv, Series& series);

    bool Empty() const { return units_.empty(); }
    int Count() const { return static_cast<int>(units_.size()); }
    const SeriesUnit& Unit(int index) const { return units_.at(static_cast<size_t>(index)); }
    const std::vector<SeriesUnit>& Units() const { return units_; }
    // The keys this series varies, in Series_Keys() order.
    QStringList Keys() const;

    // Every unit's values over the configuration's `base` values, checked as Set
    // Communication checks them before it saves (First_Failed_Check, with the Ethernet
    // checks when `ethernet`). Fails naming the first unit out of range and the field.
    OpResult Check(const ParGenValues& base, bool ethernet) const;
    // The configuration's values with those of unit `index` in place.
    ParGenValues Values_For(const ParGenValues& base, int index) const;

    // The first unit that has not passed and is not in `taken` (units other runs have
    // claimed); nothing when every unit has passed or is taken.
    std::optional<int> Next_Unit(const std::vector<int>& taken = {}) const;
    // Marks unit `index` passed at `when` (now, when `when` is not a valid time).
    void Mark_Passed(int index, const QDateTime& when);
    // Every unit is open again: the values may be given anew (the user resets on purpose).
    void Reset();

    // The series as its file holds it, and back. Parse refuses a damaged file (the reason
    // in the failure) and leaves `series` untouched.
    QByteArray Serialize() const;
    static OpResult Parse(const QByteArray& bytes, Series& series);

  private:
    std::vector<SeriesUnit> units_;
    QStringList keys_;
};

// Language slots of the series' messages.
inline constexpr int kSlotSeriesFirst = 1110;  // 1110 … 1129
inline constexpr int kSlotListRow = 1110;      // "Row %1 of the list: %2"
inline constexpr int kSlotUnitCheck = 1111;    // "Unit %1: %2"
inline constexpr int kSlotListHeader = 1112;   // no "unit" column or no key column
inline constexpr int kSlotListUnknownColumn = 1113;
inline constexpr int kSlotListRepeatedColumn = 1114;
inline constexpr int kSlotListFieldCount = 1115;
inline constexpr int kSlotListEmptyUnit = 1116;
inline constexpr int kSlotListRepeatedUnit = 1117;
inline constexpr int kSlotListBadValue = 1118;
inline constexpr int kSlotListMalformed = 1119;  // a quote, line end or control character
inline constexpr int kSlotListNotUtf8 = 1120;
inline constexpr int kSlotSeriesSize = 1121;   // "A series holds from 1 to %1 units …"
inline constexpr int kSlotSeriesClash = 1122;  // two units with the same ID or address
inline constexpr int kSlotSeriesFileUnusable = 1123;
inline constexpr int kSlotSeriesFileBusy = 1124;

// The most units a series holds (their folders are numbered with four digits).
inline constexpr int kMaxSeriesUnits = 9999;
