#include "shell/URead_Device.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

#include <QElapsedTimer>

#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "logic/ProjectFolders.h"
#include "logic/ReadConfiguration.h"
#include "production/RunRecord.h"
#include "state/UComon.h"
#include "update/ComPorts.h"
#include "update/ProgramStart.h"
#include "widgets/ButtonIcons.h"
#include "widgets/DialogParts.h"
#include "widgets/FailureMessage.h"

TFRead_Device* FRead_Device = nullptr;

namespace {

// Layout, in pixels: the title band, the name row, the port row (as in the update
// dialog's serial form), the button band.
constexpr int kClientWidth = 449;
constexpr int kRowHeight = 51;
// The bands are stacked without gaps: title, two rows of 51 pixels (102 together), then buttons. A
// further row needs a larger factor here and its own offset in the constructor.
constexpr int kClientHeight = kTitleBandHeight + 2 * kRowHeight + kButtonBandHeight;
constexpr QPoint kRowLabelPos(16, 4);
// Relative to the name band, not the dialog. The field ends at 35 + 382 = 417, which leaves 32
// pixels to the right edge, and at 23 + 21 = 44 of the row's 51 pixels in height.
constexpr QRect kNameRect(35, 23, 382, 21);

// Indexes into the language table, read through state_.text. The numbers must agree with the
// table's entries.
constexpr int kSlotCaption = 500;
constexpr int kSlotDescription = 501;
constexpr int kSlotNameLabel = 502;
constexpr int kSlotPortLabel = 503;
constexpr int kSlotRead = 504;
constexpr int kSlotFile = 505;
constexpr int kSlotCancel = 506;
constexpr int kSlotHintName = 507;
constexpr int kSlotHintPort = 508;
constexpr int kSlotHintPortList = 509;
constexpr int kSlotHintRead = 510;
constexpr int kSlotHintFile = 511;
constexpr int kSlotHintCancel = 512;
constexpr int kSlotFileTitle = 513;
constexpr int kSlotFileFilter = 514;

}  // namespace

TFRead_Device::TFRead_Device(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    Apply_Window_Style(this);
    setFixedSize(kClientWidth, kClientHeight);

    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    P_Name = Make_Band(this, kClientWidth, kTitleBandHeight, kRowHeight);
    L_Name = Make_Label(P_Name, kRowLabelPos.x(), kRowLabelPos.y(), LabelLook::Plain);
    E_Name = new QLineEdit(P_Name);
    E_Name->setGeometry(kNameRect);

    const PortRow port = Make_Port_Row(this, kTitleBandHeight + kRowHeight, kClientWidth);
    P_Serial = port.panel;
    L_COM_Port = port.label;
    CB_COM_Port = port.choice;
    Btn_COM_List = port.refresh;

    const ReadButtons buttons =
        Make_Read_Buttons(this, kClientWidth, kClientHeight - kButtonBandHeight,
                          Button_Icon(ButtonPicture::Read, kIconSize));
    P_Button = buttons.panel;
    Btn_Cancel = buttons.cancel;
    Btn_File = buttons.file;
    Btn_Read = buttons.action;

    setTabOrder(E_Name, CB_COM_Port);
    setTabOrder(CB_COM_Port, Btn_COM_List);
    setTabOrder(Btn_COM_List, Btn_Read);
    setTabOrder(Btn_Read, Btn_File);
    setTabOrder(Btn_File, Btn_Cancel);

    connect(Btn_COM_List, &QToolButton::clicked, this, [this] {
        listedPorts_ = Com_Ports ? Com_Ports() : PortList();
        Refresh_Port_Choice(CB_COM_Port, listedPorts_, state_.LastComPort);
    });
    connect(Btn_Read, &QPushButton::clicked, this, &TFRead_Device::Btn_ReadClick);
    connect(Btn_File, &QPushButton::clicked, this, &TFRead_Device::Btn_FileClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Com_Ports = Get_Com_Ports;
    Choose_File = [this] {
        return QFileDialog::getOpenFileName(this, state_.text(kSlotFileTitle), state_.ProjectsDir,
                                            state_.text(kSlotFileFilter));
    };
    Start_Program = Waiting_Program_Starter(this, state_);
    Set_Lang();
}

void TFRead_Device::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Set_Label_Text(L_SW_Desc, state_.text(kSlotDescription));
    Set_Label_Text(L_Name, state_.text(kSlotNameLabel));
    Set_Label_Text(L_COM_Port, state_.text(kSlotPortLabel));
    Btn_Read->setText(state_.text(kSlotRead));
    Btn_File->setText(state_.text(kSlotFile));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Set_Hint(E_Name, state_.text(kSlotHintName));
    Set_Hint(CB_COM_Port, state_.text(kSlotHintPort));
    Set_Hint(Btn_COM_List, state_.text(kSlotHintPortList));
    Set_Hint(Btn_Read, state_.text(kSlotHintRead));
    Set_Hint(Btn_File, state_.text(kSlotHintFile));
    Set_Hint(Btn_Cancel, state_.text(kSlotHintCancel));
}

// A spontaneous event comes from the window system, as when a minimised window is restored. It
// must not reach FormShow, which would wipe the typed name.
void TFRead_Device::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Centre_On_Screen(this);
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Texts and ports are refreshed at each showing, because the language may have changed and devices
// may have been plugged in or removed since the last one.
void TFRead_Device::FormShow() {
    Set_Lang();
    E_Name->clear();
    update_ComPort();
    if (E_Name->isEnabled()) E_Name->setFocus();
}

void TFRead_Device::update_ComPort() {
    listedPorts_ = Com_Ports ? Com_Ports() : PortList();
    Fill_Port_Choice(CB_COM_Port, listedPorts_, state_.LastComPort);
}

bool TFRead_Device::Name_Acceptable() {
    const OpResult checked = Check_Project_Name(state_.ProjectsDir, E_Name->text());
    if (checked.ok()) return true;
    Show_Failure(this, state_, checked);
    E_Name->setFocus();
    return false;
}

void TFRead_Device::Btn_ReadClick() {
    // The wait for SerialFlasher lets window messages through.
    if (reading_ || !Name_Acceptable()) return;
    const QString port = Chosen_Port(CB_COM_Port);
    if (port.isEmpty()) {
        Messages().Error(this, state_.text(kSlotNoPort));
        CB_COM_Port->setFocus();
        return;
    }
    state_.LastComPort = port;
    QByteArray bytes;
    HistoryRow row;
    row.when = QDateTime::currentDateTime();
    row.operation = QString::fromLatin1(kOperationRead);
    row.port = Serial_Flasher_Read_Command(port, QString()).list.value(0);
    row.adapterSerial = Adapter_Serial(listedPorts_, port);
    QElapsedTimer clock;
    clock.start();
    reading_ = true;
    const OpResult read = Read_Device_Block(state_, port, Start_Program, bytes, &row.exitCode);
    reading_ = false;
    row.seconds = clock.elapsed() / 1000.0;
    if (!read.ok()) {
        Show_Failure(this, state_, read);
        return;
    }
    if (bytes.isEmpty()) {
        Messages().Error(this, state_.text(kSlotNothingRead).arg(port));
        return;
    }
    // A read that made no configuration has no configuration folder to be recorded in.
    if (!Finish(bytes)) return;
    row.bankSha256 = Sha256_Hex(bytes);
    row.result = state_.text(kSlotResultPassed);
    if (const OpResult recorded = Record_Run(state_, row); !recorded.ok()) {
        Show_Failure(this, state_, recorded);
    }
}

void TFRead_Device::Btn_FileClick() {
    if (reading_ || !Name_Acceptable() || !Choose_File) return;
    const QString path = Choose_File();
    if (path.isEmpty()) return;
    QByteArray bytes;
    if (const OpResult read = Read_Image_File(state_, path, bytes); !read.ok()) {
        Show_Failure(this, state_, read);
        return;
    }
    Finish(bytes);
}

bool TFRead_Device::Finish(const QByteArray& bytes) {
    const QString name = E_Name->text();
    std::vector<ImageFinding> findings;
    const OpResult created = Create_Configuration_From_Image(state_, name, bytes, findings);
    if (!created.ok()) {
        Show_Failure(this, state_, created);
        return false;
    }
    Open_Configuration(state_, name);
    if (!findings.empty()) Messages().Warning(this, Findings_Message(state_, name, findings));
    accept();
    return true;
}
