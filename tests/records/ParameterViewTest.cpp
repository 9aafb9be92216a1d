// The parameter view against the settings dialog itself: the same rows, captions,
// panels and values as the dialog shows them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <set>

#include "RecordsTestSupport.h"
#include "records/ParameterView.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "state/UComon.h"
#include "support/TempAppDir.h"

namespace {

// Each key's field in the dialog and the control that carries its caption.
struct FieldNames {
    const char* key;
    const char* field;
    const char* captionControl;
};

const FieldNames kFieldNames[] = {
    {"Device_Type_Type", "CB_Device_Type_Type", "L_Device_Type_Type"},
    {"Port_0_Baud", "CB_Port0_Baudrate", "L_Port0_Baudrate"},
    {"Port_0_Par", "CB_Port0_Parity", "L_Port0_Parity"},
    {"Port_0_DevID", "E_Port0_Device_ID", "L_Port0_Device_ID"},
    {"Port_0_BroadCast", "CB_Port0_Enable_Broadcast", "CB_Port0_Enable_Broadcast"},
    {"Port_1_Port", "CB_Port1_Serial", "L_Port1_Serial"},
    {"Port_1_Baud", "CB_Port1_Baudrate", "L_Port1_Baudrate"},
    {"Port_1_Par", "CB_Port1_Parity", "L_Port1_Parity"},
    {"Port_1_DevID", "E_Port1_Device_ID", "L_Port1_Device_ID"},
    {"Port_1_BroadCast", "CB_Port1_Enable_Broadcast", "CB_Port1_Enable_Broadcast"},
    {"Opt_Off_Reg", "E_Options_Offset_Registers", "L_Options_Offset_Registers"},
    {"Opt_Off_Status", "E_Options_Offset_Status", "L_Options_Offset_Status"},
    {"Ethernet_IP1", "E_Ethernet_IP1", "L_Ethernet_IP"},
    {"Ethernet_IP2", "E_Ethernet_IP2", "L_Ethernet_IP"},
    {"Ethernet_IP3", "E_Ethernet_IP3", "L_Ethernet_IP"},
    {"Ethernet_IP4", "E_Ethernet_IP4", "L_Ethernet_IP"},
    {"Ethernet_SM1", "E_Ethernet_SM1", "L_Ethernet_SM"},
    {"Ethernet_SM2", "E_Ethernet_SM2", "L_Ethernet_SM"},
    {"Ethernet_SM3", "E_Ethernet_SM3", "L_Ethernet_SM"},
    {"Ethernet_SM4", "E_Ethernet_SM4", "L_Ethernet_SM"},
    {"Ethernet_EN_GAT", "CB_Ethernet_En_GAT", "CB_Ethernet_En_GAT"},
    {"Ethernet_GAT1", "E_Ethernet_GAT1", "CB_Ethernet_En_GAT"},
    {"Ethernet_GAT2", "E_Ethernet_GAT2", "CB_Ethernet_En_GAT"},
    {"Ethernet_GAT3", "E_Ethernet_GAT3", "CB_Ethernet_En_GAT"},
    {"Ethernet_GAT4", "E_Ethernet_GAT4", "CB_Ethernet_En_GAT"},
};

QString Control_Text(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    return {};
}

// The value as the dialog's field shows it, check boxes in the language's words.
QString Field_Text(QWidget* field, const QStringList& texts) {
    if (auto* list = qobject_cast<QComboBox*>(field)) return list->currentText();
    if (auto* check = qobject_cast<QCheckBox*>(field)) {
        return texts.value(check->isChecked() ? kSlotCheckOn : kSlotCheckOff);
    }
    return qobject_cast<QLineEdit*>(field)->text();
}

CategoryPanel* Panel_Of(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* panel = qobject_cast<CategoryPanel*>(w)) return panel;
    }
    return nullptr;
}

// A configuration no dialog writes but a decoded device may hold: list indices past
// their lists, a flag byte of 2.
ParGenValues Odd_Values(int deviceType) {
    ParGenValues values = ConfigurationGenerator(1).Next(deviceType);
    values.insert("Port_0_Baud", "8");
    values.insert("Port_1_Par", "3");
    values.insert("Port_1_Port", "2");
    values.insert("Port_0_BroadCast", "2");
    return values;
}

}  // namespace

// For both languages and both device types, over generated configurations and odd
// ones: every key once, in the order of the dialog's fields, each row with the
// dialog's panel caption, field caption, shown value and visibility.
TEST(ParameterView, ShowsWhatTheDialogShows) {
    TempAppDir dir;
    for (bool italian : {false, true}) {
        AppState state;
        state.LangTexts = Interface_Texts(italian);
        state.ParGenFile = dir.file("ParGen.xml");
        TFParGen dialog(state);
        ConfigurationGenerator generator(7);
        for (int deviceType : {0, 1}) {
            std::vector<ParGenValues> configurations = {Odd_Values(deviceType)};
            for (int i = 0; i < 12; ++i) configurations.push_back(generator.Next(deviceType));
            for (const ParGenValues& values : configurations) {
                Write_Values(state.ParGenFile, values);
                dialog.FormShow();
                const ParameterView view = Parameter_View(values, state.LangTexts);
                ASSERT_EQ(view.size(), std::size(kFieldNames));
                for (size_t i = 0; i < view.size(); ++i) {
                    const ParameterRow& row = view[i];
                    const FieldNames& names = kFieldNames[i];
                    SCOPED_TRACE(names.key);
                    auto* field = dialog.findChild<QWidget*>(names.field);
                    auto* captionControl = dialog.findChild<QWidget*>(names.captionControl);
                    ASSERT_TRUE(field && captionControl);
                    EXPECT_EQ(row.key, names.key);
                    EXPECT_EQ(row.stored, values.value(names.key));
                    EXPECT_EQ(row.shown, Field_Text(field, state.LangTexts));
                    EXPECT_TRUE(row.caption.startsWith(Control_Text(captionControl)))
                        << row.caption.toStdString();
                    EXPECT_FALSE(Control_Text(captionControl).isEmpty());
                    EXPECT_EQ(row.panel, Panel_Of(field)->caption());
                    EXPECT_EQ(row.visible, !Panel_Of(field)->isHidden());
                }
            }
        }
    }
}

// Within a panel no two rows share a caption: the four edits of an address row are
// told apart by their place.
TEST(ParameterView, RowsOfAPanelAreToldApart) {
    const ParameterView view =
        Parameter_View(ConfigurationGenerator(3).Next(1), Interface_Texts(false));
    std::set<std::pair<QString, QString>> captions;
    for (const ParameterRow& row : view) {
        EXPECT_TRUE(captions.insert({row.panel, row.caption}).second) << row.caption.toStdString();
    }
}
