#include "shell/UOpenConf.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "common/WindowStyle.h"
#include "logic/ProjectFolders.h"
#include "state/UComon.h"
#include "widgets/DialogParts.h"

TFOpenConf* FOpenConf = nullptr;

namespace {

constexpr int kClientWidth = 377;
constexpr int kClientHeight = 351;
constexpr int kMinimumWidth = 280;
constexpr int kMinimumHeight = 220;
constexpr int kListLeft = 16;
constexpr int kListTop = 94;
constexpr int kListRightMargin = 26;     // from the client area's right edge
constexpr int kListBottomGap = 6;        // above the button band
constexpr int kButtonsRightMargin = 26;  // from Btn_Cancel's right to the window's

constexpr int kSlotCaption = 200;
constexpr int kSlotDescription = 201;
constexpr int kSlotListLabel = 202;
constexpr int kSlotOk = 203;
constexpr int kSlotCancel = 204;
constexpr int kSlotHintList = 205;
constexpr int kSlotHintOk = 206;
constexpr int kSlotHintCancel = 207;

}  // namespace

TFOpenConf::TFOpenConf(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    Apply_Window_Style(this);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Label1 = Make_Label(this, 16, 70, LabelLook::Plain);

    ListBox1 = new QListWidget(this);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);

    const OkCancelRow buttons = Make_Ok_Cancel_Row(
        this, kClientWidth, kClientHeight - kButtonBandHeight, kButtonsRightMargin);
    P_Button = buttons.panel;
    Btn_OK = buttons.ok;
    Btn_Cancel = buttons.cancel;

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    // Enter (the list leaves it to the dialog) and a double-click on a row open it.
    Btn_OK->setDefault(true);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(kClientWidth, kClientHeight);
    Follow_Size();
    Set_Lang();
}

void TFOpenConf::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Follow_Size();
}

// The list follows the window on all four sides; the buttons keep to the right.
void TFOpenConf::Follow_Size() {
    const int w = width();
    const int h = height();
    P_Title->setGeometry(0, 0, w, kTitleBandHeight);
    ListBox1->setGeometry(kListLeft, kListTop, w - kListLeft - kListRightMargin,
                          h - kButtonBandHeight - kListBottomGap - kListTop);
    P_Button->setGeometry(0, h - kButtonBandHeight, w, kButtonBandHeight);
    Place_Ok_Cancel_Row({P_Button, Btn_OK, Btn_Cancel}, w, kButtonsRightMargin);
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    Set_Label_Text(L_SW_Desc, state_.text(kSlotDescription));
    Set_Label_Text(Label1, state_.text(kSlotListLabel));
    Btn_OK->setText(state_.text(kSlotOk));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Set_Hint(ListBox1, state_.text(kSlotHintList));
    Set_Hint(Btn_OK, state_.text(kSlotHintOk));
    Set_Hint(Btn_Cancel, state_.text(kSlotHintCancel));
}

void TFOpenConf::showEvent(QShowEvent* event) {
    // Centred on the screen, not over the main window; the event comes before the
    // window appears, so it does not jump.
    if (!event->spontaneous()) Centre_On_Screen(this);
    QDialog::showEvent(event);
    // Restoring the minimised dialog is no new showing: the choice stays.
    if (!event->spontaneous()) FormShow();
}

void TFOpenConf::Load_Existing_Configuration() { SL = List_Project_Folders(state_.ProjectsDir); }

int TFOpenConf::Search_Open_Conf(const QString& snc) const { return Search_Name(SL, snc); }

void TFOpenConf::FormShow() {
    SL.clear();
    Load_Existing_Configuration();
    {
        const QSignalBlocker quiet(ListBox1);  // clearing the list is not a choice
        ListBox1->clear();
        ListBox1->addItems(SL);
    }
    const int i = Search_Open_Conf(Project_Name_In(state_.ProjectsDir, state_.ProjectDir));
    if (i >= 0) {
        ListBox1->setCurrentRow(i);
    } else if (ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
    }
    ListBox1Click();
}

void TFOpenConf::ListBox1Click() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (item) Name_Conf = item->text();
}
