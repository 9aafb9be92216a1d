// Creation and placing of the software options dialog's controls.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include "common/WindowStyle.h"
#include "logic/MakerWeb.h"
#include "logic/SoftOptionsLogic.h"
#include "logic/VersionQuery.h"
#include "shell/USoftOptions.h"
#include "state/UComon.h"
#include "widgets/ControlClick.h"
#include "widgets/DialogParts.h"

namespace {

// Layout, in pixels.
constexpr int kClientWidth = 580;
constexpr int kClientHeight = 410;
constexpr int kPagesMargin = 8;  // around the page control
constexpr int kButtonHeight = 28;
constexpr int kButtonsRightMargin = 26;  // from Btn_Cancel's right to the window's
constexpr int kIconPixels = 16;

// Language page: two columns of three slots, the paging row below them.
constexpr int kPageLeft = 16;
constexpr int kSelectedTop = 12;
constexpr int kSlotLeft[2] = {24, 292};
constexpr int kSlotTop[3] = {38, 98, 158};
constexpr int kSlotNameGap = 10;  // between flag and name
constexpr int kPagingTop = 218;
constexpr int kPagingButtonWidth = 110;
constexpr int kPagingButtonGap = 8;

// Connection and settings pages.
constexpr int kCheckLeft = 16;
constexpr int kIndentedCheckLeft = 36;
constexpr int kFirstCheckTop = 16;
constexpr int kSecondCheckTop = 42;
constexpr int kCheckButtonTop = 80;
constexpr int kCheckButtonWidth = 280;
constexpr int kCheckResultTop = 120;

QCheckBox* Make_Check_Box(QWidget* page, int x, int y) {
    auto* box = new QCheckBox(page);
    box->move(x, y);
    return box;
}

}  // namespace

void TFSoftOptions::Create_Controls() {
    Apply_Window_Style(this);
    setFixedSize(kClientWidth, kClientHeight);

    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;

    PC_Options = new QTabWidget(this);
    PC_Options->setGeometry(
        kPagesMargin, kTitleBandHeight + kPagesMargin, kClientWidth - 2 * kPagesMargin,
        kClientHeight - kTitleBandHeight - kButtonBandHeight - 2 * kPagesMargin);
    TS_Language = new QWidget;
    TS_Con_Options = new QWidget;
    TS_Soft_Settings = new QWidget;
    for (QWidget* page : {TS_Language, TS_Con_Options, TS_Soft_Settings}) {
        PC_Options->addTab(page, QString());
    }
    Lay_Out_Language_Page();
    Lay_Out_Connection_Page();
    Lay_Out_Settings_Page();

    const OkCancelRow buttons = Make_Ok_Cancel_Row(
        this, kClientWidth, kClientHeight - kButtonBandHeight, kButtonsRightMargin);
    P_Button = buttons.panel;
    Btn_OK = buttons.ok;
    Btn_Cancel = buttons.cancel;
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) {
        button->setIconSize(QSize(kIconPixels, kIconPixels));
    }

    Version_Query = new VersionQuery(Maker_Web_Base(), this);
}

void TFSoftOptions::Lay_Out_Language_Page() {
    QWidget* page = TS_Language;
    L_Sel_Lang = Make_Label(page, kPageLeft, kSelectedTop, LabelLook::Bold);
    // The slots fill a column downwards before the next one starts: k / 3 picks the column and k %
    // 3 the row, so k = 4 lands at x = 292, y = 98. I_L, L_L and the position tables have room for
    // six slots, so kLanguageSlotsPerPage must not exceed 6.
    for (int k = 0; k < kLanguageSlotsPerPage; ++k) {
        const int x = kSlotLeft[k / 3];
        const int y = kSlotTop[k % 3];
        I_L[k] = new QLabel(page);
        I_L[k]->setGeometry(x, y, kFlagPixels, kFlagPixels);
        I_L[k]->setAlignment(Qt::AlignCenter);
        L_L[k] = Make_Label(page, x + kFlagPixels + kSlotNameGap, y, LabelLook::Plain);
        for (QLabel* control : {I_L[k], L_L[k]}) {
            control->setCursor(Qt::PointingHandCursor);
            // The flag and the name react alike. k is captured by value because the loop variable
            // is gone when a click comes, and one is added because LangClick counts from 1: k = 4
            // calls LangClick(5).
            On_Click(control, [this, k] { LangClick(k + 1); });
        }
    }
    L_Page_Lang = Make_Label(page, kPageLeft, kPagingTop + 6, LabelLook::Plain);

    // The paging buttons are placed from the right: PC_Options is 580 - 16 = 564 wide, so
    // pageWidth is 548, Btn_Next starts at 548 - 16 - 110 = 422 and Btn_Prev at 422 - 8 - 110 =
    // 304.
    const int pageWidth = PC_Options->width() - 2 * kPagesMargin;
    const int nextLeft = pageWidth - kPageLeft - kPagingButtonWidth;
    Btn_Prev = Make_Caption_Button(page, nextLeft - kPagingButtonGap - kPagingButtonWidth,
                                   kPagingTop, kPagingButtonWidth, kButtonHeight);
    Btn_Prev->setIconSize(QSize(kIconPixels, kIconPixels));
    Btn_Prev->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    Btn_Next = Make_Caption_Button(page, nextLeft, kPagingTop, kPagingButtonWidth, kButtonHeight);
    Btn_Next->setIconSize(QSize(kIconPixels, kIconPixels));
    Btn_Next->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
}

void TFSoftOptions::Lay_Out_Connection_Page() {
    QWidget* page = TS_Con_Options;
    CB_En_Con = Make_Check_Box(page, kCheckLeft, kFirstCheckTop);
    // Set 20 pixels further right than CB_En_Con, so that it reads as an option below it.
    CB_Update = Make_Check_Box(page, kIndentedCheckLeft, kSecondCheckTop);
    Btn_Check_Update =
        Make_Caption_Button(page, kCheckLeft, kCheckButtonTop, kCheckButtonWidth, kButtonHeight);
    Btn_Check_Update->setIconSize(QSize(kIconPixels, kIconPixels));
    Btn_Check_Update->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    LL_Check_Update = new QLabel(page);
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->move(kCheckLeft, kCheckResultTop);
    // Hidden from the start, as there is no answer to show before a check has run.
    LL_Check_Update->hide();
}

void TFSoftOptions::Lay_Out_Settings_Page() {
    QWidget* page = TS_Soft_Settings;
    CB_Soft_Set_Jump_Table = Make_Check_Box(page, kCheckLeft, kFirstCheckTop);
    CB_DoubleClick_Auto_Size = Make_Check_Box(page, kCheckLeft, kSecondCheckTop);
}
