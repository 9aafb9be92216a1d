/*
 * Builds and runs the main window, from which the other dialogs are opened. Construction lays out
 * the controls, reads the settings, loads the language and reopens the remembered configuration,
 * in that order, because each stage uses what the earlier ones left in AppState or in the control
 * pointers. After that, button clicks pass through Btn_Click, which opens a dialog or starts an
 * operation on the open configuration. state_.ProjectDir is the shared sign of an open
 * configuration: empty means none. A timer and HTTP1 look for a newer version in the background.
 */
#include "shell/UFabricoreFirmWare.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "language/QtLanguage.h"
#include "language/ULanguage.h"
#include "logic/DeviceType.h"
#include "logic/MakerWeb.h"
#include "logic/ProductTexts.h"
#include "logic/ProjectFolders.h"
#include "logic/SettingsFile.h"
#include "logic/VersionCheck.h"
#include "logic/VersionQuery.h"
#include "production/dialog/TFSeries.h"
#include "production/dialog/TFStation.h"
#include "records/ConfigurationSheet.h"
#include "settings/dialog/UParGen.h"
#include "shell/SheetSaveDialog.h"
#include "shell/UAbout.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"
#include "shell/UVerify_Device.h"
#include "state/UComon.h"
#include "update/dialog/UBoot.h"
#include "widgets/ButtonIcons.h"
#include "widgets/ControlClick.h"
#include "widgets/FailureMessage.h"

TFFabricoreFirmWare* FFabricoreFirmWare = nullptr;

namespace {

// Layout of the client area, in pixels.
constexpr int kClientWidth = 694;
// With Btn_CreateBin at 200 the client area is 200 + 152 = 352 pixels high.
constexpr int kClientHeightBelowLastButton = 152;  // client height = top of Btn_CreateBin + this
// The title: software code and description, the update notice, the picture buttons.
constexpr QPoint kCodePos(16, 8);
constexpr QPoint kDescPos(16, 42);
constexpr QRect kUpdateNoticeRect(208, 19, 294, 17);
constexpr int kImageButtonTop = 8;
constexpr int kInfoButtonLeft = 516;
constexpr int kOptionsButtonLeft = 574;
constexpr int kCloseButtonLeft = 632;
constexpr int kImageButtonSize = 50;
constexpr int kImageIconSize = 36;
// The open configuration: "Begin" and the two lines inside their frame.
constexpr QRect kConfigurationFrameRect(80, 70, 348, 36);
constexpr QPoint kBeginPos(16, 84);
constexpr QPoint kConfigurationLine1Pos(87, 75);
constexpr QPoint kConfigurationLine2Pos(87, 88);
// The steps: a label at the left of each row, the buttons to its right.
constexpr int kStepLabelLeft = 16;
constexpr int kVisibleStepTops[3] = {128, 172, 216};           // L_Step_1 to L_Step_3
// These continue the 44 pixel spacing of the visible rows: 216 + 44 = 260. The labels stay hidden,
// so rows below the client area's lower edge do no harm.
constexpr int kHiddenStepTops[5] = {260, 304, 348, 392, 436};  // L_Step_4 to L_Step_8
constexpr int kStepButtonLeft = 80;
// The columns are 8 pixels apart: 80 + 170 + 8 = 258, and 258 + 170 + 8 = 436. A new button width
// means new left edges here.
constexpr int kOpenButtonLeft = 258;     // beside Btn_New in the first row
constexpr int kReadButtonLeft = 436;     // beside Btn_Open
constexpr int kSheetButtonLeft = 258;    // beside Btn_Prm_Gen
constexpr int kVerifyButtonLeft = 258;   // beside Btn_CreateBin in the third row
constexpr int kSeriesButtonLeft = 436;   // beside Btn_Sheet
constexpr int kStationButtonLeft = 436;  // beside Btn_Verify
// Each button starts 16 pixels above its step label, for example 112 against 128.
constexpr int kStepButtonTops[3] = {112, 156, 200};
constexpr int kStepButtonWidth = 170;
constexpr int kStepButtonHeight = 36;
constexpr int kStepIconSize = 24;
constexpr QRect kSeparatorRect(10, 251, 674, 1);  // under the last step
constexpr int kBrivexMargin = 8;                  // from the client area's edges

constexpr int kFirstUpdateCheckMs = 60000;     // first version check one minute after start
constexpr int kUpdateCheckPeriodMs = 7200000;  // later checks every two hours

const QString& kTitleText = kProductTitleText;
const QString& kSwCodeText = kProductCodeText;
const QString& kSwDescText = kProductDescriptionText;

// Text slots of the main window.
constexpr int kSlotBegin = 0;
// Step i of L_Step takes slot 1 + i, so the eight labels use slots 1 to 8 and the next text starts
// at 9.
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
constexpr int kSlotNewVersion = 19;
constexpr int kSlotSetCommunication = 20;
constexpr int kSlotHintNew = 22;
constexpr int kSlotHintOpen = 23;
constexpr int kSlotHintSetCommunication = 24;
constexpr int kSlotHintUpdateDevice = 26;
constexpr int kSlotReadFromDevice = 60;
constexpr int kSlotHintReadFromDevice = 61;
constexpr int kSlotConfigurationSheet = 560;
constexpr int kSlotHintConfigurationSheet = 561;
constexpr int kSlotVerifyDevice = 590;
constexpr int kSlotHintVerifyDevice = 591;
constexpr int kSlotSeries = 1150;
constexpr int kSlotStation = 1151;

QToolButton* Make_Image_Button(QWidget* parent, int x, ButtonPicture picture) {
    auto* button = new QToolButton(parent);
    button->setGeometry(x, kImageButtonTop, kImageButtonSize, kImageButtonSize);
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

// The order matters. The controls must exist before Switch_Update_Timer and the label calls use
// them, the settings must be read before the timer and the language depend on them, and Set_Lang
// comes last because it shows both the loaded texts and the state of the open configuration.
void TFFabricoreFirmWare::FormCreate(const QString& appDir) {
    state_.LangTexts.clear();
    Lay_Out_Controls();

    Prepare_Program_Folders(state_, appDir);
    // Emptied before the settings are read, so that no earlier name is taken for the remembered
    // one.
    state_.ProjectName.clear();
    state_.ReadBack = true;
    Read_Settings_File(state_, state_.AppDir);
    // The timer exists but is idle until here; whether it may run depends on the two options just
    // read.
    Switch_Update_Timer();

    state_.TitleText = kTitleText;
    state_.SwCodeText = kSwCodeText;
    state_.SwDescText = kSwDescText;
    setWindowTitle(state_.TitleText);
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Set_Label_Text(L_SW_Desc, state_.SwDescText);

    Load_Language(state_);
    Switch_Qt_Texts(state_.LanguageName);

    // A remembered name that is not a plain folder name is never followed outside
    // PROJECTS; it stays in AppState and is written back at close.
    Open_Configuration(state_, state_.ProjectName);
    Set_Lang();
}

// Creates every control and connection once, without any text from the language table; Set_Lang
// fills those in later and can be called again on a language change.
void TFFabricoreFirmWare::Lay_Out_Controls() {
    Apply_Window_Style(this);

    L_SW_Code = Make_Label(this, kCodePos.x(), kCodePos.y(), LabelLook::Code);
    L_SW_Desc = Make_Label(this, kDescPos.x(), kDescPos.y(), LabelLook::Bold);

    LL_Update = new QLabel(this);
    LL_Update->setGeometry(kUpdateNoticeRect);
    LL_Update->setTextFormat(Qt::RichText);
    // The label does not open links itself: a click arrives as linkActivated and
    // LL_UpdateLinkClick opens the address.
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &TFFabricoreFirmWare::LL_UpdateLinkClick);

    Btn_Info = Make_Image_Button(this, kInfoButtonLeft, ButtonPicture::Info);
    Btn_Opz = Make_Image_Button(this, kOptionsButtonLeft, ButtonPicture::Options);
    Btn_Close = Make_Image_Button(this, kCloseButtonLeft, ButtonPicture::Close);

    Shape2 = new QFrame(this);
    Shape2->setGeometry(kConfigurationFrameRect);
    // The style sheet selects the frame by this object name; if the two differ, the border is not
    // drawn. Shape1 below depends on its name in the same way.
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral(
        "#Shape2 { border: 1px solid rgb(192, 192, 192); background: transparent; }"));

    L_Begin = Make_Label(this, kBeginPos.x(), kBeginPos.y(), LabelLook::Bold);
    L_Name_Conf =
        Make_Label(this, kConfigurationLine1Pos.x(), kConfigurationLine1Pos.y(), LabelLook::Plain);
    L_Name_Conf_L2 =
        Make_Label(this, kConfigurationLine2Pos.x(), kConfigurationLine2Pos.y(), LabelLook::Plain);

    for (int i = 0; i < 3; ++i) {
        L_Step[i] = Make_Label(this, kStepLabelLeft, kVisibleStepTops[i], LabelLook::Bold);
    }
    // Steps 4 to 8 follow at indexes 3 to 7. They are created although hidden because Set_Lang
    // writes to all eight entries without testing for null.
    for (int i = 0; i < 5; ++i) {
        L_Step[3 + i] = Make_Label(this, kStepLabelLeft, kHiddenStepTops[i], LabelLook::Bold);
        L_Step[3 + i]->hide();
    }

    // `row` is an index into kStepButtonTops, so it must be 0, 1 or 2; the caption is left to
    // Set_Lang.
    const auto stepButton = [this](int left, int row, ButtonPicture picture) {
        QPushButton* button = Make_Caption_Button(this, left, kStepButtonTops[row],
                                                  kStepButtonWidth, kStepButtonHeight);
        button->setIcon(Button_Icon(picture, kStepIconSize));
        return button;
    };
    Btn_New = stepButton(kStepButtonLeft, 0, ButtonPicture::New);
    Btn_Open = stepButton(kOpenButtonLeft, 0, ButtonPicture::Open);
    Btn_Read = stepButton(kReadButtonLeft, 0, ButtonPicture::Read);
    Btn_Prm_Gen = stepButton(kStepButtonLeft, 1, ButtonPicture::Settings);
    Btn_Sheet = stepButton(kSheetButtonLeft, 1, ButtonPicture::Record);
    Btn_CreateBin = stepButton(kStepButtonLeft, 2, ButtonPicture::Update);
    Btn_Verify = stepButton(kVerifyButtonLeft, 2, ButtonPicture::Verify);
    Btn_Series = stepButton(kSeriesButtonLeft, 1, ButtonPicture::Record);
    Btn_Station = stepButton(kStationButtonLeft, 2, ButtonPicture::Update);

    Shape1 = new QFrame(this);
    Shape1->setGeometry(kSeparatorRect);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("#Shape1 { background-color: rgb(160, 160, 160); }"));

    // Taken from the placed button, so moving the last row also moves the window's lower edge.
    const int clientHeight = Btn_CreateBin->y() + kClientHeightBelowLastButton;
    setFixedSize(kClientWidth, clientHeight);

    // The maker's address sits at the bottom right of the client area, in full view.
    L_Brivex = Make_Label(this, 0, 0, LabelLook::Bold);
    L_Brivex->setCursor(Qt::PointingHandCursor);
    // The text goes in before the move, since the position is worked out from the label's width
    // and height. Its right edge comes to 694 - 8 = 686 and its lower edge to 352 - 8 = 344.
    Set_Label_Text(L_Brivex, Maker_Web_Host());
    L_Brivex->move(kClientWidth - kBrivexMargin - L_Brivex->width(),
                   clientHeight - kBrivexMargin - L_Brivex->height());
    On_Click(L_Brivex, [this] { L_BrivexClick(); });

    // The list type is spelled out because the buttons are of two classes, QPushButton and
    // QToolButton, which share only the base class here.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             Btn_New, Btn_Open, Btn_Read, Btn_Close, Btn_Info, Btn_Opz, Btn_Prm_Gen, Btn_Sheet,
             Btn_CreateBin, Btn_Verify, Btn_Series, Btn_Station}) {
        // `button` is captured by value: the loop variable is gone by the time a click arrives.
        // Btn_Click then compares this pointer with the members, so a new button needs both an
        // entry in this list and a branch there.
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
    }

    // Only configured here. Starting it is left to Switch_Update_Timer, after the settings have
    // been read.
    Timer_Update = new QTimer(this);
    Timer_Update->setInterval(kFirstUpdateCheckMs);
    connect(Timer_Update, &QTimer::timeout, this, &TFFabricoreFirmWare::Timer_UpdateTimer);
    HTTP1 = new VersionQuery(Maker_Web_Base(), this);
    connect(HTTP1, &VersionQuery::Answered, this, &TFFabricoreFirmWare::Version_Answered);

    // Set as a replaceable function so that the sheet can be saved without a real dialog. An empty
    // string stands for cancel, and the unique_ptr deletes the dialog after each use instead of
    // leaving it to the parent window until the program ends.
    Choose_Sheet_File = [this](const ProposedSheet& proposed) {
        std::unique_ptr<QFileDialog> dialog(Make_Sheet_Save_Dialog(this, state_, proposed));
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
            return QString();
        }
        return dialog->selectedFiles().constFirst();
    };
}

// Brings the timer in line with the two options. Both must be on for it to run; it is called at
// start, after the options are accepted and after each version answer.
void TFFabricoreFirmWare::Switch_Update_Timer() {
    if (state_.EnableInternet && state_.EnableUpdate) {
        // Starting a running timer would begin its interval again, so accepting the options 50
        // seconds into the first minute would delay the check by those 50 seconds.
        if (!Timer_Update->isActive()) Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

// The check runs without blocking the window; the timer rests until its answer.
void TFFabricoreFirmWare::Timer_UpdateTimer() {
    // A QTimer repeats by default. It is stopped so that it does not fire again by itself during
    // the check, and the interval changes from one minute to two hours for the following rounds;
    // Version_Answered starts it again.
    Timer_Update->stop();
    Timer_Update->setInterval(kUpdateCheckPeriodMs);
    HTTP1->Start();
}

// Also hides a notice shown earlier when the new answer finds nothing newer.
void TFFabricoreFirmWare::Version_Answered(bool newer) {
    LL_Update->setVisible(newer);
    if (newer) Show_Update_Link();
    // The options may have been changed while the check ran.
    Switch_Update_Timer();
}

// The visible words come from the language table and are baked into the link's HTML, so the whole
// link is rebuilt when the language changes.
void TFFabricoreFirmWare::Show_Update_Link() {
    LL_Update->setText(Link_Html(Maker_Download_Page(), state_.text(kSlotNewVersion)));
}

void TFFabricoreFirmWare::LL_UpdateLinkClick(const QString& link) {
    QDesktopServices::openUrl(QUrl(link));
}

// Call this after anything that may open, close or replace the configuration; the buttons and
// lines do not follow AppState by themselves. Btn_Prm_Gen and Btn_CreateBin stay enabled without a
// configuration, and Btn_Click answers them with an error box.
void TFFabricoreFirmWare::Show_Configuration_Lines() {
    // Both compare or record the open configuration: there must be one.
    Btn_Sheet->setEnabled(!state_.ProjectDir.isEmpty());
    Btn_Verify->setEnabled(!state_.ProjectDir.isEmpty());
    Btn_Series->setEnabled(!state_.ProjectDir.isEmpty());
    Btn_Station->setEnabled(!state_.ProjectDir.isEmpty());
    // The folder decides, not the name: ProjectName can still hold a remembered name while nothing
    // is open.
    if (!state_.ProjectDir.isEmpty()) {
        Set_Label_Text(L_Name_Conf, state_.text(kSlotOpenedConfiguration));
        Set_Label_Text(L_Name_Conf_L2, state_.ProjectName);
    } else {
        Set_Label_Text(L_Name_Conf, state_.text(kSlotNoneOpen));
        Set_Label_Text(L_Name_Conf_L2, state_.text(kSlotUseStep1));
    }
}

// Rewrites every text from the table already loaded in AppState; it does not load a language. The
// configuration lines are refreshed through Show_Configuration_Lines because their wording also
// depends on whether a configuration is open.
void TFFabricoreFirmWare::Set_Lang() {
    Set_Label_Text(L_Begin, state_.text(kSlotBegin));
    for (int i = 0; i < int(L_Step.size()); ++i) {
        Set_Label_Text(L_Step[i], state_.text(kSlotFirstStep + i));
    }
    Set_Hint(Btn_Info, state_.text(kSlotHintInfo));
    Set_Hint(Btn_Opz, state_.text(kSlotHintOptions));
    Set_Hint(Btn_Close, state_.text(kSlotHintClose));
    Btn_New->setText(state_.text(kSlotNew));
    Btn_Open->setText(state_.text(kSlotOpen));
    Btn_Read->setText(state_.text(kSlotReadFromDevice));
    Btn_CreateBin->setText(state_.text(kSlotUpdateDevice));
    Btn_Prm_Gen->setText(state_.text(kSlotSetCommunication));
    Btn_Sheet->setText(state_.text(kSlotConfigurationSheet));
    Btn_Verify->setText(state_.text(kSlotVerifyDevice));
    Btn_Series->setText(state_.text(kSlotSeries));
    Btn_Station->setText(state_.text(kSlotStation));
    Show_Configuration_Lines();
    Set_Hint(Btn_New, state_.text(kSlotHintNew));
    Set_Hint(Btn_Open, state_.text(kSlotHintOpen));
    Set_Hint(Btn_Read, state_.text(kSlotHintReadFromDevice));
    Set_Hint(Btn_Prm_Gen, state_.text(kSlotHintSetCommunication));
    Set_Hint(Btn_Sheet, state_.text(kSlotHintConfigurationSheet));
    Set_Hint(Btn_CreateBin, state_.text(kSlotHintUpdateDevice));
    Set_Hint(Btn_Verify, state_.text(kSlotHintVerifyDevice));
    // isVisibleTo asks whether the notice would show if this window did, so a pending notice is
    // translated even while the main window itself is hidden.
    if (LL_Update->isVisibleTo(this)) Show_Update_Link();
}

bool TFFabricoreFirmWare::Save_Setting() {
    const OpResult written = Write_Settings_File(state_, state_.AppDir);
    if (!written.ok()) {
        Show_Failure(this, state_, written);
        return false;
    }
    return true;
}

// A failed write is reported by Save_Setting, and the window closes all the same.
void TFFabricoreFirmWare::closeEvent(QCloseEvent* event) {
    Save_Setting();
    event->accept();
}

// The order of the branches carries a rule. Those above the ProjectDir test work without a
// configuration; those below it need one and are reached only when the folder is set. With nothing
// open, Btn_Prm_Gen therefore ends in the error box. Place a new button on the side that fits its
// needs.
void TFFabricoreFirmWare::Btn_Click(QObject* sender) {
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Read) {
        Read_From_Device();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        if (FAbout) FAbout->exec();
    } else if (sender == Btn_Opz) {
        // Accepted options are written at once, not only at close, and the timer follows them
        // without a restart.
        if (FSoftOptions && FSoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            Switch_Update_Timer();
        }
    } else if (state_.ProjectDir.isEmpty()) {
        Messages().Error(this, state_.text(kSlotProjectNotValid));
    } else if (sender == Btn_Prm_Gen) {
        if (FParGen) FParGen->exec();
    } else if (sender == Btn_Sheet) {
        Save_Configuration_Sheet();
    } else if (sender == Btn_CreateBin) {
        Update_Device();
    } else if (sender == Btn_Verify) {
        Verify_Device();
    } else if (sender == Btn_Series) {
        if (FSeries) {
            // Load runs before each showing, so that the dialog starts from the configuration open
            // now. The station below follows the same order.
            FSeries->Load();
            FSeries->exec();
        }
    } else if (sender == Btn_Station) {
        if (FStation) {
            FStation->Load();
            FStation->exec();
        }
    }
}

// The path is asked for first, so a cancel ends the work before any content is collected. The
// format is derived from the chosen path.
void TFFabricoreFirmWare::Save_Configuration_Sheet() {
    // Calling an empty std::function would throw, so an unset one counts as a cancel.
    const QString path = Choose_Sheet_File
                             ? Choose_Sheet_File(Proposed_Sheet(state_, QDate::currentDate()))
                             : QString();
    if (path.isEmpty()) return;
    const SheetContent content =
        Collect_Sheet(state_, state_.SwCodeText + QLatin1Char(' ') + state_.SwDescText,
                      kSoftwareVersion, QDateTime::currentDateTime());
    const OpResult written = Write_Sheet(content, state_.LangTexts, path, Sheet_Format_Of(path));
    if (!written.ok()) {
        Show_Failure(this, state_, written);
    }
}

// The dialog has already created and opened the configuration when it returns Accepted; only the
// display is left to refresh. Open_Project differs: there the dialog only supplies a name.
void TFFabricoreFirmWare::Create_New_Project() {
    if (FNew_Project && FNew_Project->exec() == QDialog::Accepted) {
        Show_Configuration_Lines();
    }
}

void TFFabricoreFirmWare::Read_From_Device() {
    if (FRead_Device && FRead_Device->exec() == QDialog::Accepted) {
        Show_Configuration_Lines();
    }
}

void TFFabricoreFirmWare::Open_Project() {
    if (!FOpenConf || FOpenConf->exec() != QDialog::Accepted) return;
    // A folder made outside whose name the settings file could not hold is not opened: the
    // next start would open another configuration, or none.
    // (An empty choice closes the open configuration.)
    if (!FOpenConf->Name_Conf.isEmpty() && !Is_Openable_Folder_Name(FOpenConf->Name_Conf)) {
        Messages().Error(this, state_.text(kSlotNameNotValid));
        return;
    }
    // The dialog keeps its last choice when PROJECTS lists nothing; a folder that has
    // gone since is not shown as open.
    Open_Configuration(state_, FOpenConf->Name_Conf);
    Show_Configuration_Lines();
}

void TFFabricoreFirmWare::Switch_Qt_Texts(const QString& language) {
    qtTexts_.Switch_To(language, Qt_Translations_Dir(state_.AppDir));
}

// Expects the new table to be loaded already. Qt's own texts need a separate call of
// Switch_Qt_Texts, and the About box is left out because its texts are fixed. A new dialog with
// translated texts must be added here, with its null test, or it keeps the old language.
void TFFabricoreFirmWare::Change_Language() {
    Set_Lang();
    if (FNew_Project) FNew_Project->Set_Lang();
    if (FOpenConf) FOpenConf->Set_Lang();
    if (FRead_Device) FRead_Device->Set_Lang();
    if (FVerify_Device) FVerify_Device->Set_Lang();
    if (FSoftOptions) FSoftOptions->Set_Lang();
    if (FBoot) FBoot->Set_Lang();
    if (FParGen) FParGen->Set_Lang();
    if (FSeries) FSeries->Set_Lang();
    if (FStation) FStation->Set_Lang();
}

// An empty result does not tell a failed start from a program that outlasted the wait; use
// Run_Program where that matters.
std::optional<int> TFFabricoreFirmWare::Start_Program(const QString& NomeSW,
                                                      const ProgramArguments& Parameter, int tipo) {
    return Run_Program(NomeSW, Parameter, tipo).exitCode;
}

// Only a failed start is reported here. A program still running at the limit gives no message, so
// the caller must read that from the returned run.
ProgramRun TFFabricoreFirmWare::Run_Program(const QString& NomeSW,
                                            const ProgramArguments& Parameter, int tipo) {
    const ProgramRun run =
        Start_And_Await_Program(NomeSW, Parameter, tipo != 0, Program_Wait_Limit_Ms);
    if (!run.started) Show_Failure(this, state_, run.error);
    return run;
}

// The bank files are built from the current parameters before the update dialog opens, and a
// failed build stops here, so the dialog is not shown after it.
void TFFabricoreFirmWare::Update_Device() {
    const OpResult built = Build_Bank_Files(state_.ParGenFile, state_.ProjectDir);
    if (!built.ok()) {
        Show_Failure(this, state_, built);
        return;
    }
    if (!FBoot) return;
    // Set before each exec, since another configuration may have been opened since the last
    // update.
    FBoot->Form_Type = Get_DevideType();
    FBoot->exec();
}

void TFFabricoreFirmWare::Verify_Device() {
    if (!FVerify_Device) return;
    FVerify_Device->exec();
    // The device may have been saved as a new configuration, which is now open.
    Show_Configuration_Lines();
}

// Worked out from ParGenFile on each call and not stored, so it follows a change of configuration.
int TFFabricoreFirmWare::Get_DevideType() const { return Device_Type_Of(state_.ParGenFile); }

void TFFabricoreFirmWare::L_BrivexClick() { QDesktopServices::openUrl(Maker_Home_Page()); }
