/*
 * Checks the communication settings dialog TFParGen together with its parameter file: what it
 * shows for a missing, partial, broken or unreadable file, what OK checks and writes, and how
 * panels, keys, wheel and language behave. The fixture gives each test its own folder, texts and
 * file path; the file itself exists only once a test or OK writes it. The dialog reads the file
 * each time it is shown, not when it is created, so a test has to write the file before Open or
 * show. OK closes the dialog only after its checks and the write have succeeded, and anything it
 * reports is collected in messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <map>
#include <memory>

#include "language/ULanguage.h"
#include "settings/ParGenFile.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "state/UComon.h"
#include "support/RecordingMessages.h"
#include "support/TempAppDir.h"
#include "support/TestFiles.h"

namespace {

// Handling one event can post another, such as a layout request that follows a resize. Several
// passes let such chains finish, so that sizes and positions can be compared afterwards.
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class ParGenDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        // The texts must be in place before a dialog is built, because its constructor already
        // takes captions and hints from them.
        Load_Default_Texts(state);
        state.SwCodeText = "ZE52836";
        // Only the path is set here. A test that writes nothing therefore sees the dialog as it
        // behaves without a file.
        state.ParGenFile = dir.file("ParGen.xml");
    }

    // A dialog as the main window shows it: created once, then shown.
    std::unique_ptr<TFParGen> Open() {
        auto dialog = std::make_unique<TFParGen>(state);
        dialog->show();
        Settle();
        return dialog;
    }

    // The top of a panel inside the group's content.
    static int Top_Of(const CategoryPanel* panel) { return panel->geometry().top(); }

    TempAppDir dir;
    AppState state;
    // Collects the messages for the test to inspect. The list grows over all dialogs a test opens,
    // so counts and last() refer to the whole test so far.
    RecordingMessages messages;
};

}  // namespace

// The check the dialog makes at creation: a key whose field is missing or of another
// kind would otherwise be cast to the wrong widget when the file is shown.
TEST(ParGenDialogFields, KeysWithoutAFieldOfTheirKindAreNamed) {
    // Three bare widgets are enough: the check looks only at whether a key has a widget of the
    // right class, so one widget can stand in for all keys of its kind.
    QComboBox list;
    QCheckBox box;
    QLineEdit edit;
    const std::map<ParGenKind, QWidget*> ofKind = {
        {ParGenKind::ListIndex, &list}, {ParGenKind::Flag, &box}, {ParGenKind::Text, &edit}};
    QHash<QString, QWidget*> fields;
    // Every key of the table gets a widget of its kind, which is the complete state in which
    // nothing may be reported.
    for (const ParGenKeyInfo& info : ParGen_Key_Table()) {
        fields.insert(info.key, ofKind.at(info.kind));
    }
    EXPECT_TRUE(Keys_Without_Field(fields).isEmpty());

    // Three different mistakes follow: a key with no entry, a flag that points to a line edit, and
    // a key whose widget is null. All three have to be named.
    fields.remove(QStringLiteral("Port_0_DevID"));
    fields.insert(QStringLiteral("Port_0_BroadCast"), &edit);
    fields.insert(QStringLiteral("Port_0_Baud"), nullptr);
    // The expected order differs from the order of the changes above, and a QHash promises no
    // order of its own, so the result has to follow some other fixed sequence of keys.
    EXPECT_EQ(Keys_Without_Field(fields),
              QStringList({"Port_0_Baud", "Port_0_DevID", "Port_0_BroadCast"}));
}

TEST_F(ParGenDialog, CreationSizesTitlesAndHeights) {
    // Built but not shown, so everything checked here comes from the constructor alone, before any
    // file is read.
    TFParGen dialog(state);
    EXPECT_EQ(dialog.size(), QSize(460, 700));
    EXPECT_EQ(dialog.windowTitle(), "Set Communication");
    EXPECT_EQ(dialog.L_SW_Code->text(), "ZE52836");
    EXPECT_EQ(dialog.CP_Port1->caption(), "3. Port 1 (RS232 / RS485)");

    // Panel, full title and height in pixels. Later tests add up these heights to find where a
    // panel should start.
    const std::vector<std::tuple<CategoryPanel*, QString, int>> panels = {
        {dialog.CP_Device_Type, "1. Device Type", 67},
        {dialog.CP_Port0, "2. Port 0 (RS485)", 149},
        {dialog.CP_Port1, "3. Port 1 (RS232 / RS485)", 177},
        {dialog.CP_Options, "4. Options", 94},
        {dialog.CP_Ethernet, "5. Ethernet", 123},
    };
    for (const auto& [panel, title, height] : panels) {
        EXPECT_EQ(panel->caption(), title);
        EXPECT_EQ(panel->Panel_Height(), height) << title.toStdString();
    }
    // At creation the first device type is selected: no Ethernet panel.
    EXPECT_EQ(dialog.CB_Device_Type_Type->currentIndex(), 0);
    // isHidden is true only for a widget that was hidden explicitly. isVisible would be false for
    // every panel here, since the dialog has not been shown.
    EXPECT_TRUE(dialog.CP_Ethernet->isHidden());
    EXPECT_TRUE(dialog.CP_Ethernet_Connection->isHidden());
}

// Each control takes its caption and hint from its own slot, hidden ones included,
// and a language change retitles everything but the panels.
TEST_F(ParGenDialog, SetLangUsesEachControlsSlots) {
    // Each text becomes its own slot number, so a control that takes its caption from a wrong slot
    // shows which one it used. Slot 402, for example, now reads "#402".
    for (int slot = 0; slot < state.LangTexts.size(); ++slot) {
        state.LangTexts[slot] = QStringLiteral("#%1").arg(slot);
    }
    TFParGen dialog(state);
    // The controls are looked up by object name, so the names in this table must match those the
    // dialog gives its widgets.
    const std::vector<std::tuple<const char*, int, int>> controls = {
        // control, caption slot (0: none), hint slot (0: none)
        {"Btn_OK", 402, 404},
        {"Btn_Cancel", 403, 405},
        {"L_SW_Desc", 401, 0},
        {"L_Device_Type_Type", 455, 0},
        {"CB_Device_Type_Type", 0, 456},
        {"L_Port0_Baudrate", 407, 0},
        {"CB_Port0_Baudrate", 0, 408},
        {"L_Port0_Parity", 409, 0},
        {"CB_Port0_Parity", 0, 410},
        {"L_Port0_Device_ID", 411, 0},
        {"E_Port0_Device_ID", 0, 412},
        {"CB_Port0_Enable_Broadcast", 413, 414},
        {"L_Port1_Serial", 416, 0},
        {"CB_Port1_Serial", 0, 417},
        {"L_Port1_Baudrate", 418, 0},
        {"CB_Port1_Baudrate", 0, 419},
        {"L_Port1_Parity", 420, 0},
        {"CB_Port1_Parity", 0, 421},
        {"L_Port1_Device_ID", 422, 0},
        {"E_Port1_Device_ID", 0, 423},
        {"CB_Port1_Enable_Broadcast", 424, 425},
        {"L_Options_Offset_Registers", 427, 0},
        {"E_Options_Offset_Registers", 0, 428},
        {"L_Options_Offset_Status", 429, 0},
        {"E_Options_Offset_Status", 0, 430},
        {"L_Ethernet_IP", 432, 0},
        {"E_Ethernet_IP1", 0, 433},
        {"E_Ethernet_IP4", 0, 436},
        {"L_Ethernet_SM", 437, 0},
        {"E_Ethernet_SM1", 0, 438},
        {"E_Ethernet_SM4", 0, 441},
        {"CB_Ethernet_En_GAT", 442, 443},
        {"E_Ethernet_GAT1", 0, 444},
        {"E_Ethernet_GAT4", 0, 447},
        {"CB_Ethernet_DNS", 448, 449},
        {"E_Ethernet_DNS1", 0, 450},
        {"E_Ethernet_DNS4", 0, 453},
        {"L_Connection_Host_Name", 458, 0},
        {"E_Connection_Host_Name", 0, 459},
        {"CB_Connection_DHCP_Cable", 460, 461},
        {"CB_Connection_DHCP_WiFi", 462, 463},
        {"CB_Connection_En_DNS", 464, 465},
        {"L_Connection_Primary_DNS", 466, 0},
        {"E_Connection_Primary_DNS1", 0, 467},
        {"E_Connection_Primary_DNS4", 0, 470},
        {"L_Connection_Secondary_DNS", 471, 0},
        {"E_Connection_Secondary_DNS1", 0, 472},
        {"E_Connection_Secondary_DNS4", 0, 475},
    };
    // Labels and buttons both have a text but no common base class that offers it. Check boxes
    // count as buttons here; other widgets have no caption to compare.
    const auto caption = [](QWidget* widget) {
        if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
        return QStringLiteral("(no caption)");
    };
    for (const auto& [name, captionSlot, hintSlot] : controls) {
        auto* widget = dialog.findChild<QWidget*>(name);
        // A wrong name ends the test here, since the pointer is used right below.
        ASSERT_NE(widget, nullptr) << name;
        if (captionSlot) {
            EXPECT_EQ(caption(widget), QStringLiteral("#%1").arg(captionSlot)) << name;
        }
        if (hintSlot) {
            EXPECT_EQ(widget->toolTip(), QStringLiteral("#%1").arg(hintSlot)) << name;
        }
    }
    EXPECT_EQ(dialog.windowTitle(), "#400");
    // The number in front belongs to the dialog, and only the part after "5. " comes from slot
    // 431.
    EXPECT_EQ(dialog.CP_Ethernet->caption(), "5. #431");

    state.LangTexts[400] = "Kommunikation";
    state.LangTexts[431] = "Netz";
    state.LangTexts[442] = "Gateway!";
    // Changing the slots alone alters nothing on screen; Set_Lang reads them again and puts the
    // panel's number back in front of the new text.
    dialog.Set_Lang();
    EXPECT_EQ(dialog.windowTitle(), "Kommunikation");
    EXPECT_EQ(dialog.CB_Ethernet_En_GAT->text(), "Gateway!");
    EXPECT_EQ(dialog.CP_Ethernet->caption(), "5. Netz");  // panels follow the language too
}

TEST_F(ParGenDialog, NoFileShowsTheEthernetVariantAndItsDefaults) {
    auto dialog = Open();
    // A missing file is treated as a first start: the Ethernet variant is selected and every field
    // gets its default, without any message.
    EXPECT_EQ(dialog->CB_Device_Type_Type->currentText(), "With Ethernet Port");
    EXPECT_FALSE(dialog->CP_Ethernet->isHidden());
    EXPECT_EQ(dialog->CB_Port0_Baudrate->currentText(), "115200");
    EXPECT_EQ(dialog->CB_Port1_Parity->currentText(), "NONE");
    EXPECT_EQ(dialog->CB_Port1_Serial->currentText(), "RS485");
    EXPECT_EQ(dialog->E_Port1_Device_ID->text(), "1");
    EXPECT_FALSE(dialog->CB_Port0_Enable_Broadcast->isChecked());
    EXPECT_EQ(dialog->E_Options_Offset_Status->text(), "0");
    const QStringList address = {dialog->E_Ethernet_IP1->text(), dialog->E_Ethernet_IP2->text(),
                                 dialog->E_Ethernet_IP3->text(), dialog->E_Ethernet_IP4->text()};
    EXPECT_EQ(address.join('.'), "192.168.0.10");
    EXPECT_EQ(dialog->E_Ethernet_GAT4->text(), "1");
    EXPECT_FALSE(dialog->CB_Ethernet_En_GAT->isChecked());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ParGenDialog, FileWithoutDeviceTypeShowsTheSerialVariant) {
    // The file exists but lacks the device type, and this leads to the serial variant, unlike a
    // missing file. The other absent keys still take their defaults, such as 192 for the first
    // address byte.
    Write_File(state.ParGenFile, "<Par_Gen><Port_0_DevID>9</Port_0_DevID></Par_Gen>");
    auto dialog = Open();
    EXPECT_EQ(dialog->CB_Device_Type_Type->currentText(), "Without Ethernet Port");
    EXPECT_TRUE(dialog->CP_Ethernet->isHidden());
    EXPECT_EQ(dialog->E_Port0_Device_ID->text(), "9");
    EXPECT_EQ(dialog->E_Ethernet_IP1->text(), "192");
}

TEST_F(ParGenDialog, ListIndexOutsideTheListIsWrittenBackAsMinusOne) {
    // The device type list has entries 0 and 1 only, so 2 is just past its end; 7 lies outside the
    // parity list as well.
    Write_File(state.ParGenFile,
               "<Par_Gen><Device_Type_Type>2</Device_Type_Type><Port_0_Par>7</Port_0_Par>"
               "</Par_Gen>");
    auto dialog = Open();
    EXPECT_EQ(dialog->CB_Device_Type_Type->currentIndex(), -1);
    EXPECT_EQ(dialog->CB_Port0_Parity->currentIndex(), -1);
    // With nothing selected the Ethernet panel stays in view; it is index 0, the serial variant,
    // that hides it.
    EXPECT_FALSE(dialog->CP_Ethernet->isHidden());
    // OK accepts lists without a selection and stores their index of -1, so the original 2 and 7
    // are gone from the file afterwards.
    dialog->Btn_OK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << messages.texts().join('|').toStdString();
    const ParGenFile file = ParGenFile::Load(state.ParGenFile);
    EXPECT_EQ(file.Value("Device_Type_Type"), QString("-1"));
    EXPECT_EQ(file.Value("Port_0_Par"), QString("-1"));
}

TEST_F(ParGenDialog, EveryFieldRoundTripsAsTyped) {
    QStringList typed;
    {
        // The inner block destroys this dialog before the second one is opened, so the values can
        // reach the second only through the file.
        auto dialog = Open();
        dialog->CB_Device_Type_Type->setCurrentIndex(1);
        dialog->CB_Port0_Baudrate->setCurrentIndex(0);
        dialog->CB_Port0_Parity->setCurrentIndex(2);
        dialog->CB_Port1_Serial->setCurrentIndex(0);
        dialog->CB_Port1_Baudrate->setCurrentIndex(4);
        dialog->CB_Port1_Parity->setCurrentIndex(1);
        dialog->CB_Port0_Enable_Broadcast->setChecked(true);
        dialog->CB_Port1_Enable_Broadcast->setChecked(true);
        dialog->CB_Ethernet_En_GAT->setChecked(true);
        // Several numbers carry leading zeros on purpose. They must pass the range checks by
        // value, "0255" as 255 and "007" as 7, yet be stored and shown again exactly as typed.
        const std::vector<std::pair<QLineEdit*, QString>> edits = {
            {dialog->E_Port0_Device_ID, "007"},
            {dialog->E_Port1_Device_ID, "250"},
            {dialog->E_Options_Offset_Registers, "00061535"},
            {dialog->E_Options_Offset_Status, "12"},
            {dialog->E_Ethernet_IP1, "010"},
            {dialog->E_Ethernet_IP2, "1"},
            {dialog->E_Ethernet_IP3, "002"},
            {dialog->E_Ethernet_IP4, "3"},
            {dialog->E_Ethernet_SM1, "255"},
            {dialog->E_Ethernet_SM2, "0255"},
            {dialog->E_Ethernet_SM3, "0"},
            {dialog->E_Ethernet_SM4, "00"},
            {dialog->E_Ethernet_GAT1, "10"},
            {dialog->E_Ethernet_GAT2, "01"},
            {dialog->E_Ethernet_GAT3, "2"},
            {dialog->E_Ethernet_GAT4, "254"},
        };
        for (const auto& [edit, text] : edits) edit->setText(text);
        dialog->Btn_OK->click();
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << messages.texts().join('|').toStdString();
        EXPECT_FALSE(dialog->isVisible());
        // Taken after OK, so it would also reveal a field that OK itself had rewritten. The list
        // depends on the order of the keys, which has to be the same for both dialogs.
        typed = dialog->Current_Values().values();
    }
    auto again = Open();
    EXPECT_EQ(again->Current_Values().values(), typed);
    EXPECT_EQ(again->E_Port0_Device_ID->text(), "007");
    // Index 4 was chosen above, and the text shows that the stored index leads back to the same
    // entry.
    EXPECT_EQ(again->CB_Port1_Baudrate->currentText(), "19200");
    EXPECT_TRUE(again->CB_Ethernet_En_GAT->isChecked());
}

TEST_F(ParGenDialog, OkShowsOnlyTheFirstFailureAndWritesNothing) {
    auto dialog = Open();
    // Both device IDs are wrong, but only port 0 may be reported: the checks stop at the first
    // failure.
    dialog->E_Port0_Device_ID->setText("0");
    dialog->E_Port1_Device_ID->setText("abc");
    dialog->Btn_OK->click();
    EXPECT_EQ(messages.texts(),
              QStringList{"Port 0 (RS485)!! Device ID must be between 1 and 250"});
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(dialog->isVisible());
    // Nothing is written unless all checks pass, so there is no file yet, not even one with the
    // valid fields.
    EXPECT_FALSE(QFile::exists(state.ParGenFile));
    EXPECT_EQ(dialog->E_Port1_Device_ID->text(), "abc");

    // 250 is the highest ID allowed and has to pass, which lets the check move on to port 1 and
    // its "abc".
    dialog->E_Port0_Device_ID->setText("250");
    dialog->Btn_OK->click();
    EXPECT_EQ(messages.texts().last(),
              "Port 1 (RS232 / RS485)!! Device ID must be between 1 and 250");
    EXPECT_EQ(messages.shown.size(), 2u);
    EXPECT_FALSE(QFile::exists(state.ParGenFile));
}

TEST_F(ParGenDialog, EthernetChecksFollowTheDeviceTypeAndGatewayBox) {
    auto dialog = Open();
    // Index 0 is the variant without Ethernet. Its address fields are not checked, so OK stores
    // 300 and 999 as they stand.
    dialog->CB_Device_Type_Type->setCurrentIndex(0);
    dialog->E_Ethernet_IP1->setText("300");
    dialog->E_Ethernet_GAT1->setText("999");
    dialog->Btn_OK->click();
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(ParGenFile::Load(state.ParGenFile).Value("Ethernet_IP1"), QString("300"));

    // The second dialog loads those values from the file. Choosing the Ethernet variant makes the
    // 300 an error, although nobody typed it here.
    auto withEthernet = Open();
    withEthernet->CB_Device_Type_Type->setCurrentIndex(1);
    withEthernet->Btn_OK->click();
    EXPECT_EQ(messages.texts(),
              QStringList{"Error Ethernet!! IP Address 1 must be between 0 and 255"});
    withEthernet->E_Ethernet_IP1->setText("10");
    withEthernet->Btn_OK->click();
    // The count is still one, from the address error above; the corrected address passes and the
    // stored gateway value is not looked at.
    EXPECT_EQ(messages.shown.size(), 1u) << "gateway 999 passes while its box is unchecked";
    EXPECT_EQ(ParGenFile::Load(state.ParGenFile).Value("Ethernet_GAT1"), QString("999"));

    // The third dialog finds the Ethernet type and the 999 in the file. Ticking the box is all it
    // takes to make the gateway bytes count.
    auto withGateway = Open();
    withGateway->CB_Ethernet_En_GAT->setChecked(true);
    withGateway->Btn_OK->click();
    EXPECT_EQ(messages.texts().last(), "Error Ethernet!! GATEWAY IP 1 must be between 0 and 255");
}

TEST_F(ParGenDialog, CancelLeavesTheFileAndNextShowingReloads) {
    {
        // Here the value is changed and then cancelled with no file present, so Cancel must not
        // create one either.
        auto dialog = Open();
        dialog->E_Port0_Device_ID->setText("5");
        dialog->Btn_Cancel->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(state.ParGenFile));
    }
    const QByteArray stored = "<Par_Gen><Port_0_DevID>12</Port_0_DevID></Par_Gen>";
    Write_File(state.ParGenFile, stored);
    TFParGen dialog(state);
    // The same dialog object is shown twice. The 77 typed in the first round has to give way to
    // the stored 12 in the second, which proves that each showing reads the file again.
    for (int showing = 0; showing < 2; ++showing) {
        dialog.show();
        Settle();
        EXPECT_EQ(dialog.E_Port0_Device_ID->text(), "12");
        dialog.E_Port0_Device_ID->setText("77");
        // Closing the window counts as Cancel: the result is Rejected and the 77 is dropped.
        dialog.close();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The bytes are compared, not the parsed values, so even a rewrite with the same content would
    // be noticed.
    EXPECT_EQ(Read_File(state.ParGenFile), stored);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ParGenDialog, MalformedFileIsReportedAndKeptUntilOk) {
    const QByteArray broken = "<Par_Gen>\n<Port_0_DevID>9</Port_1_DevID>\n</Par_Gen>\n";
    Write_File(state.ParGenFile, broken);
    auto dialog = Open();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains("ParGen.xml"));
    EXPECT_TRUE(messages.shown[0].text.contains("line 2")) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains("column"));
    // After a parse error the dialog falls back to the same defaults as without a file. The 9 that
    // stood before the error is not used, and the ID is 1.
    EXPECT_EQ(dialog->CB_Device_Type_Type->currentIndex(), 1);
    EXPECT_EQ(dialog->E_Port0_Device_ID->text(), "1");

    // Cancel leaves the damaged file byte for byte, so its owner can still repair it by hand.
    dialog->Btn_Cancel->click();
    EXPECT_EQ(Read_File(state.ParGenFile), broken);

    // Showing the dialog again reads the file again and reports it again, which brings the count
    // to two.
    dialog->show();
    Settle();
    EXPECT_EQ(messages.shown.size(), 2u);
    // OK is the point at which the damaged file is replaced by a well-formed one.
    dialog->Btn_OK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(ParGenFile::Load(state.ParGenFile).state(), ParGenFile::State::Loaded);
}

TEST_F(ParGenDialog, WriteFailureNamesTheFileAndKeepsTheDialogOpen) {
    // The folder "gone" does not exist. Loading treats this as a missing file and stays silent, so
    // the single message expected below comes from the failed write.
    state.ParGenFile = dir.file("gone/ParGen.xml");
    auto dialog = Open();
    dialog->Btn_OK->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, RecordingMessages::Kind::Error);
    EXPECT_TRUE(messages.shown[0].text.contains("ParGen.xml"));
    // The dialog stays open after a failed write, so what was typed is not lost and OK can be
    // tried again.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(ParGenDialog, EthernetPanelFollowsTheDeviceTypeAtOnce) {
    Write_File(state.ParGenFile, "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>");
    auto dialog = Open();
    EXPECT_FALSE(dialog->CP_Ethernet->isVisible());
    dialog->CB_Device_Type_Type->setCurrentIndex(1);
    // The panel becomes visible within the index change itself; only its position needs the events
    // handled by Settle.
    EXPECT_TRUE(dialog->CP_Ethernet->isVisible());
    Settle();
    // The panels are stacked without gaps, so this one starts exactly where the Options panel
    // ends.
    EXPECT_EQ(Top_Of(dialog->CP_Ethernet),
              Top_Of(dialog->CP_Options) + dialog->CP_Options->Panel_Height());
    EXPECT_EQ(dialog->CP_Ethernet->height(), 123);
    EXPECT_FALSE(dialog->CP_Ethernet_Connection->isVisible());
    // These controls exist and carry texts but stay out of sight even in the Ethernet variant. The
    // casts give the list one common element type.
    for (QWidget* hidden : {static_cast<QWidget*>(dialog->CB_Ethernet_DNS),
                            static_cast<QWidget*>(dialog->E_Ethernet_DNS1),
                            static_cast<QWidget*>(dialog->E_Ethernet_TCP_Port),
                            static_cast<QWidget*>(dialog->L_Ethernet_UDP_Port)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    dialog->CB_Device_Type_Type->setCurrentIndex(0);
    EXPECT_FALSE(dialog->CP_Ethernet->isVisible());
}

TEST_F(ParGenDialog, PanelsStackAndCollapseToTheirHeaders) {
    auto dialog = Open();
    EXPECT_EQ(Top_Of(dialog->CP_Device_Type), 0);
    // The first panel is 67 high and starts at 0, so the second starts at 67 and the third at 67 +
    // 149 = 216.
    EXPECT_EQ(Top_Of(dialog->CP_Port0), 67);
    EXPECT_EQ(Top_Of(dialog->CP_Port1), 67 + 149);
    dialog->CP_Port0->header()->click();
    Settle();
    EXPECT_TRUE(dialog->CP_Port0->Is_Collapsed());
    EXPECT_EQ(dialog->CP_Port0->height(), CategoryPanelGroup::kHeaderHeight);
    // Once collapsed, port 0 takes up only its header, and the panels below move up by the height
    // of its body.
    EXPECT_EQ(Top_Of(dialog->CP_Port1), 67 + CategoryPanelGroup::kHeaderHeight);
    // A second click must bring back the full height of 149, so collapsing must not lose the
    // panel's original size.
    dialog->CP_Port0->header()->click();
    Settle();
    EXPECT_EQ(dialog->CP_Port0->height(), 149);
}

TEST_F(ParGenDialog, DotMovesThroughTheByteEdits) {
    auto dialog = Open();
    // Keyboard focus is given only within the active window, so the dialog is made active before
    // focus is moved around.
    QApplication::setActiveWindow(dialog.get());
    // A dot leads from each byte to the next and across the groups, from the address to the mask
    // and from the mask to the gateway. The last gateway byte has no successor and keeps the
    // focus.
    const std::vector<std::pair<QLineEdit*, QLineEdit*>> steps = {
        {dialog->E_Ethernet_IP1, dialog->E_Ethernet_IP2},
        {dialog->E_Ethernet_IP4, dialog->E_Ethernet_SM1},
        {dialog->E_Ethernet_SM4, dialog->E_Ethernet_GAT1},
        {dialog->E_Ethernet_GAT3, dialog->E_Ethernet_GAT4},
        {dialog->E_Ethernet_GAT4, dialog->E_Ethernet_GAT4},
    };
    for (const auto& [from, to] : steps) {
        const QString before = from->text();
        const QString after = to->text();
        from->setFocus();
        QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
        // Sent straight to the edit, as if typed there. Neither edit may change its text, so the
        // dot is used up by the move and does not also arrive as a character.
        QApplication::sendEvent(from, &dot);
        EXPECT_EQ(dialog->focusWidget(), to) << from->objectName().toStdString();
        EXPECT_EQ(from->text(), before);
        EXPECT_EQ(to->text(), after);
    }
    // Other keys reach the edit, and a dot elsewhere is an ordinary character.
    dialog->E_Ethernet_IP1->setFocus();
    // Puts the cursor at the end with nothing selected, so the digit is appended: "192" becomes
    // "1927". The edit takes a value this large because ranges are checked only on OK.
    dialog->E_Ethernet_IP1->end(false);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(dialog->E_Ethernet_IP1, &digit);
    EXPECT_EQ(dialog->E_Ethernet_IP1->text(), "1927");
    dialog->E_Port0_Device_ID->setFocus();
    dialog->E_Port0_Device_ID->end(false);
    QKeyEvent dot(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(dialog->E_Port0_Device_ID, &dot);
    EXPECT_EQ(dialog->E_Port0_Device_ID->text(), "1.");
}

TEST_F(ParGenDialog, WidthSnapsBackHeightFollows) {
    auto dialog = Open();
    // Width and height are treated separately: 700 goes back to the fixed 460, while the height of
    // 900 is kept. The second resize tries the same from below.
    dialog->resize(700, 900);
    Settle();
    EXPECT_EQ(dialog->size(), QSize(460, 900));
    dialog->resize(300, 500);
    Settle();
    EXPECT_EQ(dialog->size(), QSize(460, 500));
}

TEST_F(ParGenDialog, WheelScrollsTheGroupBySystemLines) {
    auto dialog = Open();
    // A low dialog makes the panels taller than the visible area, so there is something to scroll.
    dialog->resize(TFParGen::kClientWidth, 400);
    Settle();
    QScrollBar* bar = dialog->CPG->verticalScrollBar();
    // Makes sure that the moves expected below, at most three lines, cannot be cut short by the
    // end of the scroll range.
    ASSERT_GT(bar->maximum(), 10 * CategoryPanelGroup::kLineStep);
    // The number of lines per notch is a setting of the whole application, so it is put back at
    // the end for the tests that follow.
    const int savedLines = QApplication::wheelScrollLines();

    // Builds a wheel event at the centre of the given widget. A delta of 120 is one notch of an
    // ordinary wheel, and negative values scroll down.
    const auto notch = [&](QWidget* over, int delta) {
        const QPointF local(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent wheel(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &wheel);
    };
    struct Case {
        const char* name;
        int lines;
        QWidget* over;
        int delta;
        int startValue;
        int expectedValue;
    };
    const int step = CategoryPanelGroup::kLineStep;
    // With three lines per notch, -120 moves the bar from 0 to 3 * step. The bands lie outside the
    // group, so the wheel does nothing there. The last two rows belong together: the first -60 is
    // only remembered, and the second completes the notch, so their order must stay as it is.
    const std::vector<Case> cases = {
        {"down over a list", 3, dialog->CB_Port0_Baudrate, -120, 0, 3 * step},
        {"down over the group", 2, dialog->CPG->viewport(), -120, 0, 2 * step},
        {"up over an edit", 1, dialog->E_Port0_Device_ID, 120, 2 * step, step},
        {"over the title band", 3, dialog->L_SW_Desc, -120, 0, 0},
        {"over the button band", 3, dialog->Btn_OK, -120, 0, 0},
        {"half notches add up", 3, dialog->CPG->viewport(), -60, 0, 0},
        {"to a whole notch", 3, dialog->CPG->viewport(), -60, 0, 3 * step},
    };
    for (const Case& c : cases) {
        bar->setValue(c.startValue);
        QApplication::setWheelScrollLines(c.lines);
        const int baudBefore = dialog->CB_Port0_Baudrate->currentIndex();
        notch(c.over, c.delta);
        EXPECT_EQ(bar->value(), c.expectedValue) << c.name;
        // A combo box normally changes its selection when the wheel turns over it. Here the event
        // has to scroll the group and leave the baud rate alone.
        EXPECT_EQ(dialog->CB_Port0_Baudrate->currentIndex(), baudBefore) << c.name;
    }
    QApplication::setWheelScrollLines(savedLines);
}

// Every visible caption fits its control in both device types; the pictures are kept
// when PARGEN_PICTURE_DIR names a folder.
// The bands, the group between them and the panels' bodies have the configurator's
// window colour; only the panel headers have their own.
TEST_F(ParGenDialog, BandsGroupAndPanelsHaveTheWindowColour) {
    // The serial variant hides the Ethernet panel. The four remaining panels take 67 + 149 + 177 +
    // 94 = 487 pixels, which leaves bare group background to sample below them.
    Write_File(state.ParGenFile, "<Par_Gen><Device_Type_Type>0</Device_Type_Type></Par_Gen>");
    const auto dialog = Open();
    const QImage picture = dialog->grab().toImage();
    QWidget* viewport = dialog->CPG->viewport();
    // Each spot lies a few pixels inside a corner, away from texts and controls, and is converted
    // to dialog coordinates because the picture covers the whole dialog.
    const std::vector<std::pair<const char*, QPoint>> spots = {
        {"title band",
         dialog->P_Title->mapTo(dialog.get(), QPoint(dialog->P_Title->width() - 4, 4))},
        {"button band", dialog->P_Button->mapTo(dialog.get(), QPoint(4, 4))},
        {"group below the panels",
         viewport->mapTo(dialog.get(), QPoint(4, viewport->height() - 4))},
        {"panel body", dialog->CP_Port0->body()->mapTo(dialog.get(), QPoint(3, 3))},
    };
    for (const auto& [what, spot] : spots) {
        EXPECT_EQ(picture.pixelColor(spot), QColor(248, 247, 237))
            << what << " " << picture.pixelColor(spot).name().toStdString();
    }
}

TEST_F(ParGenDialog, NoVisibleTextIsCut) {
    auto dialog = Open();
    dialog->resize(TFParGen::kClientWidth, 760);  // tall enough to show every panel
    const QString pictures = qEnvironmentVariable("PARGEN_PICTURE_DIR");
    // Both variants are checked in one dialog, since the Ethernet captions can be seen only with
    // type 1.
    for (int type : {0, 1}) {
        dialog->CB_Device_Type_Type->setCurrentIndex(type);
        Settle();
        const QPixmap picture = dialog->grab();
        if (!pictures.isEmpty()) {
            picture.save(QStringLiteral("%1/ParGen_type%2.png").arg(pictures).arg(type));
        }
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            int needed = 0;
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                // A label's margin applies on both sides, so it is added twice to the width of the
                // text.
                needed =
                    label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
                EXPECT_LE(label->fontMetrics().height(), label->height())
                    << label->objectName().toStdString();
            } else if (qobject_cast<QAbstractButton*>(widget)) {
                // For buttons and check boxes the size hint is used, because the frame or the tick
                // box needs room besides the text.
                needed = widget->sizeHint().width();
            } else {
                continue;
            }
            EXPECT_LE(needed, widget->width())
                << widget->objectName().toStdString() << " device type " << type;
        }
    }
}

// Enter presses the focused button, and OK from anywhere else in the dialog.
TEST_F(ParGenDialog, EnterPressesTheFocusedButtonElseOk) {
    struct Case {
        const char* where;
        // A plain function pointer that picks the widget from the dialog of the current case,
        // since each case opens a new one. The lambdas state QWidget* as their return type because
        // they would otherwise return the derived class.
        QWidget* (*focus)(TFParGen&);
        QDialog::DialogCode result;
    };
    const Case cases[] = {
        {"OK", [](TFParGen& d) -> QWidget* { return d.Btn_OK; }, QDialog::Accepted},
        {"an edit field", [](TFParGen& d) -> QWidget* { return d.E_Port0_Device_ID; },
         QDialog::Accepted},
        {"Cancel", [](TFParGen& d) -> QWidget* { return d.Btn_Cancel; }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Removes what an earlier case may have saved, so that a file found afterwards can only
        // come from this case.
        QFile::remove(state.ParGenFile);
        auto dialog = Open();
        dialog->activateWindow();
        QWidget* target = c.focus(*dialog);
        target->setFocus();
        // A new dialog's result is 0, the same as Rejected, so the Cancel case would pass without
        // any key having worked. -1 is neither outcome.
        dialog->setResult(-1);
        // Press and release are both sent, so the test does not depend on which of the two
        // triggers the button.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &key);
        }
        EXPECT_EQ(dialog->result(), c.result);
        EXPECT_EQ(QFile::exists(state.ParGenFile), c.result == QDialog::Accepted);
    }
}

// A value the file cannot store, in a field no check looks at (the gateway is off): the
// message names the field's caption in the window's language, the field takes the focus,
// and nothing is written.
TEST_F(ParGenDialog, UnstorableValueNamesTheCaption) {
    // Slot 550 frames the message, with the path as %1 and the detail as %2; slot 551 builds that
    // detail from a caption. With slot 442 the detail becomes "C Passerella".
    state.LangTexts[550] = "W %1 | %2";
    state.LangTexts[551] = "C %1";
    state.LangTexts[442] = "Passerella";
    auto dialog = Open();
    // With the box off, the range check skips the gateway bytes, so the value gets as far as the
    // writing of the file.
    dialog->CB_Ethernet_En_GAT->setChecked(false);
    // U+FFFF is not a character XML permits, so the text cannot be stored even though the edit
    // accepts it.
    dialog->E_Ethernet_GAT1->setText(QString("19") + QChar(0xFFFF));
    dialog->Btn_OK->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    // The edit has no caption of its own, so the message uses that of the gateway check box, which
    // comes from slot 442.
    EXPECT_EQ(messages.shown[0].text,
              "W " + QDir::toNativeSeparators(state.ParGenFile) + " | C Passerella");
    // The focus goes to the very edit that holds the bad value, which matters because four edits
    // share this one caption.
    EXPECT_EQ(dialog->focusWidget(), dialog->E_Ethernet_GAT1);
    EXPECT_FALSE(QFile::exists(state.ParGenFile));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

// A parameter file that is not a file (a folder here; a FIFO in the shell's tests): the
// defaults and a message with the reason in the window's language.
TEST_F(ParGenDialog, ParGenThatIsNotAFileIsReported) {
    // A folder with the file's name exists but cannot be read as a file, so it must not be taken
    // for the silent case of a missing one.
    ASSERT_TRUE(QDir().mkdir(state.ParGenFile));
    state.LangTexts[552] = "Not read.";
    state.LangTexts[554] = "no file";
    auto dialog = Open();
    ASSERT_EQ(messages.shown.size(), 1u);
    // Slot 552 supplies the opening sentence and slot 554 the reason after the path, so both parts
    // follow the chosen language.
    EXPECT_EQ(messages.shown[0].text,
              "Not read.\n\n" + QDir::toNativeSeparators(state.ParGenFile) + ": no file");
    EXPECT_EQ(dialog->CB_Device_Type_Type->currentIndex(), 1);
}
