#pragma once

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <vector>

class ParGenFile;

// The names of the parameter file's keys. ParGen_Key_Table() lists each of them
// once; everything else names a key through these constants.
namespace pargen_keys {
inline constexpr QLatin1String Device_Type_Type{"Device_Type_Type"};
inline constexpr QLatin1String Port_0_Baud{"Port_0_Baud"};
inline constexpr QLatin1String Port_0_Par{"Port_0_Par"};
inline constexpr QLatin1String Port_0_DevID{"Port_0_DevID"};
inline constexpr QLatin1String Port_0_BroadCast{"Port_0_BroadCast"};
inline constexpr QLatin1String Port_1_Port{"Port_1_Port"};
inline constexpr QLatin1String Port_1_Baud{"Port_1_Baud"};
inline constexpr QLatin1String Port_1_Par{"Port_1_Par"};
inline constexpr QLatin1String Port_1_DevID{"Port_1_DevID"};
inline constexpr QLatin1String Port_1_BroadCast{"Port_1_BroadCast"};
inline constexpr QLatin1String Opt_Off_Reg{"Opt_Off_Reg"};
inline constexpr QLatin1String Opt_Off_Status{"Opt_Off_Status"};
inline constexpr QLatin1String Ethernet_IP1{"Ethernet_IP1"};
inline constexpr QLatin1String Ethernet_IP2{"Ethernet_IP2"};
inline constexpr QLatin1String Ethernet_IP3{"Ethernet_IP3"};
inline constexpr QLatin1String Ethernet_IP4{"Ethernet_IP4"};
inline constexpr QLatin1String Ethernet_SM1{"Ethernet_SM1"};
inline constexpr QLatin1String Ethernet_SM2{"Ethernet_SM2"};
inline constexpr QLatin1String Ethernet_SM3{"Ethernet_SM3"};
inline constexpr QLatin1String Ethernet_SM4{"Ethernet_SM4"};
inline constexpr QLatin1String Ethernet_GAT1{"Ethernet_GAT1"};
inline constexpr QLatin1String Ethernet_GAT2{"Ethernet_GAT2"};
inline constexpr QLatin1String Ethernet_GAT3{"Ethernet_GAT3"};
inline constexpr QLatin1String Ethernet_GAT4{"Ethernet_GAT4"};
inline constexpr QLatin1String Ethernet_EN_GAT{"Ethernet_EN_GAT"};
}  // namespace pargen_keys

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
// value for a missing key. The only list of the keys.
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
