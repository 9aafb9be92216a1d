/*
 * Runs the dialog that names and creates a configuration. Each new showing empties the name field,
 * and OK or Enter passes the typed name to Create_Project_Folder. On success the dialog opens the
 * new configuration in AppState before it accepts, so the caller has only to refresh its display.
 * On failure it stays open with the name still in the field.
 */
#include "shell/UNew_Project.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include "common/MessageBoxes.h"
#include "common/WindowStyle.h"
#include "logic/ProjectFolders.h"
#include "state/UComon.h"
#include "widgets/DialogParts.h"
#include "widgets/FailureMessage.h"

TFNew_Project* FNew_Project = nullptr;

namespace {

constexpr int kClientWidth = 331;
constexpr int kClientHeight = 162;
// Puts the right edge of the buttons at 331 - 18 = 313, in line with the name field, which ends at
// 16 + 297 = 313.
constexpr int kButtonsRightMargin = 18;

constexpr int kSlotCaption = 100;
constexpr int kSlotDescription = 101;
constexpr int kSlotNameLabel = 102;
constexpr int kSlotOk = 103;
constexpr int kSlotCancel = 104;
constexpr int kSlotHintName = 108;
constexpr int kSlotHintOk = 109;
constexpr int kSlotHintCancel = 110;

}  // namespace

TFNew_Project::TFNew_Project(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    Apply_Window_Style(this);
    setFixedSize(kClientWidth, kClientHeight);

    const TitleBand title = Make_Title_Band(this, kClientWidth);
    P_Title = title.panel;
    L_SW_Code = title.code;
    L_SW_Desc = title.description;
    // The software code is the same in every language, so it is set once here and not in Set_Lang.
    // SwCodeText must already be filled in when the dialog is constructed.
    Set_Label_Text(L_SW_Code, state_.SwCodeText);
    Label1 = Make_Label(this, 16, 70, LabelLook::Plain);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setGeometry(16, 94, 297, 21);

    const OkCancelRow buttons = Make_Ok_Cancel_Row(
        this, kClientWidth, kClientHeight - kButtonBandHeight, kButtonsRightMargin);
    P_Button = buttons.panel;
    Btn_OK = buttons.ok;
    Btn_Cancel = buttons.cancel;

    // Enter in the name field acts as OK; no button is the default, so Enter does not
    // reach OK a second time.
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Last, because it writes to controls created above without testing for null.
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    Set_Label_Text(L_SW_Desc, state_.text(kSlotDescription));
    Set_Label_Text(Label1, state_.text(kSlotNameLabel));
    Btn_OK->setText(state_.text(kSlotOk));
    Btn_Cancel->setText(state_.text(kSlotCancel));
    Set_Hint(E_New_Proj, state_.text(kSlotHintName));
    Set_Hint(Btn_OK, state_.text(kSlotHintOk));
    Set_Hint(Btn_Cancel, state_.text(kSlotHintCancel));
}

void TFNew_Project::showEvent(QShowEvent* event) {
    // Centred on the screen, not over the main window; the event comes before the
    // window appears, so it does not jump.
    // A restore after minimising is no showing: the typed name stays.
    const bool showing = !event->spontaneous();
    if (showing) Centre_On_Screen(this);
    QDialog::showEvent(event);
    if (showing) FormShow();
}

void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    if (E_New_Proj->isEnabled()) E_New_Proj->setFocus();
}

// The name goes on exactly as typed, and Create_Project_Folder decides whether it will do. Opening
// comes after creation, so a refused name leaves the configuration that was open untouched.
void TFNew_Project::Btn_OKClick() {
    const QString name = E_New_Proj->text();
    const OpResult created = Create_Project_Folder(state_.ProjectsDir, name);
    if (!created.ok()) {
        Show_Failure(this, state_, created);
        return;
    }
    Open_Configuration(state_, name);
    accept();
}
