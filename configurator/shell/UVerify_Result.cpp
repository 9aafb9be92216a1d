/*
 * Shows the differences a verify found in a table and keeps what the user wants done about them.
 * The caller fills the dialog with Show_Outcome, runs it, and reads the choice after it closes;
 * nothing is written or saved here. One dialog serves many verifies, so Show_Outcome has to come
 * before each run to replace the rows, the findings, the headings and the last choice.
 */
#include "shell/UVerify_Result.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "common/WindowStyle.h"
#include "state/UComon.h"
#include "widgets/ButtonIcons.h"
#include "widgets/DialogParts.h"

namespace {

// Layout, in pixels: the size the dialog opens at, its margins and the smallest table; the
// table takes what the dialog grows by. The buttons are at least as wide as given here and
// as wide as their captions ask in any language.
constexpr QSize kOpeningSize(640, 392);
constexpr int kMargin = 16;
constexpr int kSpacing = 8;
constexpr int kIntroHeight = 34;
constexpr int kFindingsHeight = 64;
constexpr QSize kSmallestTable(360, 120);
constexpr int kButtonHeight = 28;
constexpr int kCloseWidth = 100;
constexpr int kWriteWidth = 220;
// At these widths the row needs 100 + 220 + 270 for the buttons, 2 * 8 between them and 2 * 16 at
// the sides: 638 of the 640 pixels the dialog opens with. Longer captions raise the minimum width
// the layout gives the dialog.
constexpr int kSaveWidth = 270;
// The caption column names the panel too (both ports have a baud rate); the device's or
// file's value takes the rest.
constexpr int kCaptionColumnWidth = 260;
constexpr int kValueColumnWidth = 170;

constexpr int kSlotCaption = 590;
constexpr int kSlotColumnParameter = 608;
constexpr int kSlotColumnOurs = 609;
constexpr int kSlotColumnDevice = 610;
constexpr int kSlotColumnFile = 611;
constexpr int kSlotClose = 612;
constexpr int kSlotWrite = 613;
constexpr int kSlotSave = 614;
constexpr int kSlotFindings = 616;
constexpr int kSlotHintWrite = 618;
constexpr int kSlotHintSave = 619;
constexpr int kSlotColumnUnit = 1200;
constexpr int kSlotWriteUnit = 1201;
constexpr int kSlotHintWriteUnit = 1202;

// The position 0, 0 is only a start, as the row layout places the button. The fixed size policy
// keeps the layout from stretching it.
QPushButton* Band_Button(QWidget* band, int width, const QIcon& icon) {
    QPushButton* button = Make_Icon_Button(band, QRect(0, 0, width, kButtonHeight), icon);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A button of the band takes its caption and is at least `width` wide, wider when the
// caption asks for it.
void Set_Caption(QPushButton* button, const QString& caption, int width) {
    // The text has to be set first, because the size hint depends on it. A caption that needs 250
    // pixels widens a 220 button to 250, and a shorter one later brings it back to 220.
    button->setText(caption);
    button->setFixedWidth(qMax(width, button->sizeHint().width()));
}

}  // namespace

TFVerify_Result::TFVerify_Result(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      state_(state) {
    Apply_Window_Style(this);

    L_Intro = new QLabel(this);
    L_Intro->setMinimumHeight(kIntroHeight);
    L_Intro->setWordWrap(true);
    // Names, paths and language texts are shown as they are, never as rich text.
    L_Intro->setTextFormat(Qt::PlainText);
    ACG_Differences = new QTableWidget(0, 3, this);
    ACG_Differences->setMinimumSize(kSmallestTable);
    ACG_Differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ACG_Differences->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_Differences->verticalHeader()->hide();
    ACG_Differences->setColumnWidth(0, kCaptionColumnWidth);
    ACG_Differences->setColumnWidth(1, kValueColumnWidth);
    // At the opening size the body is 640 - 2 * 16 = 608 wide, so the last column gets about 608 -
    // 260 - 170 = 178, less the frame and a scroll bar.
    ACG_Differences->horizontalHeader()->setStretchLastSection(true);
    L_Findings = new QLabel(this);
    L_Findings->setMinimumHeight(kFindingsHeight);
    L_Findings->setWordWrap(true);
    L_Findings->setTextFormat(Qt::PlainText);
    L_Findings->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* buttons = Make_Band(this, kOpeningSize.width(), 0, kButtonBandHeight);
    buttons->setFixedHeight(kButtonBandHeight);
    Btn_Close =
        Band_Button(buttons, kCloseWidth, style()->standardIcon(QStyle::SP_DialogCloseButton));
    Btn_Write = Band_Button(buttons, kWriteWidth, Button_Icon(ButtonPicture::Update, kIconSize));
    Btn_Save = Band_Button(buttons, kSaveWidth, Button_Icon(ButtonPicture::New, kIconSize));
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(kMargin, 0, kMargin, 0);
    buttonRow->setSpacing(kSpacing);
    buttonRow->addWidget(Btn_Close);
    buttonRow->addWidget(Btn_Write);
    buttonRow->addWidget(Btn_Save);
    // Takes the space left over, so the buttons stay at the left, also when Write and Save are
    // hidden.
    buttonRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    auto* body = new QVBoxLayout;
    // The top margin is 16 - 4 = 12. There is none at the bottom, where the spacing of the outer
    // column already parts the body from the buttons.
    body->setContentsMargins(kMargin, kMargin - 4, kMargin, 0);
    body->setSpacing(kSpacing);
    body->addWidget(L_Intro);
    body->addWidget(ACG_Differences, 1);
    body->addWidget(L_Findings);
    // Both stretch factors are needed: this one gives the extra height to the body, the one on the
    // table passes it on to the table.
    column->addLayout(body, 1);
    column->addWidget(buttons);
    resize(kOpeningSize);

    // Enter closes: writing into a device is never the default.
    Btn_Close->setDefault(true);
    connect(Btn_Close, &QPushButton::clicked, this, [this] { Choose(Choice::Close); });
    connect(Btn_Write, &QPushButton::clicked, this, [this] { Choose(Choice::Write); });
    connect(Btn_Save, &QPushButton::clicked, this, [this] { Choose(Choice::Save); });
    Set_Lang();
}

// Depends on unit_ and fromDevice_ as well as on the language, so it must run again whenever
// either changes. With a unit set, its label goes into the middle heading, the Write caption and
// the hint alike, so that they name the same target.
void TFVerify_Result::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    const bool unit = !unit_.isEmpty();
    ACG_Differences->setHorizontalHeaderLabels(
        {state_.text(kSlotColumnParameter),
         unit ? state_.text(kSlotColumnUnit).arg(unit_) : state_.text(kSlotColumnOurs),
         state_.text(fromDevice_ ? kSlotColumnDevice : kSlotColumnFile)});
    Set_Caption(Btn_Close, state_.text(kSlotClose), kCloseWidth);
    Set_Caption(Btn_Write, unit ? state_.text(kSlotWriteUnit).arg(unit_) : state_.text(kSlotWrite),
                kWriteWidth);
    Set_Caption(Btn_Save, state_.text(kSlotSave), kSaveWidth);
    Set_Hint(Btn_Write,
             unit ? state_.text(kSlotHintWriteUnit).arg(unit_) : state_.text(kSlotHintWrite));
    Set_Hint(Btn_Save, state_.text(kSlotHintSave));
}

void TFVerify_Result::Show_Outcome(const QString& intro, const VerifyOutcome& outcome,
                                   bool fromDevice, const QString& unit) {
    fromDevice_ = fromDevice;
    unit_ = unit;
    // Closing by the title bar or Esc does not pass through Choose. Without this reset, the choice
    // of an earlier run, such as Write, would still stand and be carried out.
    choice_ = Choice::Close;
    Set_Lang();
    L_Intro->setText(intro);
    // Drops surplus rows of the last outcome; the remaining ones get new items below.
    ACG_Differences->setRowCount(int(outcome.rows.size()));
    for (int row = 0; row < int(outcome.rows.size()); ++row) {
        const ParameterDifference& difference = outcome.rows[size_t(row)];
        // The panel goes in front of the caption: panel "Port A" and caption "Baud rate" give
        // "Port A: Baud rate".
        const QString cells[3] = {difference.panel + QStringLiteral(": ") + difference.caption,
                                  difference.thisShown, difference.otherShown};
        for (int column = 0; column < 3; ++column) {
            // The table owns its items and deletes the one it replaces, so filling it again leaks
            // nothing.
            ACG_Differences->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    QStringList findings;
    if (!outcome.findings.isEmpty()) {
        findings << state_.text(kSlotFindings);
        for (const QString& finding : outcome.findings) findings << QStringLiteral("- ") + finding;
    }
    // Set even when there are no findings, so that the text of an earlier outcome is cleared.
    L_Findings->setText(findings.join(QLatin1Char('\n')));
    Btn_Write->setVisible(fromDevice);
    Btn_Save->setVisible(fromDevice);
}

// The choice is stored before the dialog is closed, because the caller reads it as soon as exec
// returns. Close ends in reject, the same way out as Esc.
void TFVerify_Result::Choose(Choice choice) {
    choice_ = choice;
    if (choice == Choice::Close) {
        reject();
    } else {
        accept();
    }
}
