// Creation of the communication settings dialog's controls, their texts, and the
// arrangement and sizes of its panels.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/WindowStyle.h"
#include "settings/ParGenLists.h"
#include "settings/dialog/CategoryPanel.h"
#include "settings/dialog/UParGen.h"
#include "state/UComon.h"
#include "widgets/DialogParts.h"

namespace {

// Layout, in pixels.
constexpr int kLabelX = 14;
// Labels end at x 184 (14 + 170), seven pixels short of the field column at 191.
constexpr int kLabelWidth = 170;
constexpr int kLabelHeight = 16;
constexpr int kFieldX = 191;
constexpr int kFieldWidth = 238;
constexpr int kRowPitch = 28;
constexpr int kFirstFieldTop = 9;
// Three pixels below the field top, a 16-pixel label has the same middle as a 22-pixel list: 12 +
// 8 and 9 + 11 are both 20.
constexpr int kFirstLabelTop = 12;
constexpr int kListHeight = 22;
constexpr int kEditHeight = 21;
constexpr int kCheckHeight = 20;
constexpr int kByteWidth = 55;
// The four byte edits span the same column as one wide field: 374 + 55 and 191 + 238 both end at
// 429. The step of 61 leaves 6 pixels after each 55-pixel edit for the dot.
constexpr int kByteX[4] = {191, 252, 313, 374};
constexpr int kDotWidth = 6;
constexpr int kPanelBottomMargin = 12;
constexpr int kButtonRightMargin = 18;
constexpr int kCodeX = 16;
constexpr int kDescY = 42;
// The gateway row sits one pixel lower, level with its check box.
constexpr int kGatewayRowShift = 1;

// References to the shared lists, not copies. A list's position is what gets stored, so moving an
// entry in one of them changes the meaning of parameter files already written.
const QStringList& kDeviceTypes = Device_Type_Entries();
const QStringList& kBaudRates = Baud_Rate_Entries();
const QStringList& kParities = Parity_Entries();
const QStringList& kSerialLines = Serial_Line_Entries();
// Suffixes of the byte edits' object names. They count from 1 while the edits are indexed from 0,
// so index 0 with the prefix "E_Ethernet_IP" gives "E_Ethernet_IP1".
const char* const kOrdinals[4] = {"1", "2", "3", "4"};

// Rows count from 0 and are measured from the top of the panel's body, not of the panel: row 3
// starts at 9 + 3 * 28 = 93.
int Field_Top(int row) { return kFirstFieldTop + row * kRowPitch; }
int Label_Top(int row) { return kFirstLabelTop + row * kRowPitch; }

// Creates a control at a fixed place on its parent, which owns it and deletes it. The bodies have
// no layout, so the geometry given here stays, and the panel heights computed further down rely on
// that.
template <typename T>
T* Make(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

QLabel* Make_Label(QWidget* body, const QString& name, int row) {
    return Make<QLabel>(body, name, QRect(kLabelX, Label_Top(row), kLabelWidth, kLabelHeight));
}

QComboBox* Make_List(QWidget* body, const QString& name, int row, const QStringList& entries) {
    auto* list =
        Make<QComboBox>(body, name, QRect(kFieldX, Field_Top(row), kFieldWidth, kListHeight));
    // Filling an empty combo box selects its first entry, so the index is 0 until Show_Values sets
    // the stored one. The dialog connects to the index change only after all controls exist, so
    // this does not trigger Move_GroupBoxs.
    list->addItems(entries);
    return list;
}

QLineEdit* Make_Edit(QWidget* body, const QString& name, int row) {
    return Make<QLineEdit>(body, name, QRect(kFieldX, Field_Top(row), kFieldWidth, kEditHeight));
}

// Four byte edits at `top` with a "." between each pair; the dots go to `dots`.
std::vector<QLineEdit*> Make_Byte_Row(QWidget* body, const QString& prefix, int top,
                                      std::vector<QLabel*>* dots = nullptr) {
    // The edits are returned from left to right; callers assign them by index to the fields
    // numbered 1 to 4.
    std::vector<QLineEdit*> edits;
    for (int i = 0; i < 4; ++i) {
        edits.push_back(Make<QLineEdit>(body, prefix + kOrdinals[i],
                                        QRect(kByteX[i], top, kByteWidth, kEditHeight)));
        // Four edits have three gaps, so no dot follows the last one; this also keeps kByteX[i +
        // 1] inside the array.
        if (i < 3) {
            // The dot fills the gap exactly: after the first edit it runs from 191 + 55 = 246 to
            // 252.
            const int gapLeft = kByteX[i] + kByteWidth;
            auto* dot = Make<QLabel>(body, QString(),
                                     QRect(gapLeft, top, kByteX[i + 1] - gapLeft, kEditHeight));
            dot->setText(QStringLiteral("."));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            dot->setMinimumWidth(kDotWidth);
            // Only a row that must be hidden control by control needs its dots back; the other
            // callers leave `dots` null, and the body still owns the labels.
            if (dots) dots->push_back(dot);
        }
    }
    return edits;
}

// Labels and buttons have no common base with a setText, hence the two casts. Check boxes and push
// buttons both take the button branch; a widget of another kind is left unchanged without notice.
void Set_Caption(QWidget* widget, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    }
}

}  // namespace

// Runs first in the constructor. The control pointers have no initial values, so nothing may read
// them before this has set them.
void TFParGen::Create_Controls() {
    Apply_Window_Style(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(Create_Title_Band());
    // The group must exist before the panel methods run, as each of them adds its panel through
    // CPG.
    CPG = new CategoryPanelGroup(this);
    CPG->setObjectName(QStringLiteral("CPG"));
    // The stretch factor gives the group all the height left between the two bands, whose own
    // heights are fixed.
    layout->addWidget(CPG, 1);
    // The panels stack, and with the buttons after them take the focus, in the
    // order they are created.
    Create_Device_Type_Panel();
    Create_Port0_Panel();
    Create_Port1_Panel();
    Create_Options_Panel();
    Create_Ethernet_Panel();
    Create_Connection_Panel();
    layout->addWidget(Create_Button_Band());

    // A "." typed in one of these edits moves the focus to the next one in this order, also across
    // rows: from the fourth IP byte to the first SM byte. After the last GAT byte there is no next
    // edit, and the "." is swallowed all the same. The DNS edits are hidden and so are left out.
    byteChain_ = {E_Ethernet_IP1,  E_Ethernet_IP2,  E_Ethernet_IP3,  E_Ethernet_IP4,
                  E_Ethernet_SM1,  E_Ethernet_SM2,  E_Ethernet_SM3,  E_Ethernet_SM4,
                  E_Ethernet_GAT1, E_Ethernet_GAT2, E_Ethernet_GAT3, E_Ethernet_GAT4};
    // The map copies the pointers, so it can be filled only after every panel has been created.
    // The constructor checks it straight afterwards.
    Map_Fields_To_Keys();
    // Language texts and the configuration's code are shown as they stand.
    Show_Labels_Literally(this);
}

// Keeps the helper's three widgets in the dialog's members; the constructor sets the code's text
// later and Set_Lang the description's. The description gets 460 - 2 * 16 = 428 pixels of width,
// the same margin on both sides.
QWidget* TFParGen::Create_Title_Band() {
    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;
    P_Title->setObjectName(QStringLiteral("P_Title"));
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    P_Title->setFixedHeight(kTitleBandHeight);
    // The description takes the band's width below the code; its text is set without
    // resizing the label.
    L_SW_Desc->setGeometry(kCodeX, kDescY, kClientWidth - 2 * kCodeX, kTitleBandHeight - kDescY);
    L_SW_Desc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return P_Title;
}

// The caller adds the returned band to the layout last. The buttons get their click handlers in
// the constructor and their texts in Set_Lang.
QWidget* TFParGen::Create_Button_Band() {
    const OkCancelRow buttons = Make_Ok_Cancel_Row(this, kClientWidth, 0, kButtonRightMargin);
    P_Button = buttons.panel;
    Btn_OK = buttons.ok;
    Btn_Cancel = buttons.cancel;
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    P_Button->setFixedHeight(kButtonBandHeight);
    // Enter presses the focused button, else OK; the icons keep the style's size.
    const int iconPixels = style()->pixelMetric(QStyle::PM_ButtonIconSize);
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) {
        button->setAutoDefault(true);
        button->setIconSize(QSize(iconPixels, iconPixels));
    }
    Btn_OK->setDefault(true);
    return P_Button;
}

void TFParGen::Create_Device_Type_Panel() {
    CP_Device_Type = CPG->Add_Panel(QStringLiteral("CP_Device_Type"));
    QWidget* body = CP_Device_Type->body();
    L_Device_Type_Type = Make_Label(body, QStringLiteral("L_Device_Type_Type"), 0);
    // This list's index decides whether the Ethernet panel is shown; see RePosition_Objects_52839.
    CB_Device_Type_Type = Make_List(body, QStringLiteral("CB_Device_Type_Type"), 0, kDeviceTypes);
}

void TFParGen::Create_Port0_Panel() {
    CP_Port0 = CPG->Add_Panel(QStringLiteral("CP_Port0"));
    QWidget* body = CP_Port0->body();
    L_Port0_Baudrate = Make_Label(body, QStringLiteral("L_Port0_Baudrate"), 0);
    CB_Port0_Baudrate = Make_List(body, QStringLiteral("CB_Port0_Baudrate"), 0, kBaudRates);
    L_Port0_Parity = Make_Label(body, QStringLiteral("L_Port0_Parity"), 1);
    CB_Port0_Parity = Make_List(body, QStringLiteral("CB_Port0_Parity"), 1, kParities);
    L_Port0_Device_ID = Make_Label(body, QStringLiteral("L_Port0_Device_ID"), 2);
    E_Port0_Device_ID = Make_Edit(body, QStringLiteral("E_Port0_Device_ID"), 2);
    // The check box carries its own text, so it stands in the field column without a label. It is
    // the panel's lowest control, and RePosition_Object_Port0 measures the height from it; a row
    // added below must take over that part.
    CB_Port0_Enable_Broadcast =
        Make<QCheckBox>(body, QStringLiteral("CB_Port0_Enable_Broadcast"),
                        QRect(kFieldX, Field_Top(3), kFieldWidth, kCheckHeight));
}

// The serial line list takes row 0, so each setting shared with port 0 sits one row lower here,
// and the closing check box is in row 4 instead of 3.
void TFParGen::Create_Port1_Panel() {
    CP_Port1 = CPG->Add_Panel(QStringLiteral("CP_Port1"));
    QWidget* body = CP_Port1->body();
    L_Port1_Serial = Make_Label(body, QStringLiteral("L_Port1_Serial"), 0);
    CB_Port1_Serial = Make_List(body, QStringLiteral("CB_Port1_Serial"), 0, kSerialLines);
    L_Port1_Baudrate = Make_Label(body, QStringLiteral("L_Port1_Baudrate"), 1);
    CB_Port1_Baudrate = Make_List(body, QStringLiteral("CB_Port1_Baudrate"), 1, kBaudRates);
    L_Port1_Parity = Make_Label(body, QStringLiteral("L_Port1_Parity"), 2);
    CB_Port1_Parity = Make_List(body, QStringLiteral("CB_Port1_Parity"), 2, kParities);
    L_Port1_Device_ID = Make_Label(body, QStringLiteral("L_Port1_Device_ID"), 3);
    E_Port1_Device_ID = Make_Edit(body, QStringLiteral("E_Port1_Device_ID"), 3);
    CB_Port1_Enable_Broadcast =
        Make<QCheckBox>(body, QStringLiteral("CB_Port1_Enable_Broadcast"),
                        QRect(kFieldX, Field_Top(4), kFieldWidth, kCheckHeight));
}

void TFParGen::Create_Options_Panel() {
    CP_Options = CPG->Add_Panel(QStringLiteral("CP_Options"));
    QWidget* body = CP_Options->body();
    L_Options_Offset_Registers = Make_Label(body, QStringLiteral("L_Options_Offset_Registers"), 0);
    E_Options_Offset_Registers = Make_Edit(body, QStringLiteral("E_Options_Offset_Registers"), 0);
    L_Options_Offset_Status = Make_Label(body, QStringLiteral("L_Options_Offset_Status"), 1);
    E_Options_Offset_Status = Make_Edit(body, QStringLiteral("E_Options_Offset_Status"), 1);
}

// Rows 0 to 2 are the visible ones. The rows below them are created too, but they lie beyond the
// panel's height and RePosition_Object_Ethernet hides them.
void TFParGen::Create_Ethernet_Panel() {
    CP_Ethernet = CPG->Add_Panel(QStringLiteral("CP_Ethernet"));
    QWidget* body = CP_Ethernet->body();
    L_Ethernet_IP = Make_Label(body, QStringLiteral("L_Ethernet_IP"), 0);
    const auto ip = Make_Byte_Row(body, QStringLiteral("E_Ethernet_IP"), Field_Top(0));
    E_Ethernet_IP1 = ip[0];
    E_Ethernet_IP2 = ip[1];
    E_Ethernet_IP3 = ip[2];
    E_Ethernet_IP4 = ip[3];
    L_Ethernet_SM = Make_Label(body, QStringLiteral("L_Ethernet_SM"), 1);
    const auto sm = Make_Byte_Row(body, QStringLiteral("E_Ethernet_SM"), Field_Top(1));
    E_Ethernet_SM1 = sm[0];
    E_Ethernet_SM2 = sm[1];
    E_Ethernet_SM3 = sm[2];
    E_Ethernet_SM4 = sm[3];
    // The gateway row starts at 9 + 2 * 28 + 1 = 66. Its check box stands in the label column and
    // doubles as the row's caption.
    const int gatewayTop = Field_Top(2) + kGatewayRowShift;
    CB_Ethernet_En_GAT = Make<QCheckBox>(body, QStringLiteral("CB_Ethernet_En_GAT"),
                                         QRect(kLabelX, gatewayTop, kLabelWidth, kCheckHeight));
    const auto gat = Make_Byte_Row(body, QStringLiteral("E_Ethernet_GAT"), gatewayTop);
    E_Ethernet_GAT1 = gat[0];
    E_Ethernet_GAT2 = gat[1];
    E_Ethernet_GAT3 = gat[2];
    E_Ethernet_GAT4 = gat[3];
    // Rows that are never shown: DNS, TCP port, UDP port.
    CB_Ethernet_DNS = Make<QCheckBox>(body, QStringLiteral("CB_Ethernet_DNS"),
                                      QRect(kLabelX, Field_Top(3), kLabelWidth, kCheckHeight));
    // The dots are collected because they are separate labels: hiding the four edits alone would
    // leave them in place.
    const auto dns =
        Make_Byte_Row(body, QStringLiteral("E_Ethernet_DNS"), Field_Top(3), &L_Ethernet_DNS_Dots);
    E_Ethernet_DNS1 = dns[0];
    E_Ethernet_DNS2 = dns[1];
    E_Ethernet_DNS3 = dns[2];
    E_Ethernet_DNS4 = dns[3];
    L_Ethernet_TCP_Port = Make_Label(body, QStringLiteral("L_Ethernet_TCP_Port"), 4);
    // The two port labels get fixed texts, as Set_Lang has no slot for them.
    L_Ethernet_TCP_Port->setText(QStringLiteral("TCP Port"));
    E_Ethernet_TCP_Port = Make_Edit(body, QStringLiteral("E_Ethernet_TCP_Port"), 4);
    L_Ethernet_UDP_Port = Make_Label(body, QStringLiteral("L_Ethernet_UDP_Port"), 5);
    L_Ethernet_UDP_Port->setText(QStringLiteral("UDP Port"));
    E_Ethernet_UDP_Port = Make_Edit(body, QStringLiteral("E_Ethernet_UDP_Port"), 5);
}

// The panel that is never shown.
void TFParGen::Create_Connection_Panel() {
    CP_Ethernet_Connection = CPG->Add_Panel(QStringLiteral("CP_Ethernet_Connection"));
    // Set_Panel_Titles does not cover this panel, so its title is fixed and has no number.
    CP_Ethernet_Connection->Set_Caption(QStringLiteral("Ethernet Connection"));
    QWidget* body = CP_Ethernet_Connection->body();
    L_Connection_Host_Name = Make_Label(body, QStringLiteral("L_Connection_Host_Name"), 0);
    E_Connection_Host_Name = Make_Edit(body, QStringLiteral("E_Connection_Host_Name"), 0);
    // These check boxes have no field beside them, so they span 170 + 238 = 408 pixels from the
    // label column on.
    const auto checkRow = [body](const char* name, int row) {
        return Make<QCheckBox>(
            body, QString::fromLatin1(name),
            QRect(kLabelX, Field_Top(row), kLabelWidth + kFieldWidth, kCheckHeight));
    };
    CB_Connection_DHCP_Cable = checkRow("CB_Connection_DHCP_Cable", 1);
    CB_Connection_DHCP_WiFi = checkRow("CB_Connection_DHCP_WiFi", 2);
    CB_Connection_En_DNS = checkRow("CB_Connection_En_DNS", 3);
    L_Connection_Primary_DNS = Make_Label(body, QStringLiteral("L_Connection_Primary_DNS"), 4);
    E_Connection_Primary_DNS =
        Make_Byte_Row(body, QStringLiteral("E_Connection_Primary_DNS"), Field_Top(4));
    L_Connection_Secondary_DNS = Make_Label(body, QStringLiteral("L_Connection_Secondary_DNS"), 5);
    E_Connection_Secondary_DNS =
        Make_Byte_Row(body, QStringLiteral("E_Connection_Secondary_DNS"), Field_Top(5));
    // Set here because no RePosition method handles this panel. The last row gives 149 + 21 + 24 +
    // 12 = 206 pixels.
    CP_Ethernet_Connection->Set_Panel_Height(Field_Top(5) + kEditHeight + CPG->Header_Height() +
                                             kPanelBottomMargin);
}

// Ties each stored key to the control that shows it. Show_Values and Current_Values cast the
// control by the key's kind without checking, so a list index needs a combo box, a flag a check
// box and a text a line edit. The constructor stops the program if a key of the table lacks such a
// control. The DNS, port and connection controls are not mapped, so their contents are never
// loaded or written.
void TFParGen::Map_Fields_To_Keys() {
    namespace keys = pargen_keys;
    const std::pair<QLatin1String, QWidget*> fields[] = {
        {keys::Device_Type_Type, CB_Device_Type_Type},
        {keys::Port_0_Baud, CB_Port0_Baudrate},
        {keys::Port_0_Par, CB_Port0_Parity},
        {keys::Port_0_DevID, E_Port0_Device_ID},
        {keys::Port_0_BroadCast, CB_Port0_Enable_Broadcast},
        {keys::Port_1_Port, CB_Port1_Serial},
        {keys::Port_1_Baud, CB_Port1_Baudrate},
        {keys::Port_1_Par, CB_Port1_Parity},
        {keys::Port_1_DevID, E_Port1_Device_ID},
        {keys::Port_1_BroadCast, CB_Port1_Enable_Broadcast},
        {keys::Opt_Off_Reg, E_Options_Offset_Registers},
        {keys::Opt_Off_Status, E_Options_Offset_Status},
        {keys::Ethernet_IP1, E_Ethernet_IP1},
        {keys::Ethernet_IP2, E_Ethernet_IP2},
        {keys::Ethernet_IP3, E_Ethernet_IP3},
        {keys::Ethernet_IP4, E_Ethernet_IP4},
        {keys::Ethernet_SM1, E_Ethernet_SM1},
        {keys::Ethernet_SM2, E_Ethernet_SM2},
        {keys::Ethernet_SM3, E_Ethernet_SM3},
        {keys::Ethernet_SM4, E_Ethernet_SM4},
        {keys::Ethernet_GAT1, E_Ethernet_GAT1},
        {keys::Ethernet_GAT2, E_Ethernet_GAT2},
        {keys::Ethernet_GAT3, E_Ethernet_GAT3},
        {keys::Ethernet_GAT4, E_Ethernet_GAT4},
        {keys::Ethernet_EN_GAT, CB_Ethernet_En_GAT},
    };
    for (const auto& [key, widget] : fields) {
        // Inserting a key again replaces its control, so a key listed twice would keep only the
        // last one.
        fieldOfKey_.insert(key, widget);
    }
}

// Replaces texts only: no control is moved and no value or selection changes, so it can run again
// at any time once the controls exist. The entries of the combo boxes are not touched.
void TFParGen::Set_Lang() {
    setWindowTitle(state_.text(400));
    L_SW_Desc->setText(state_.text(401));
    Set_Panel_Titles();

    // The tables hold member pointers, so they are built on each call instead of being static
    // constants.
    const std::pair<QWidget*, int> captions[] = {
        {Btn_OK, 402},
        {Btn_Cancel, 403},
        {L_Device_Type_Type, 455},
        {L_Port0_Baudrate, 407},
        {L_Port0_Parity, 409},
        {L_Port0_Device_ID, 411},
        {CB_Port0_Enable_Broadcast, 413},
        {L_Port1_Serial, 416},
        {L_Port1_Baudrate, 418},
        {L_Port1_Parity, 420},
        {L_Port1_Device_ID, 422},
        {CB_Port1_Enable_Broadcast, 424},
        {L_Options_Offset_Registers, 427},
        {L_Options_Offset_Status, 429},
        {L_Ethernet_IP, 432},
        {L_Ethernet_SM, 437},
        {CB_Ethernet_En_GAT, 442},
        {CB_Ethernet_DNS, 448},
        {L_Connection_Host_Name, 458},
        {CB_Connection_DHCP_Cable, 460},
        {CB_Connection_DHCP_WiFi, 462},
        {CB_Connection_En_DNS, 464},
        {L_Connection_Primary_DNS, 466},
        {L_Connection_Secondary_DNS, 471},
    };
    for (const auto& [widget, slot] : captions) {
        Set_Caption(widget, state_.text(slot));
    }

    // Where a setting has a caption and a field of its own, the hint goes to the field, not to the
    // label: slot 407 captions the port 0 baud rate and 408 is the hint of its list.
    const std::pair<QWidget*, int> hints[] = {
        {Btn_OK, 404},
        {Btn_Cancel, 405},
        {CB_Device_Type_Type, 456},
        {CB_Port0_Baudrate, 408},
        {CB_Port0_Parity, 410},
        {E_Port0_Device_ID, 412},
        {CB_Port0_Enable_Broadcast, 414},
        {CB_Port1_Serial, 417},
        {CB_Port1_Baudrate, 419},
        {CB_Port1_Parity, 421},
        {E_Port1_Device_ID, 423},
        {CB_Port1_Enable_Broadcast, 425},
        {E_Options_Offset_Registers, 428},
        {E_Options_Offset_Status, 430},
        {CB_Ethernet_En_GAT, 443},
        {CB_Ethernet_DNS, 449},
        {E_Connection_Host_Name, 459},
        {CB_Connection_DHCP_Cable, 461},
        {CB_Connection_DHCP_WiFi, 463},
        {CB_Connection_En_DNS, 465},
    };
    for (const auto& [widget, slot] : hints) {
        Set_Hint(widget, state_.text(slot));
    }
    // The byte rows: four consecutive hint slots each.
    const std::pair<std::vector<QLineEdit*>, int> rows[] = {
        {{E_Ethernet_IP1, E_Ethernet_IP2, E_Ethernet_IP3, E_Ethernet_IP4}, 433},
        {{E_Ethernet_SM1, E_Ethernet_SM2, E_Ethernet_SM3, E_Ethernet_SM4}, 438},
        {{E_Ethernet_GAT1, E_Ethernet_GAT2, E_Ethernet_GAT3, E_Ethernet_GAT4}, 444},
        {{E_Ethernet_DNS1, E_Ethernet_DNS2, E_Ethernet_DNS3, E_Ethernet_DNS4}, 450},
        {E_Connection_Primary_DNS, 467},
        {E_Connection_Secondary_DNS, 472},
    };
    for (const auto& [edits, firstSlot] : rows) {
        for (size_t i = 0; i < edits.size(); ++i) {
            // The IP edits take slots 433 to 436. The SM hints start at 438, since 437 is that
            // row's caption.
            Set_Hint(edits[i], state_.text(firstSlot + static_cast<int>(i)));
        }
    }
}

void TFParGen::Order_TAB_Panels() { Order_TAB_Panels_52836(); }

// Undoes, for the panels in use, the hiding of all six in the constructor. CP_Ethernet_Connection
// is not among them and so stays hidden.
void TFParGen::Order_TAB_Panels_52836() {
    // The panels were added to the group, and so stack and take the focus, in
    // display order.
    for (CategoryPanel* panel : {CP_Device_Type, CP_Port0, CP_Port1, CP_Options}) {
        panel->show();
    }
    // The constructor calls Move_GroupBoxs next, which sets this visibility again by its own test,
    // so that later result is the one that stands.
    CP_Ethernet->setVisible(CB_Device_Type_Type->currentIndex() == kDeviceTypeWithEthernet);
    Set_Panel_Titles();
}

// Numbered titles in display order; a change of language retitles them too.
void TFParGen::Set_Panel_Titles() {
    const std::pair<CategoryPanel*, int> titles[] = {
        {CP_Device_Type, 454}, {CP_Port0, 406},    {CP_Port1, 415},
        {CP_Options, 426},     {CP_Ethernet, 431},
    };
    // Numbers follow the table, not what is visible. Ethernet is number 5 even while hidden, and
    // because it comes last, hiding it leaves no gap in the numbers shown.
    int number = 1;
    for (const auto& [panel, slot] : titles) {
        // The number goes in first and the text last, so a "%" marker inside a language text is
        // not taken for a place to fill.
        panel->Set_Caption(QStringLiteral("%1. %2").arg(number++).arg(state_.text(slot)));
    }
}

// Runs in the constructor, on each change of the device type and on every showing. FormShow calls
// it itself because loading a file with the type already selected gives no index change.
void TFParGen::Move_GroupBoxs() { RePosition_Objects_52839(); }

void TFParGen::RePosition_Objects_52839() {
    RePosition_Object_Device_Type();
    RePosition_Object_Port0();
    RePosition_Object_Port1();
    RePosition_Object_Options();
    RePosition_Object_Ethernet();
    // Only index 0 hides the panel; with no selection the index is -1 and the panel is shown.
    // Controllo_Dati passes this visibility on to the range checks, so it also decides whether the
    // Ethernet fields are checked.
    CP_Ethernet->setVisible(CB_Device_Type_Type->currentIndex() != 0);
}

namespace {

// A panel ends 12 pixels below its last control.
int Panel_Height(const QWidget* lastControl, int headerHeight) {
    // The control's y counts from the top of the body, which lies below the header, so the
    // header's height is added. For port 0 this gives 93 + 20 + 24 + 12 = 149. The control passed
    // must be the lowest visible one, or those below it are cut off.
    return lastControl->y() + lastControl->height() + headerHeight + kPanelBottomMargin;
}

}  // namespace

// One list in row 0: 9 + 22 + 24 + 12 = 67 pixels.
void TFParGen::RePosition_Object_Device_Type() {
    CP_Device_Type->Set_Panel_Height(Panel_Height(CB_Device_Type_Type, CPG->Header_Height()));
}

void TFParGen::RePosition_Object_Port0() {
    CP_Port0->Set_Panel_Height(Panel_Height(CB_Port0_Enable_Broadcast, CPG->Header_Height()));
}

// The check box in row 4 starts at 121, which makes the panel 177 pixels high, one row pitch more
// than port 0.
void TFParGen::RePosition_Object_Port1() {
    CP_Port1->Set_Panel_Height(Panel_Height(CB_Port1_Enable_Broadcast, CPG->Header_Height()));
}

// The second edit starts at 37 and is 21 high, so the panel takes 94 pixels.
void TFParGen::RePosition_Object_Options() {
    CP_Options->Set_Panel_Height(Panel_Height(E_Options_Offset_Status, CPG->Header_Height()));
}

void TFParGen::RePosition_Object_Ethernet() {
    std::vector<QWidget*> neverShown = {
        L_Ethernet_TCP_Port, E_Ethernet_TCP_Port, L_Ethernet_UDP_Port,
        E_Ethernet_UDP_Port, CB_Ethernet_DNS,     E_Ethernet_DNS1,
        E_Ethernet_DNS2,     E_Ethernet_DNS3,     E_Ethernet_DNS4};
    neverShown.insert(neverShown.end(), L_Ethernet_DNS_Dots.begin(), L_Ethernet_DNS_Dots.end());
    for (QWidget* control : neverShown) {
        // A control hidden explicitly stays hidden when its panel is shown. Without this, the top
        // of the DNS row would show: it starts at 93 + 24 = 117 in a panel 123 pixels high.
        control->hide();
    }
    // Measured from the gateway row, the last visible one, and not from the hidden rows below it:
    // 66 + 21 + 24 + 12 = 123.
    CP_Ethernet->Set_Panel_Height(Panel_Height(E_Ethernet_GAT4, CPG->Header_Height()));
}
