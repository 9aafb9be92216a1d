#include "shell/UFabricoreFirmWare.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "language/ULanguage.h"
#include "settings/UParGen.h"
#include "shell/ButtonIcons.h"
#include "shell/DeviceType.h"
#include "shell/MakerWeb.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFolders.h"
#include "shell/SettingsFile.h"
#include "shell/UAbout.h"
#include "shell/UComon.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/USoftOptions.h"
#include "shell/WindowStyle.h"
#include "update/UBoot.h"

TFFabricoreFirmWare* FFabricoreFirmWare = nullptr;

namespace {

constexpr int kClientWidth = 694;
constexpr int kClientHeightBelowLastButton = 152;  // client height = top of Btn_CreateBin + this
constexpr int kFirstUpdateCheckMs = 60000;         // first version check one minute after start
constexpr int kImageButtonSize = 50;
constexpr int kImageIconSize = 36;
constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kStepLabelLeft = 16;
constexpr int kHiddenStepTops[5] = {260, 304, 348, 392, 436};  // L_Step_4 to L_Step_8
constexpr int kBrivexMargin = 8;                               // from the client area's edges

const QString kTitleText =
    QStringLiteral("Brivex - Configurator ZE52836 - Modbus Slave / Modbus Slave ");
const QString kSwCodeText = QStringLiteral("ZE52836");
const QString kSwDescText = QStringLiteral("Modbus Slave / Modbus Slave - Converter");

// Text slots of the main window.
constexpr int kSlotBegin = 0;
constexpr int kSlotFirstStep = 1;
constexpr int kSlotNoneOpen = 9;
constexpr int kSlotUseStep1 = 10;
constexpr int kSlotOpenedConfiguration = 11;
constexpr int kSlotHintInfo = 12;
constexpr int kSlotHintOptions = 13;
constexpr int kSlotHintClose = 14;
constexpr int kSlotNew = 15;
constexpr int kSlotOpen = 16;
constexpr int kSlotUpdateDevice = 17;
constexpr int kSlotProjectNotValid = 18;
constexpr int kSlotSetCommunication = 20;
constexpr int kSlotHintNew = 22;
constexpr int kSlotHintOpen = 23;
constexpr int kSlotHintSetCommunication = 24;
constexpr int kSlotHintUpdateDevice = 26;

QToolButton* Make_Image_Button(QWidget* parent, int x, ButtonPicture picture) {
    auto* button = new QToolButton(parent);
    button->setGeometry(x, 8, kImageButtonSize, kImageButtonSize);
    button->setIconSize(QSize(kImageIconSize, kImageIconSize));
    button->setIcon(Button_Icon(picture, kImageIconSize));
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TFFabricoreFirmWare::TFFabricoreFirmWare(AppState& state, const QString& appDir, QWidget* parent)
    : QWidget(parent), state_(state) {
    FormCreate(appDir);
}

void TFFabricoreFirmWare::FormCreate(const QString& appDir) {
    state_.LangTexts.clear();
    Lay_Out_Controls();

    Prepare_Program_Folders(state_, appDir);
    state_.ProjectName.clear();
    state_.ReadBack = true;
    Read_Settings_File(state_, state_.AppDir);
    Switch_Update_Timer();

    state_.TitleText = kTitleText;
    state_.SwCodeText = kSwCodeText;
    state_.SwDescText = kSwDescText;
    setWindowTitle(state_.TitleText);
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Set_Label_Text(L_SW_Desc, state_.SwDescText);

    Load_Language(state_);

    // A remembered name that is not a plain folder name is never followed outside
    // PROJECTS; it stays in AppState and is written back at close.
    const QString folder = Join_Path(state_.ProjectsDir, state_.ProjectName);
    const bool remembered = Is_Plain_Folder_Name(state_.ProjectName) && QFileInfo(folder).isDir();
    state_.ProjectDir = remembered ? folder : QString();
    Set_Lang();
    Set_Files();
}

void TFFabricoreFirmWare::Lay_Out_Controls() {
    Apply_Window_Style(this);

    L_SW_Code = Make_Label(this, 16, 8, LabelLook::Code);
    L_SW_Desc = Make_Label(this, 16, 42, LabelLook::Bold);

    LL_Update = new QLabel(this);
    LL_Update->setGeometry(208, 19, 294, 17);
    LL_Update->hide();

    Btn_Info = Make_Image_Button(this, 516, ButtonPicture::Info);
    Btn_Opz = Make_Image_Button(this, 574, ButtonPicture::Options);
    Btn_Close = Make_Image_Button(this, 632, ButtonPicture::Close);

    Shape2 = new QFrame(this);
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral(
        "#Shape2 { border: 1px solid rgb(192, 192, 192); background: transparent; }"));

    L_Begin = Make_Label(this, 16, 84, LabelLook::Bold);
    L_Name_Conf = Make_Label(this, 87, 75, LabelLook::Plain);
    L_Name_Conf_L2 = Make_Label(this, 87, 88, LabelLook::Plain);

    constexpr int kVisibleStepTops[3] = {128, 172, 216};
    for (int i = 0; i < 3; ++i) {
        L_Step[i] = Make_Label(this, kStepLabelLeft, kVisibleStepTops[i], LabelLook::Bold);
    }
    for (int i = 0; i < 5; ++i) {
        L_Step[3 + i] = Make_Label(this, kStepLabelLeft, kHiddenStepTops[i], LabelLook::Bold);
        L_Step[3 + i]->hide();
    }

    Btn_New = Make_Caption_Button(this, 80, 112, kStepButtonWidth, kStepButtonHeight);
    Btn_New->setIcon(Button_Icon(ButtonPicture::New, 24));
    Btn_Open = Make_Caption_Button(this, 258, 112, kStepButtonWidth, kStepButtonHeight);
    Btn_Open->setIcon(Button_Icon(ButtonPicture::Open, 24));
    Btn_Prm_Gen = Make_Caption_Button(this, 80, 156, kStepButtonWidth, kStepButtonHeight);
    Btn_Prm_Gen->setIcon(Button_Icon(ButtonPicture::Settings, 24));
    Btn_CreateBin = Make_Caption_Button(this, 80, 200, kStepButtonWidth, kStepButtonHeight);
    Btn_CreateBin->setIcon(Button_Icon(ButtonPicture::Update, 24));

    Shape1 = new QFrame(this);
    Shape1->setGeometry(10, 251, 674, 1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { background-color: rgb(160, 160, 160); }"));

    const int clientHeight = Btn_CreateBin->y() + kClientHeightBelowLastButton;
    setFixedSize(kClientWidth, clientHeight);

    // The maker's address sits at the bottom right of the client area, in full view.
    L_Brivex = Make_Label(this, 0, 0, LabelLook::Bold);
    L_Brivex->setCursor(Qt::PointingHandCursor);
    Set_Label_Text(L_Brivex, Maker_Web_Host());
    L_Brivex->move(kClientWidth - kBrivexMargin - L_Brivex->width(),
                   clientHeight - kBrivexMargin - L_Brivex->height());
    L_Brivex->installEventFilter(this);

    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             Btn_New, Btn_Open, Btn_Close, Btn_Info, Btn_Opz, Btn_Prm_Gen, Btn_CreateBin}) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
    }

    Timer_Update = new QTimer(this);
    Timer_Update->setInterval(kFirstUpdateCheckMs);
    connect(Timer_Update, &QTimer::timeout, this, &TFFabricoreFirmWare::Timer_UpdateTimer);
}

void TFFabricoreFirmWare::Switch_Update_Timer() {
    if (state_.EnableInternet && state_.EnableUpdate) {
        if (!Timer_Update->isActive()) Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFFabricoreFirmWare::Timer_UpdateTimer() {
    // The version check is not part of this window yet.
}

void TFFabricoreFirmWare::Set_Files() {
    state_.ParGenFile = Project_ParGen_File(state_.ProjectDir);
}

void TFFabricoreFirmWare::Show_Configuration_Lines() {
    if (!state_.ProjectDir.isEmpty()) {
        Set_Label_Text(L_Name_Conf, state_.text(kSlotOpenedConfiguration));
        Set_Label_Text(L_Name_Conf_L2, state_.ProjectName);
    } else {
        Set_Label_Text(L_Name_Conf, state_.text(kSlotNoneOpen));
        Set_Label_Text(L_Name_Conf_L2, state_.text(kSlotUseStep1));
    }
}

void TFFabricoreFirmWare::Set_Lang() {
    Set_Label_Text(L_Begin, state_.text(kSlotBegin));
    for (int i = 0; i < int(L_Step.size()); ++i) {
        Set_Label_Text(L_Step[i], state_.text(kSlotFirstStep + i));
    }
    Btn_Info->setToolTip(state_.text(kSlotHintInfo));
    Btn_Opz->setToolTip(state_.text(kSlotHintOptions));
    Btn_Close->setToolTip(state_.text(kSlotHintClose));
    Btn_New->setText(state_.text(kSlotNew));
    Btn_Open->setText(state_.text(kSlotOpen));
    Btn_CreateBin->setText(state_.text(kSlotUpdateDevice));
    Btn_Prm_Gen->setText(state_.text(kSlotSetCommunication));
    Show_Configuration_Lines();
    Btn_New->setToolTip(state_.text(kSlotHintNew));
    Btn_Open->setToolTip(state_.text(kSlotHintOpen));
    Btn_Prm_Gen->setToolTip(state_.text(kSlotHintSetCommunication));
    Btn_CreateBin->setToolTip(state_.text(kSlotHintUpdateDevice));
}

bool TFFabricoreFirmWare::Save_Setting() {
    const QString error = Write_Settings_File(state_, state_.AppDir);
    if (!error.isEmpty()) {
        Messages().Error(this, error);
        return false;
    }
    return true;
}

void TFFabricoreFirmWare::closeEvent(QCloseEvent* event) {
    Save_Setting();
    event->accept();
}

void TFFabricoreFirmWare::Btn_Click(QObject* sender) {
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        if (FAbout) FAbout->exec();
    } else if (sender == Btn_Opz) {
        if (FSoftOptions && FSoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            Switch_Update_Timer();
        }
    } else if (state_.ProjectDir.isEmpty()) {
        Messages().Error(this, state_.text(kSlotProjectNotValid));
    } else if (sender == Btn_Prm_Gen) {
        if (FParGen) FParGen->exec();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    }
}

void TFFabricoreFirmWare::Create_New_Project() {
    if (FNew_Project && FNew_Project->exec() == QDialog::Accepted) {
        Show_Configuration_Lines();
    }
}

void TFFabricoreFirmWare::Open_Project() {
    if (!FOpenConf || FOpenConf->exec() != QDialog::Accepted) return;
    state_.ProjectName = FOpenConf->Name_Conf;
    // The dialog keeps its last choice when PROJECTS lists nothing; a folder that has
    // gone since is not shown as open.
    const QString folder = Join_Path(state_.ProjectsDir, state_.ProjectName);
    const bool present = Is_Plain_Folder_Name(state_.ProjectName) && QFileInfo(folder).isDir();
    state_.ProjectDir = present ? folder : QString();
    Show_Configuration_Lines();
    Set_Files();
}

void TFFabricoreFirmWare::Change_Language() {
    Set_Lang();
    if (FNew_Project) FNew_Project->Set_Lang();
    if (FOpenConf) FOpenConf->Set_Lang();
    if (FSoftOptions) FSoftOptions->Set_Lang();
    if (FBoot) FBoot->Set_Lang();
    if (FParGen) FParGen->Set_Lang();
}

void TFFabricoreFirmWare::Start_Program(const QString& NomeSW, const ProgramArguments& Parameter,
                                        int tipo) {
    const ProgramRun run =
        Start_And_Await_Program(NomeSW, Parameter, tipo != 0, Program_Wait_Limit_Ms);
    if (!run.started) Messages().Error(this, run.error);
}

void TFFabricoreFirmWare::Update_Device() {
    const BankFilesResult built = Build_Bank_Files(state_.ParGenFile, state_.ProjectDir);
    if (!built.ok) {
        Messages().Error(this, built.message);
        return;
    }
    if (!FBoot) return;
    FBoot->Form_Type = Get_DevideType();
    FBoot->exec();
}

int TFFabricoreFirmWare::Get_DevideType() const { return Device_Type_Of(state_.ParGenFile); }

void TFFabricoreFirmWare::L_BrivexClick() { QDesktopServices::openUrl(Maker_Home_Page()); }

bool TFFabricoreFirmWare::eventFilter(QObject* watched, QEvent* event) {
    if (watched == L_Brivex && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        L_BrivexClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
