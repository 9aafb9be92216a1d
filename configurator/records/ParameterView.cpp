#include "records/ParameterView.h"

#include <QLatin1String>

#include "settings/ParGenLists.h"

namespace {

namespace keys = pargen_keys;

// One field of the dialog: its panel's title slot, its caption slot, and for the
// four edits of an address row which of the four it is (0 for a field of its own).
struct FieldPlace {
    QLatin1String key;
    int panelSlot;
    int captionSlot;
    int byteOfRow;
};

constexpr int kPanelDeviceType = 454;
constexpr int kPanelPort0 = 406;
constexpr int kPanelPort1 = 415;
constexpr int kPanelOptions = 426;
constexpr int kPanelEthernet = 431;
// The panels in the dialog's order; the dialog numbers them from 1 in this order.
constexpr int kPanelOrder[] = {kPanelDeviceType, kPanelPort0, kPanelPort1, kPanelOptions,
                               kPanelEthernet};

// Every field in the order the dialog shows them, top to bottom.
const FieldPlace kFields[] = {
    {keys::Device_Type_Type, kPanelDeviceType, 455, 0},
    {keys::Port_0_Baud, kPanelPort0, 407, 0},
    {keys::Port_0_Par, kPanelPort0, 409, 0},
    {keys::Port_0_DevID, kPanelPort0, 411, 0},
    {keys::Port_0_BroadCast, kPanelPort0, 413, 0},
    {keys::Port_1_Port, kPanelPort1, 416, 0},
    {keys::Port_1_Baud, kPanelPort1, 418, 0},
    {keys::Port_1_Par, kPanelPort1, 420, 0},
    {keys::Port_1_DevID, kPanelPort1, 422, 0},
    {keys::Port_1_BroadCast, kPanelPort1, 424, 0},
    {keys::Opt_Off_Reg, kPanelOptions, 427, 0},
    {keys::Opt_Off_Status, kPanelOptions, 429, 0},
    {keys::Ethernet_IP1, kPanelEthernet, 432, 1},
    {keys::Ethernet_IP2, kPanelEthernet, 432, 2},
    {keys::Ethernet_IP3, kPanelEthernet, 432, 3},
    {keys::Ethernet_IP4, kPanelEthernet, 432, 4},
    {keys::Ethernet_SM1, kPanelEthernet, 437, 1},
    {keys::Ethernet_SM2, kPanelEthernet, 437, 2},
    {keys::Ethernet_SM3, kPanelEthernet, 437, 3},
    {keys::Ethernet_SM4, kPanelEthernet, 437, 4},
    // The gateway row: its check box, then its four edits.
    {keys::Ethernet_EN_GAT, kPanelEthernet, 442, 0},
    {keys::Ethernet_GAT1, kPanelEthernet, 442, 1},
    {keys::Ethernet_GAT2, kPanelEthernet, 442, 2},
    {keys::Ethernet_GAT3, kPanelEthernet, 442, 3},
    {keys::Ethernet_GAT4, kPanelEthernet, 442, 4},
};

QString Panel_Caption(int panelSlot, const QStringList& texts) {
    int number = 1;
    for (int slot : kPanelOrder) {
        if (slot == panelSlot) break;
        ++number;
    }
    return QStringLiteral("%1. %2").arg(number).arg(texts.value(panelSlot));
}

ParGenKind Kind_Of(const QString& key) {
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        if (info.key == key) return info.kind;
    }
    return ParGenKind::Text;
}

}  // namespace

QString Shown_Value(const QString& key, const QString& stored, const QStringList& texts) {
    switch (Kind_Of(key)) {
        case ParGenKind::ListIndex: {
            const QStringList& entries = List_Entries_Of_Key(key);
            const int index = Parse_Field_Int(stored, -1);
            return index >= 0 && index < entries.size() ? entries.at(index) : QString();
        }
        case ParGenKind::Flag:
            return texts.value(stored == QLatin1String("1") ? kSlotCheckOn : kSlotCheckOff);
        case ParGenKind::Text:
            break;
    }
    return stored;
}

ParameterView Parameter_View(const ParGenValues& values, const QStringList& texts) {
    // The dialog hides the Ethernet panel exactly when the first device type is chosen.
    const bool ethernetShown = Parse_Field_Int(values.value(keys::Device_Type_Type), -1) != 0;
    ParameterView view;
    for (const FieldPlace& field : kFields) {
        ParameterRow row;
        row.panel = Panel_Caption(field.panelSlot, texts);
        row.key = field.key;
        row.caption = texts.value(field.captionSlot);
        if (field.byteOfRow != 0) {
            row.caption += QStringLiteral(" (%1)").arg(field.byteOfRow);
        }
        row.stored = values.value(field.key);
        row.shown = Shown_Value(field.key, row.stored, texts);
        row.visible = field.panelSlot != kPanelEthernet || ethernetShown;
        view.push_back(row);
    }
    return view;
}

ParameterView Visible_Rows(const ParameterView& view) {
    ParameterView rows;
    for (const ParameterRow& row : view) {
        if (row.visible) rows.push_back(row);
    }
    return rows;
}
