#include "shell/USoftOptions.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>

#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "language/ULanguage.h"
#include "logic/MakerWeb.h"
#include "logic/SoftOptionsLogic.h"
#include "logic/VersionQuery.h"
#include "state/UComon.h"

TFSoftOptions* FSoftOptions = nullptr;

namespace {

// Text slots of the dialog.
constexpr int kSlotCaption = 300;
// Positions in the language table. Some texts are fragments joined with a name or a number, such
// as 305 and 306 around the page number, so their own spacing counts.
constexpr int kSlotDescription = 301;
constexpr int kSlotLanguagePage = 302;
constexpr int kSlotConnectionPage = 303;
constexpr int kSlotSelectedLanguage = 304;
constexpr int kSlotPage = 305;
constexpr int kSlotPageOf = 306;
constexpr int kSlotPrevious = 307;
constexpr int kSlotNext = 308;
constexpr int kSlotEnableInternet = 309;
constexpr int kSlotCheckAtStart = 310;
constexpr int kSlotCheckNow = 311;
constexpr int kSlotOk = 312;
constexpr int kSlotCancel = 313;
constexpr int kSlotNewVersion = 314;
constexpr int kSlotNoUpdate = 315;
constexpr int kSlotChangeFrom = 316;
constexpr int kSlotChangeTo = 317;
constexpr int kSlotChangeEnd = 318;
constexpr int kSlotSettingsPage = 319;
constexpr int kSlotJumpTable = 320;
constexpr int kSlotAutoSize = 321;

// The box is fitted again after each change, since a translation may be longer than the text it
// replaces.
void Set_Check_Text(QCheckBox* box, const QString& text) {
    box->setText(text);
    box->adjustSize();
}

}  // namespace

TFSoftOptions::TFSoftOptions(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    // Must come first: Set_Lang and the connections below use the controls and Version_Query
    // through their pointers.
    Create_Controls();
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Set_Lang();

    connect(Btn_Prev, &QPushButton::clicked, this, [this] { Btn_NextClick(false); });
    connect(Btn_Next, &QPushButton::clicked, this, [this] { Btn_NextClick(true); });
    for (QCheckBox* box :
         {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    }
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(LL_Check_Update, &QLabel::linkActivated, this,
            &TFSoftOptions::LL_Check_UpdateLinkClick);
    // The answer ends the busy cursor that Check_Version set. It is stored before it is shown,
    // because Show_Check_Result reads it from checkResult_ and Set_Lang uses it again to translate
    // a visible result.
    connect(Version_Query, &VersionQuery::Answered, this, [this](bool newer) {
        unsetCursor();
        checkResult_ = newer;
        Show_Check_Result();
    });
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSoftOptions::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    Set_Label_Text(L_SW_Desc, state_.text(kSlotDescription));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), state_.text(kSlotLanguagePage));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), state_.text(kSlotConnectionPage));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), state_.text(kSlotSettingsPage));
    Set_Label_Text(L_Sel_Lang, state_.text(kSlotSelectedLanguage));
    // Only a starting text, "1" of "1". Update_Lang_Page replaces it with the real numbers once
    // the language files are listed.
    Set_Label_Text(L_Page_Lang, state_.text(kSlotPage) + QLatin1Char('1') +
                                    state_.text(kSlotPageOf) + QLatin1Char('1'));
    Btn_Prev->setText(state_.text(kSlotPrevious));
    Btn_Next->setText(state_.text(kSlotNext));
    Set_Check_Text(CB_En_Con, state_.text(kSlotEnableInternet));
    Set_Check_Text(CB_Update, state_.text(kSlotCheckAtStart));
    Btn_Check_Update->setText(state_.text(kSlotCheckNow));
    Btn_OK->setText(state_.text(kSlotOk));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Set_Check_Text(CB_Soft_Set_Jump_Table, state_.text(kSlotJumpTable));
    Set_Check_Text(CB_DoubleClick_Auto_Size, state_.text(kSlotAutoSize));
    // A result on view follows the language too.
    if (checkResult_) Show_Check_Result();
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore after minimising is no showing: the user's choices stay as they are.
    if (!event->spontaneous()) FormShow();
}

void TFSoftOptions::hideEvent(QHideEvent* event) {
    // A check still running when the dialog closes is dropped; its answer would
    // belong to a showing that is over.
    Version_Query->Abort();
    // Takes back the cursor from Check_Version here as well, since a dropped check brings no
    // answer to do it.
    unsetCursor();
    QDialog::hideEvent(event);
}

// Starts each showing from the stored settings, so choices abandoned with Cancel do not come back.
// The last call is needed because toggled fires only when a box changes: if all the boxes already
// had the right state, nothing else would set what is enabled.
void TFSoftOptions::FormShow() {
    Language_In_Use = state_.LanguageName;
    Create_Lang_List();
    checkResult_.reset();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(state_.EnableInternet);
    CB_Update->setChecked(state_.EnableUpdate);
    CB_Soft_Set_Jump_Table->setChecked(state_.JumpFieldTables);
    CB_DoubleClick_Auto_Size->setChecked(state_.DoubleClickAutoSize);
    Update_CheckBox();
}

void TFSoftOptions::Create_Lang_List() {
    // The leading :: picks the free function that lists the folder. Without it the name would find
    // this member, which takes no argument.
    SL_Languages = ::Create_Lang_List(state_.LanguageDir);
    Show_Page = 1;
    Update_Lang_Page(1);
}

// Num_Page counts from 1. Language_Page works out from the number of languages which entries fall
// on the page, how many slots are filled and which of the two buttons are useful.
void TFSoftOptions::Update_Lang_Page(int Num_Page) {
    const LanguagePage page = Language_Page(int(SL_Languages.size()), Num_Page);
    Set_Label_Text(L_Sel_Lang, state_.text(kSlotSelectedLanguage) + Language_In_Use);
    Set_Label_Text(L_Page_Lang, state_.text(kSlotPage) + QString::number(Num_Page) +
                                    state_.text(kSlotPageOf) + QString::number(page.pages));
    Btn_Prev->setVisible(page.prev);
    Btn_Next->setVisible(page.next);
    for (int k = 0; k < kLanguageSlotsPerPage; ++k) {
        const bool shown = k < page.shownSlots;
        L_L[k]->setVisible(shown);
        // Flags are hidden first, so an unused slot, or a language without a flag picture, does
        // not keep the flag of the page shown before.
        I_L[k]->setVisible(false);
        if (!shown) continue;
        const QString name = Language_Of_File(SL_Languages[page.firstEntry + k]);
        Set_Label_Text(L_L[k], name);
        // Centres the name on its flag. A label 6 pixels lower than kFlagPixels starts 3 pixels
        // below the flag's top. The text must be set first, because the label's height is read
        // here.
        L_L[k]->move(L_L[k]->x(), I_L[k]->y() + (kFlagPixels - L_L[k]->height()) / 2);
        const QImage flag = Load_Flag(state_.LanguageDir, name);
        I_L[k]->setPixmap(QPixmap::fromImage(flag));
        I_L[k]->setVisible(!flag.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(bool forward) {
    // The page count is worked out from the current list, and Turn_Page gets it along with the
    // current page to find the new one.
    const int pages = Language_Page(int(SL_Languages.size()), Show_Page).pages;
    Show_Page = Turn_Page(Show_Page, pages, forward);
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot) {
    // Both slot and Show_Page count from 1, the list from 0. Slot 1 of page 1 gives entry 0, and
    // slot 1 of page 2 gives entry kLanguageSlotsPerPage. A slot past the end of the list is
    // ignored by the next line.
    const int entry = (Show_Page - 1) * kLanguageSlotsPerPage + slot - 1;
    if (entry < 0 || entry >= SL_Languages.size()) return;
    const QString name = Language_Of_File(SL_Languages[entry]);
    const QString question = state_.text(kSlotChangeFrom) + Language_In_Use +
                             state_.text(kSlotChangeTo) + name + state_.text(kSlotChangeEnd);
    if (!Messages().Confirm(this, question)) return;
    Language_In_Use = name;

    // The table is rebuilt for the new language; LanguageName itself changes only
    // when the dialog is confirmed.
    const QString former = state_.LanguageName;
    // Load_Language takes the language from state_, so the name is swapped in for the call only.
    // It may change the name itself, so the result is read before the former name is put back.
    state_.LanguageName = name;
    Load_Language(state_);
    const QString loaded = state_.LanguageName;  // English when the file has gone
    state_.LanguageName = former;

    // At this point state_.LanguageName holds the former name again, so receivers must take the
    // loaded language from the argument.
    emit Language_Changed(loaded);
    // Writes the chosen language and the page number again, in the new language. This also
    // restores them if a receiver of the signal has called Set_Lang, which resets both labels.
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_CheckBox() {
    const ConnectionEnabling enabling =
        Update_CheckBox_Rule(CB_En_Con->isChecked(), CB_Update->isChecked());
    // Disabling the box does not clear its tick, so the user's choice is still there when internet
    // access is enabled again.
    CB_Update->setEnabled(enabling.update);
    Btn_Check_Update->setEnabled(enabling.checkButton);
}

void TFSoftOptions::CB_En_ConClick() { Update_CheckBox(); }

void TFSoftOptions::Btn_Check_UpdateClick() {
    // A second click during a check does nothing, so the running check is not started over.
    if (Version_Query->Running()) return;
    Check_Version();
}

void TFSoftOptions::Check_Version() {
    // The busy cursor appears only if the check really started; otherwise no answer would come to
    // remove it.
    if (Version_Query->Start()) setCursor(Qt::BusyCursor);
}

// Call only when checkResult_ holds a value, as reading an empty optional is undefined. The text
// format is set each time because the same label serves as a link for one result and as plain text
// for the other.
void TFSoftOptions::Show_Check_Result() {
    if (*checkResult_) {
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(Link_Html(Maker_Download_Page(), state_.text(kSlotNewVersion)));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(state_.text(kSlotNoUpdate));
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

// Hands the address to the desktop, which opens it in the user's default browser.
void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link) {
    QDesktopServices::openUrl(QUrl(link));
}

// The one place where the choices reach AppState for good. It changes the values in memory only
// and does not write the settings file.
void TFSoftOptions::Btn_OKClick() {
    state_.LanguageName = Language_In_Use;
    state_.EnableInternet = CB_En_Con->isChecked();
    state_.EnableUpdate = CB_Update->isChecked();  // also when it is disabled
    state_.JumpFieldTables = CB_Soft_Set_Jump_Table->isChecked();
    state_.DoubleClickAutoSize = CB_DoubleClick_Auto_Size->isChecked();
    // The main window switches its update timer by these flags once the dialog is closed.
    accept();
}
