#include "update/dialog/UBoot.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

#include "common/AtomicFile.h"
#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "production/Backups.h"
#include "production/FirmwareInfo.h"
#include "production/RunRecord.h"
#include "production/SeriesStore.h"
#include "production/UnitImages.h"
#include "production/UnitValues.h"
#include "state/UComon.h"
#include "update/ComPorts.h"
#include "update/IpAddress.h"
#include "update/JobFile.h"
#include "update/PingCheck.h"
#include "update/ProgramStart.h"
#include "widgets/DialogParts.h"
#include "widgets/FailureMessage.h"

TFBoot* FBoot = nullptr;

namespace {

constexpr int kClientWidth = 449;
constexpr int kAddressPanelHeight = 49;
constexpr int kOptionsPanelHeight = 72;
constexpr int kSearchPanelHeight = 184;
constexpr int kFirmwarePanelHeight = 64;
constexpr int kUnitPanelHeight = 30;  // at least

constexpr int kAddressBoxLefts[4] = {35, 91, 147, 203};
constexpr int kAddressDotLefts[3] = {83, 139, 193};
constexpr int kAddressBoxTop = 23;
constexpr int kAddressDotTop = 31;
constexpr int kAddressBoxWidth = 41;
constexpr int kEditHeight = 21;

enum class Form { Serial = 0, Ethernet = 1 };

// Text slots of the update dialog.
constexpr int kSlotCaptionSerial = 1000;
constexpr int kSlotDescSerial = 1001;
constexpr int kSlotCaptionEthernet = 1002;
constexpr int kSlotDescEthernet = 1003;
constexpr int kSlotAddressLabel = 1006;
constexpr int kSlotListDevice = 1009;
constexpr int kSlotSearch = 1010;
constexpr int kSlotHeaderIp = 1011;
constexpr int kSlotHeaderMac = 1012;
constexpr int kSlotFindAll = 1013;
constexpr int kSlotUpdateOption = 1014;
constexpr int kSlotOptionEntries[3] = {1015, 1016, 1017};
constexpr int kSlotReadBack = 1018;
constexpr int kSlotCancel = 1019;
constexpr int kSlotUpdate = 1020;
constexpr int kSlotHintAddressBoxes[4] = {1021, 1022, 1023, 1024};
constexpr int kSlotHintSearch = 1029;
constexpr int kSlotHintList = 1030;
constexpr int kSlotHintFindAll = 1031;
constexpr int kSlotHintOptions = 1032;
constexpr int kSlotHintReadBack = 1033;
constexpr int kSlotHintCancel = 1034;
constexpr int kSlotHintUpdate = 1035;
constexpr int kSlotDeviceNotFound = 1036;
constexpr int kSlotCheckAddress = 1037;
constexpr int kSlotPartlyWritten = 1038;
// The system does not let this user send ICMP echo (only Linux refuses it).
constexpr int kSlotPingNotPermitted = 1039;
constexpr int kSlotBackup = 1173;
constexpr int kSlotHintBackup = 1174;
constexpr int kSlotFirmwareFacts = 1175;  // "Firmware: %1, %2 bytes, %3"
constexpr int kSlotFirmwareSha = 1176;    // "SHA-256: %1"
constexpr int kSlotFirmwareMissing = 1177;
constexpr int kSlotFirmwareNotOne = 1178;
constexpr int kSlotConfirmFirmware = 1179;
constexpr int kSlotNoUnitLeft = 1137;     // the station's words: no unit is left
constexpr int kSlotUnitShown = 1195;      // "Unit %1: %2": the label, the values
constexpr int kSlotUnitNote = 1196;       // the boxes hold the address the unit answers on now
constexpr int kSlotUnitPassedAsk = 1197;  // %1: the unit
constexpr int kSlotResultUserFailed = 1198;
// The digits of the firmware's SHA-256 shown; the hint holds all of them.
constexpr int kShownShaDigits = 16;

const QString kComPortLabel = QStringLiteral("Select the COM port for the Update");
const QString kComListHint = QStringLiteral("Update COM Ports List");

QFrame* Make_Panel(QWidget* parent, int height) {
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    panel->resize(kClientWidth, height);
    return panel;
}

bool Can_Take_Focus(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

// Chains the focusable controls of the panels, panel by panel, in this order.
void Set_Tab_Order(const std::vector<QFrame*>& panels) {
    QWidget* previous = nullptr;
    for (QFrame* panel : panels) {
        for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!(control->focusPolicy() & Qt::TabFocus)) continue;
            if (previous) QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

}  // namespace

TFBoot::TFBoot(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      state_(state) {
    Apply_Window_Style(this);
    Create_Title_And_Buttons();
    Create_Address_Panel();
    Create_Options_Panel();
    Create_Serial_Panel();
    Create_Search_Panel();
    Create_Firmware_Panel();
    Create_Unit_Panel();

    Com_Ports = Get_Com_Ports;
    Ping = Make_System_Echo();
    Start_Program = [this](const QString& NomeSW, const ProgramArguments& Parameter, int tipo) {
        const ProgramRun run = Start_And_Await_Program(NomeSW, Parameter, tipo != 0);
        if (!run.started) Show_Failure(this, state_, run.error);
        return run.exitCode;
    };

    Set_Lang();
}

void TFBoot::Create_Title_And_Buttons() {
    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    P_Button = Make_Panel(this, kButtonBandHeight);
    Btn_Cancel = Make_Caption_Button(P_Button, 16, 6, 110, 28);
    Btn_Cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    Btn_Update = Make_Caption_Button(P_Button, 132, 6, 228, 28);
    Btn_Update->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
}

void TFBoot::Create_Address_Panel() {
    P_IP_Address = Make_Panel(this, kAddressPanelHeight);
    L_IP_Address = Make_Label(P_IP_Address, 16, 4, LabelLook::Plain);
    for (int i = 0; i < 4; ++i) {
        E_IP[i] = new QLineEdit(QStringLiteral("0"), P_IP_Address);
        E_IP[i]->setGeometry(kAddressBoxLefts[i], kAddressBoxTop, kAddressBoxWidth, kEditHeight);
        E_IP[i]->installEventFilter(this);
    }
    for (int left : kAddressDotLefts) {
        QLabel* dot = Make_Label(P_IP_Address, left, kAddressDotTop, LabelLook::Plain);
        Set_Label_Text(dot, QStringLiteral("."));
    }
}

void TFBoot::Create_Options_Panel() {
    P_Options = Make_Panel(this, kOptionsPanelHeight);
    L_Update_Option = Make_Label(P_Options, 16, 4, LabelLook::Plain);
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setGeometry(35, 23, 382, 22);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setGeometry(16, 50, 401, 17);
}

void TFBoot::Create_Serial_Panel() {
    const PortRow port = Make_Port_Row(this, 0, kClientWidth);
    P_Serial = port.panel;
    L_COM_Port = port.label;
    CB_COM_Port = port.choice;
    Btn_COM_List = port.refresh;
    Set_Label_Text(L_COM_Port, kComPortLabel);
    Set_Hint(Btn_COM_List, kComListHint);
    connect(Btn_COM_List, &QToolButton::clicked, this, &TFBoot::Btn_COM_ListClick);
}

// The serial form's last panel: the backup choice, then the firmware file's facts.
void TFBoot::Create_Firmware_Panel() {
    P_Firmware = Make_Panel(this, kFirmwarePanelHeight);
    CB_Backup = new QCheckBox(P_Firmware);
    CB_Backup->setGeometry(16, 2, 401, 17);
    L_Firmware = Make_Label(P_Firmware, 16, 24, LabelLook::Plain);
    L_Firmware_Sha = Make_Label(P_Firmware, 16, 42, LabelLook::Plain);
}

// The next unit of the series, above the address the unit answers on now.
void TFBoot::Create_Unit_Panel() {
    P_Unit = Make_Panel(this, kUnitPanelHeight);
    L_Unit = Make_Label(P_Unit, 16, 4, LabelLook::Bold);
    L_Unit_Note = new QLabel(P_Unit);
    for (QLabel* label : {L_Unit, L_Unit_Note}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// Puts the unit's line and the note one under the other, each wrapped to the panel's width,
// and makes the panel as tall as they are.
void TFBoot::Lay_Out_Unit_Panel() {
    constexpr int kLeft = 16;
    constexpr int kTop = 4;
    constexpr int kGap = 4;
    const int width = kClientWidth - 2 * kLeft;
    const int unitHeight = L_Unit->heightForWidth(width);
    L_Unit->setGeometry(kLeft, kTop, width, unitHeight);
    int bottom = kTop + unitHeight;
    L_Unit_Note->setVisible(!L_Unit_Note->text().isEmpty());
    if (L_Unit_Note->isVisibleTo(P_Unit)) {
        const int noteHeight = L_Unit_Note->heightForWidth(width);
        L_Unit_Note->setGeometry(kLeft, bottom + kGap, width, noteHeight);
        bottom += kGap + noteHeight;
    }
    P_Unit->resize(kClientWidth, std::max(kUnitPanelHeight, bottom + 2 * kGap));
}

// Shows the next open unit of the open configuration's series in the Ethernet form, or that
// none is left, or why the series cannot be read. Returns whether the form has a series.
bool TFBoot::Show_Series_Unit() {
    P_Unit->hide();
    if (state_.ProjectDir.isEmpty() || !Has_Series(state_.ProjectDir)) return false;
    Series series;
    const OpResult loaded = Load_Series(state_.ProjectDir, series);
    QString text;
    QString note;
    bool warn = true;
    if (!loaded.ok()) {
        text = Result_Text(state_, loaded);
    } else if (const std::optional<int> next = series.Next_Unit(); !next) {
        text = state_.text(kSlotNoUnitLeft);
    } else {
        const SeriesUnit& unit = series.Unit(*next);
        text =
            state_.text(kSlotUnitShown).arg(unit.label, Unit_Values_Shown(unit, state_.ParGenFile));
        note = state_.text(kSlotUnitNote);
        warn = false;
    }
    L_Unit->setText(text);
    L_Unit->setStyleSheet(warn ? QStringLiteral("color: #b00000;") : QString());
    L_Unit_Note->setText(note);
    Lay_Out_Unit_Panel();
    return true;
}

// The device list is never shown; only Set_Lang touches it.
void TFBoot::Create_Search_Panel() {
    P_Eth_Search = Make_Panel(this, kSearchPanelHeight);
    L_List_Device = Make_Label(P_Eth_Search, 16, 4, LabelLook::Plain);
    Btn_Search = Make_Caption_Button(P_Eth_Search, 307, 0, 110, 24);
    ACG_List_Devices = new QTableWidget(0, 2, P_Eth_Search);
    ACG_List_Devices->setGeometry(35, 28, 382, 126);
    ACG_List_Devices->horizontalHeader()->setStretchLastSection(true);
    ACG_List_Devices->verticalHeader()->hide();
    CB_Find_All_BRX = new QCheckBox(P_Eth_Search);
    CB_Find_All_BRX->setGeometry(35, 160, 382, 17);
    CB_Find_All_BRX->setChecked(true);
}

void TFBoot::Set_Lang() {
    const bool ethernet = Form_Type == int(Form::Ethernet);
    setWindowTitle(state_.text(ethernet ? kSlotCaptionEthernet : kSlotCaptionSerial));
    Set_Label_Text(L_SW_Desc, state_.text(ethernet ? kSlotDescEthernet : kSlotDescSerial));

    Set_Label_Text(L_IP_Address, state_.text(kSlotAddressLabel));
    Set_Label_Text(L_List_Device, state_.text(kSlotListDevice));
    Btn_Search->setText(state_.text(kSlotSearch));
    ACG_List_Devices->setHorizontalHeaderLabels(
        {state_.text(kSlotHeaderIp), state_.text(kSlotHeaderMac)});
    CB_Find_All_BRX->setText(state_.text(kSlotFindAll));
    Set_Label_Text(L_Update_Option, state_.text(kSlotUpdateOption));

    CB_Update_Options->clear();
    for (int slot : kSlotOptionEntries) CB_Update_Options->addItem(state_.text(slot));
    CB_Update_Options->setCurrentIndex(0);

    CB_Update_Option_Read_Back->setText(state_.text(kSlotReadBack));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Btn_Update->setText(state_.text(kSlotUpdate));
    for (int i = 0; i < 4; ++i) Set_Hint(E_IP[i], state_.text(kSlotHintAddressBoxes[i]));
    Set_Hint(Btn_Search, state_.text(kSlotHintSearch));
    Set_Hint(ACG_List_Devices, state_.text(kSlotHintList));
    Set_Hint(CB_Find_All_BRX, state_.text(kSlotHintFindAll));
    Set_Hint(CB_Update_Options, state_.text(kSlotHintOptions));
    Set_Hint(CB_Update_Option_Read_Back, state_.text(kSlotHintReadBack));
    Set_Hint(Btn_Cancel, state_.text(kSlotHintCancel));
    Set_Hint(Btn_Update, state_.text(kSlotHintUpdate));
    CB_Backup->setText(state_.text(kSlotBackup));
    Set_Hint(CB_Backup, state_.text(kSlotHintBackup));
}

// The name, size, date and SHA-256 of the firmware the update writes; a file that is missing
// or plainly no firmware is named as such.
void TFBoot::Show_Firmware_Facts() {
    const FirmwareInfo info = Inspect_Firmware(Serial_Firmware_File(state_.MasterDir));
    const QString name = QFileInfo(info.path).fileName();
    QString sha;
    if (!info.present) {
        Set_Label_Text(L_Firmware, state_.text(kSlotFirmwareMissing).arg(name));
    } else if (!info.problem.isEmpty()) {
        Set_Label_Text(
            L_Firmware,
            state_.text(kSlotFirmwareFacts).arg(name, QString::number(info.size), info.problem));
    } else {
        const QString date = info.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        const QString facts =
            info.looksLikeText
                ? state_.text(kSlotFirmwareNotOne).arg(name)
                : state_.text(kSlotFirmwareFacts).arg(name, QLocale().toString(info.size), date);
        Set_Label_Text(L_Firmware, facts);
        sha = QString::fromLatin1(info.sha256.toHex());
    }
    const bool warn = !info.present || info.looksLikeText || !info.problem.isEmpty();
    L_Firmware->setStyleSheet(warn ? QStringLiteral("color: #b00000;") : QString());
    Set_Label_Text(
        L_Firmware_Sha,
        sha.isEmpty()
            ? QString()
            : state_.text(kSlotFirmwareSha).arg(sha.left(kShownShaDigits) + QStringLiteral("…")));
    Set_Hint(L_Firmware_Sha, sha.isEmpty() ? QString() : state_.text(kSlotFirmwareSha).arg(sha));
    Set_Hint(L_Firmware, QDir::toNativeSeparators(info.path));
}

// An update that writes firmware from a file that is missing or plainly no firmware goes on
// only when the user says so.
bool TFBoot::Firmware_Accepted() {
    if (CB_Update_Options->currentIndex() == kConfigurationOnly) return true;
    const QString file = Serial_Firmware_File(state_.MasterDir);
    const FirmwareInfo info = Inspect_Firmware(file);
    if (info.present && info.problem.isEmpty() && !info.looksLikeText) return true;
    return Messages().Confirm(
        this, state_.text(kSlotConfirmFirmware).arg(QDir::toNativeSeparators(file)));
}

void TFBoot::showEvent(QShowEvent* event) {
    // A restore after minimising is no showing: the user's choices stay as they are.
    const bool showing = !event->spontaneous();
    if (showing) FormShow();
    QDialog::showEvent(event);
    if (showing) Centre_On_Screen(this);
}

// Puts the panels one under the other below the title, the button band at the bottom,
// and sizes the client area to them.
void TFBoot::Stack_Panels(const std::vector<QFrame*>& panels) {
    int top = kTitleBandHeight;
    for (QFrame* panel : panels) {
        panel->move(0, top);
        panel->show();
        top += panel->height();
    }
    P_Title->move(0, 0);
    P_Button->move(0, top);
    setFixedSize(kClientWidth, top + kButtonBandHeight);
}

void TFBoot::FormShow() {
    Set_Lang();
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    for (QFrame* panel : {P_Unit, P_IP_Address, P_Eth_Search, P_Options, P_Serial, P_Firmware}) {
        panel->hide();
    }

    if (Form_Type == int(Form::Serial)) {
        Stack_Panels({P_Serial, P_Options, P_Firmware});
        Set_Tab_Order({P_Title, P_Serial, P_Options, P_Firmware, P_Button, P_Unit, P_IP_Address,
                       P_Eth_Search});
        CB_Update_Options->setCurrentIndex(state_.UpdateOptionIndex);
        CB_Update_Option_Read_Back->setChecked(state_.ReadBack);
        CB_Backup->setChecked(state_.BackupBeforeOverwrite);
        Show_Firmware_Facts();
        update_ComPort();
        if (Can_Take_Focus(CB_COM_Port)) CB_COM_Port->setFocus();
    } else {
        // The never-shown device list keeps its place in the order without taking room.
        if (Show_Series_Unit()) {
            Stack_Panels({P_Unit, P_IP_Address, P_Options});
        } else {
            Stack_Panels({P_IP_Address, P_Options});
        }
        Set_Tab_Order({P_Title, P_Unit, P_IP_Address, P_Eth_Search, P_Options, P_Button, P_Serial,
                       P_Firmware});
        QString fields[4];
        if (!state_.LastIpAddress.isEmpty() &&
            Check_IP_Address(state_.LastIpAddress, fields[0], fields[1], fields[2], fields[3])) {
            for (int i = 0; i < 4; ++i) E_IP[i]->setText(fields[i]);
        }
        CB_Update_Options->setCurrentIndex(state_.UpdateOptionIndex);
        CB_Update_Option_Read_Back->setChecked(state_.ReadBack);
        if (Can_Take_Focus(E_IP[0])) Enter_Address_Box(E_IP[0]);
    }
}

void TFBoot::update_ComPort() {
    listedPorts_ = Com_Ports ? Com_Ports() : PortList();
    Fill_Port_Choice(CB_COM_Port, listedPorts_, state_.LastComPort);
}

void TFBoot::Btn_COM_ListClick() {
    listedPorts_ = Com_Ports ? Com_Ports() : PortList();
    Refresh_Port_Choice(CB_COM_Port, listedPorts_, state_.LastComPort);
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (QLineEdit* box : E_IP) {
            if (watched == box) return KeyPress(box, static_cast<QKeyEvent*>(event));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A dot moves on to the next address box and never reaches a box; every other key
// reaches the box unchanged. Returns whether the key was taken.
bool TFBoot::KeyPress(QLineEdit* box, QKeyEvent* key) {
    if (key->text() != QStringLiteral(".")) return false;
    for (int i = 0; i + 1 < 4; ++i) {
        if (box == E_IP[i] && Can_Take_Focus(E_IP[i + 1])) Enter_Address_Box(E_IP[i + 1]);
    }
    return true;
}

// Gives `box` the focus with its text selected, as Tab does, so that what is typed next
// replaces the text: an address typed in one go over filled boxes is that address.
void TFBoot::Enter_Address_Box(QLineEdit* box) {
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
}

QString TFBoot::Typed_Address() const {
    QStringList texts;
    for (const QLineEdit* box : E_IP) texts << box->text();
    return texts.join(QLatin1Char('.'));
}

QString TFBoot::Update_Options(const QString& s_opt) const {
    return Append_Update_Options(s_opt, CB_Update_Options->currentIndex(),
                                 CB_Update_Option_Read_Back->isChecked());
}

bool TFBoot::Send_Ping() {
    pingRefused_ = false;
    ping_res = kPingNoEvent;
    if (!Ping) return false;
    // A dialog closed during the check ends it.
    const PingCheckResult result =
        Check_Device_Answers(*Ping, Typed_Address(), [this] { return !isVisible(); });
    ping_res = result.ping_res;
    pingRefused_ = result.notPermitted;
    return result.answered;
}

OpResult TFBoot::Compile_XML_Parameter_New_Boot() {
    return Compile_XML_Parameter_New_Boot(state_.ProjectDir);
}

OpResult TFBoot::Compile_XML_Parameter_New_Boot(const QString& projectDir) {
    JobSettings job;
    job.ipAddress = Typed_Address();
    job.optionIndex = CB_Update_Options->currentIndex();
    job.readBack = CB_Update_Option_Read_Back->isChecked();
    job.masterDir = state_.MasterDir;
    job.projectDir = projectDir;
    return Write_Job_File(Job_File_Path(state_.AppDir), job);
}

void TFBoot::Btn_UpdateClick() {
    // The check lets window messages through, so a second press may arrive meanwhile.
    if (updating_) return;
    updating_ = true;
    if (Form_Type == int(Form::Ethernet)) {
        Update_By_Ethernet();
    } else {
        Update_By_Serial();
    }
    updating_ = false;
}

void TFBoot::Update_By_Serial() {
    state_.UpdateOptionIndex = CB_Update_Options->currentIndex();
    state_.ReadBack = CB_Update_Option_Read_Back->isChecked();
    state_.BackupBeforeOverwrite = CB_Backup->isChecked();
    const QString port = Chosen_Port(CB_COM_Port);
    if (!port.isEmpty()) state_.LastComPort = port;
    if (!Firmware_Accepted()) return;
    const QString words = Update_Options(QString());
    const int option = CB_Update_Options->currentIndex();
    const bool writesFirmware = option != kConfigurationOnly;
    const bool writesConfiguration = option != kFirmwareOnly;
    ProgramArguments command =
        Serial_Flasher_Command(port, words, state_.MasterDir, state_.ProjectDir);
    if (!Start_Program) return;

    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationUpdate);
    row.port = command.list.value(0);
    row.adapterSerial = Adapter_Serial(listedPorts_, port);
    if (writesFirmware) row.firmwareSha256 = Firmware_Sha256(state_);
    if (writesConfiguration) row.bankSha256 = Bank_Sha256(state_);
    // SerialFlasher keeps what the unit held in the backup file, which it writes only when
    // the unit held a configuration.
    const bool backup = writesConfiguration && CB_Backup->isChecked();
    QString backupFile;
    if (backup) {
        backupFile = Free_Backup_File(state_.ProjectDir, row.when, port);
        const QString folder = QFileInfo(backupFile).absolutePath();
        if (!QDir().mkpath(folder)) {
            Show_Failure(this, state_, Folder_Not_Made_Failure(backupFile, folder));
            return;
        }
        command = With_Backup(command, backupFile);
    }
    row.options = Update_Options_Text(words, backup);

    QElapsedTimer clock;
    clock.start();
    const std::optional<int> exitCode =
        Start_Program(Updater_Program(state_.AppDir, QStringLiteral("SerialFlasher")), command, 0);
    row.seconds = clock.elapsed() / 1000.0;
    row.exitCode = exitCode;
    row.backup = Backup_Field(state_, backupFile);
    row.result = Exit_Result_Text(state_, exitCode);
    // SerialFlasher shows every other outcome in its own window; a write the user stopped
    // leaves a device that may not start, which is said once more here.
    if (exitCode == kSerialFlasherStoppedDuringWrite) {
        Messages().Error(this, state_.text(kSlotPartlyWritten));
    }
    // A port that cannot be used is named here, in the user's language.
    if (const OpResult portProblem = Port_Problem(exitCode, port, Port_Facts_Of(port));
        !portProblem.ok()) {
        Show_Failure(this, state_, portProblem);
        row.result = Result_Text(state_, portProblem);
    }
    Record(row);
}

// Appends the run's row to the open configuration's record (there is none without one). It
// comes after the run's own outcome; a record the disk refuses is said once.
void TFBoot::Record(const HistoryRow& row) {
    if (state_.ProjectDir.isEmpty()) return;
    if (const OpResult recorded = Record_Run(state_, row); !recorded.ok()) {
        Show_Failure(this, state_, recorded);
    }
}

void TFBoot::Update_By_Ethernet() {
    // With a series, an update that writes the configuration writes the next unit's own. A
    // series that cannot be read, or has no unit left, starts nothing, not even the check.
    const bool forUnit = CB_Update_Options->currentIndex() != kFirmwareOnly &&
                         !state_.ProjectDir.isEmpty() && Has_Series(state_.ProjectDir);
    if (forUnit) {
        Series series;
        if (const OpResult loaded = Load_Series(state_.ProjectDir, series); !loaded.ok()) {
            Show_Failure(this, state_, loaded);
            return;
        }
        if (!series.Next_Unit()) {
            Messages().Warning(this, state_.text(kSlotNoUnitLeft));
            return;
        }
    }
    const bool answered = Send_Ping();
    // The dialog may have been closed while the check ran: then nothing is started.
    if (!isVisible()) return;
    if (!answered) {
        if (pingRefused_) {
            Messages().Error(this, state_.text(kSlotPingNotPermitted));
        } else if (ping_res == kPingNoReply) {
            Messages().Warning(this, state_.text(kSlotDeviceNotFound));
        } else {
            Messages().Error(this, state_.text(kSlotCheckAddress));
        }
        return;
    }
    state_.LastIpAddress = Typed_Address();
    state_.UpdateOptionIndex = CB_Update_Options->currentIndex();
    state_.ReadBack = CB_Update_Option_Read_Back->isChecked();
    if (forUnit) {
        Update_Series_Unit_By_Ethernet();
        if (isVisible()) FormShow();  // the next unit, and the address as it was typed
        return;
    }
    if (const OpResult written = Compile_XML_Parameter_New_Boot(); !written.ok()) {
        Show_Failure(this, state_, written);
        return;
    }
    if (!Start_Program) return;
    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationUpdate);
    row.port = Typed_Address();
    const int option = CB_Update_Options->currentIndex();
    if (option != kConfigurationOnly) {
        row.firmwareSha256 = Firmware_Sha256(state_, UpdateForm::Ethernet);
    }
    if (option != kFirmwareOnly) row.bankSha256 = Bank_Sha256(state_, UpdateForm::Ethernet);
    row.options = Update_Options_Text(Update_Options(QString()), false);
    QElapsedTimer clock;
    clock.start();
    // LanFlasher tells its outcome in its own window only: the record says it was started.
    Start_Program(Updater_Program(state_.AppDir, QStringLiteral("LanFlasher")), ProgramArguments(),
                  0);
    row.seconds = clock.elapsed() / 1000.0;
    row.result = state_.text(kSlotResultStarted);
    Record(row);
}

// Claims the next unit of the series, compiles its own images into its folder, writes the job
// file for that folder and runs LanFlasher. LanFlasher tells its outcome only in its own window,
// so the user says whether the unit passed: then its values are spent; else, and when LanFlasher
// did not end within the wait, the unit keeps them for the retry.
void TFBoot::Update_Series_Unit_By_Ethernet() {
    const QString address = Typed_Address();
    std::optional<UnitClaim> claim;
    if (const OpResult claimed = Claim_Next_Unit(state_.ProjectDir, address, claim);
        !claimed.ok()) {
        Show_Failure(this, state_, claimed);
        return;
    }
    if (!claim) {
        Messages().Warning(this, state_.text(kSlotNoUnitLeft));
        return;
    }
    const auto give_back = [&](bool passed) {
        const OpResult released = Release_Unit(state_.ProjectDir, claim->index, passed,
                                               QDateTime::currentDateTime(), address);
        if (!released.ok()) Show_Failure(this, state_, released);
    };
    const QString unitDir = Unit_Folder(state_.ProjectDir, claim->index);
    Series series;
    OpResult ready = Load_Series(state_.ProjectDir, series);
    if (ready.ok()) ready = Build_Unit_Images(state_.ProjectDir, series, claim->index);
    if (ready.ok()) ready = Compile_XML_Parameter_New_Boot(unitDir);
    if (!ready.ok() || !Start_Program) {
        give_back(false);
        if (!ready.ok()) Show_Failure(this, state_, ready);
        return;
    }

    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationUpdate);
    row.port = address;
    row.unit = claim->unit.label;
    row.values = Unit_Values_Text(claim->unit);
    if (CB_Update_Options->currentIndex() != kConfigurationOnly) {
        row.firmwareSha256 = Firmware_Sha256(state_, UpdateForm::Ethernet);
    }
    row.bankSha256 = File_Sha256(QDir(unitDir).filePath(QStringLiteral("bin/bankK.bin")));
    row.options = Update_Options_Text(Update_Options(QString()), false);
    QElapsedTimer clock;
    clock.start();
    const std::optional<int> ended = Start_Program(
        Updater_Program(state_.AppDir, QStringLiteral("LanFlasher")), ProgramArguments(), 0);
    row.seconds = clock.elapsed() / 1000.0;
    bool passed = false;
    if (!ended) {
        row.result = state_.text(kSlotResultNoEnd);
    } else {
        passed = Messages().Confirm(this, state_.text(kSlotUnitPassedAsk).arg(row.unit));
        row.result = state_.text(passed ? kSlotResultPassed : kSlotResultUserFailed);
    }
    give_back(passed);
    Record(row);
}
