#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <vector>

class ParGenFile;

// How the settings dialog shows and stores one key of the parameter file.
enum class ParGenKind {
    ListIndex,  // the position of the chosen list entry, in decimal
    Flag,       // a check box: "1" on, anything else off
    Text,       // an edit field's text, unchanged
};

struct ParGenKeyInfo {
    QString key;
    ParGenKind kind;
    QString missingValue;  // what the dialog shows for an absent or unreadable key
};

// The 25 keys in the order they are written, with their kind and the dialog's
// value for a missing key.
const std::vector<ParGenKeyInfo>& ParGen_Key_Table();

// The dialog's values, key → text as it is written: list indices and flags in
// their written form ("-1" for a list with no selection), edit texts unchanged.
using ParGenValues = QMap<QString, QString>;

// The device type shown when there is no parameter file at all.
inline constexpr int kDeviceTypeWithEthernet = 1;

// The values the dialog shows for a configuration without a parameter file:
// every key's missing-key value, except the device type "With Ethernet Port".
ParGenValues ParGen_Defaults_Without_File();

// The values the dialog shows for a loaded file, key by key: a list index that
// does not parse and an absent or unreadable key take the missing-key value; a
// flag is on exactly when its text is "1". A missing or malformed file gives
// ParGen_Defaults_Without_File().
ParGenValues Read_ParGen_Values(const ParGenFile& file);

// The 25 (key, text) pairs to write, in table order.
QList<QPair<QString, QString>> ParGen_Pairs(const ParGenValues& values);

// A field's text as an integer, read by the image compiler's rule (Parse_Number);
// text that is not a number by that rule gives `fallback`.
int Parse_Field_Int(const QString& text, int fallback);
