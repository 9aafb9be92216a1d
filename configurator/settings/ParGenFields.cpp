/*
 * Turns a loaded parameter file into the texts the dialog shows, and those texts into the pairs to
 * write. Reading, defaults and writing all loop over one key table, so a key added there takes
 * part in all three. Reading brings list indices and flags into their written form and leaves edit
 * texts alone.
 */
#include "settings/ParGenFields.h"

#include "settings/ParGenFile.h"
#include "settings/ParGenNumber.h"

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid.
const std::vector<ParGenKeyInfo>& ParGen_Key_Table() {
    using K = ParGenKind;
    static const std::vector<ParGenKeyInfo> table = {
        {pargen_keys::Device_Type_Type, K::ListIndex, "0"},
        {pargen_keys::Port_0_Baud, K::ListIndex, "7"},
        {pargen_keys::Port_0_Par, K::ListIndex, "0"},
        {pargen_keys::Port_0_DevID, K::Text, "1"},
        {pargen_keys::Port_0_BroadCast, K::Flag, "0"},
        {pargen_keys::Port_1_Port, K::ListIndex, "1"},
        {pargen_keys::Port_1_Baud, K::ListIndex, "7"},
        {pargen_keys::Port_1_Par, K::ListIndex, "0"},
        {pargen_keys::Port_1_DevID, K::Text, "1"},
        {pargen_keys::Port_1_BroadCast, K::Flag, "0"},
        {pargen_keys::Opt_Off_Reg, K::Text, "0"},
        {pargen_keys::Opt_Off_Status, K::Text, "0"},
        {pargen_keys::Ethernet_IP1, K::Text, "192"},
        {pargen_keys::Ethernet_IP2, K::Text, "168"},
        {pargen_keys::Ethernet_IP3, K::Text, "0"},
        {pargen_keys::Ethernet_IP4, K::Text, "10"},
        {pargen_keys::Ethernet_SM1, K::Text, "255"},
        {pargen_keys::Ethernet_SM2, K::Text, "255"},
        {pargen_keys::Ethernet_SM3, K::Text, "255"},
        {pargen_keys::Ethernet_SM4, K::Text, "0"},
        {pargen_keys::Ethernet_GAT1, K::Text, "192"},
        {pargen_keys::Ethernet_GAT2, K::Text, "168"},
        {pargen_keys::Ethernet_GAT3, K::Text, "0"},
        {pargen_keys::Ethernet_GAT4, K::Text, "1"},
        {pargen_keys::Ethernet_EN_GAT, K::Flag, "0"},
    };
    return table;
}

int Parse_Field_Int(const QString& text, int fallback) {
    return Parse_Number(text).value_or(fallback);
}

ParGenValues ParGen_Defaults_Without_File() {
    ParGenValues values;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        values.insert(info.key, info.missingValue);
    }
    // This replaces the "0" that the loop stored for the device type, so it has to come after the
    // loop.
    values.insert(pargen_keys::Device_Type_Type, QString::number(kDeviceTypeWithEthernet));
    return values;
}

ParGenValues Read_ParGen_Values(const ParGenFile& file) {
    if (file.state() != ParGenFile::State::Loaded) {
        return ParGen_Defaults_Without_File();
    }
    ParGenValues values;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        // An element that is present but empty gives an empty text, not a missing value, so an
        // edit stays empty instead of taking the default.
        const std::optional<QString> text = file.Value(info.key);
        QString value = info.missingValue;
        if (text) {
            switch (info.kind) {
                case ParGenKind::ListIndex:
                    // A baud text that is no number becomes "7", the table's value. An index past
                    // the end of its list is kept, since no list length is checked here.
                    value = QString::number(
                        Parse_Field_Int(*text, Parse_Field_Int(info.missingValue, 0)));
                    break;
                case ParGenKind::Flag:
                    value = *text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
                    break;
                case ParGenKind::Text:
                    value = *text;
                    break;
            }
        }
        values.insert(info.key, value);
    }
    return values;
}

QList<QPair<QString, QString>> ParGen_Pairs(const ParGenValues& values) {
    QList<QPair<QString, QString>> pairs;
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        // The map is sorted by key name, so the order has to come from the table; a key the map
        // lacks gives a pair with an empty text.
        pairs.append({info.key, values.value(info.key)});
    }
    return pairs;
}
