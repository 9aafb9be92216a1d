#include "shell/UVerify_Result.h"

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

// Layout, in pixels: the introduction, the table, the findings, the button band.
constexpr int kClientWidth = 640;
constexpr QRect kIntroRect(16, 12, 608, 34);
constexpr QRect kTableRect(16, 52, 608, 220);
constexpr QRect kFindingsRect(16, 280, 608, 64);
constexpr int kButtonTop = 352;
constexpr int kClientHeight = kButtonTop + kButtonBandHeight;
constexpr QRect kCloseRect(16, 6, 100, 28);
constexpr QRect kWriteRect(128, 6, 220, 28);
constexpr QRect kSaveRect(354, 6, 270, 28);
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

}  // namespace

TFVerify_Result::TFVerify_Result(AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      state_(state) {
    Apply_Window_Style(this);
    setFixedSize(kClientWidth, kClientHeight);

    L_Intro = new QLabel(this);
    L_Intro->setGeometry(kIntroRect);
    L_Intro->setWordWrap(true);
    // Names, paths and language texts are shown as they are, never as rich text.
    L_Intro->setTextFormat(Qt::PlainText);
    ACG_Differences = new QTableWidget(0, 3, this);
    ACG_Differences->setGeometry(kTableRect);
    ACG_Differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ACG_Differences->setSelectionBehavior(QAbstractItemView::SelectRows);
    ACG_Differences->verticalHeader()->hide();
    ACG_Differences->setColumnWidth(0, kCaptionColumnWidth);
    ACG_Differences->setColumnWidth(1, kValueColumnWidth);
    ACG_Differences->horizontalHeader()->setStretchLastSection(true);
    L_Findings = new QLabel(this);
    L_Findings->setGeometry(kFindingsRect);
    L_Findings->setWordWrap(true);
    L_Findings->setTextFormat(Qt::PlainText);
    L_Findings->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    QWidget* buttons = Make_Band(this, kClientWidth, kButtonTop, kButtonBandHeight);
    Btn_Close =
        Make_Icon_Button(buttons, kCloseRect, style()->standardIcon(QStyle::SP_DialogCloseButton));
    Btn_Write =
        Make_Icon_Button(buttons, kWriteRect, Button_Icon(ButtonPicture::Update, kIconSize));
    Btn_Save = Make_Icon_Button(buttons, kSaveRect, Button_Icon(ButtonPicture::New, kIconSize));
    // Enter closes: writing into a device is never the default.
    Btn_Close->setDefault(true);
    connect(Btn_Close, &QPushButton::clicked, this, [this] { Choose(Choice::Close); });
    connect(Btn_Write, &QPushButton::clicked, this, [this] { Choose(Choice::Write); });
    connect(Btn_Save, &QPushButton::clicked, this, [this] { Choose(Choice::Save); });
    Set_Lang();
}

void TFVerify_Result::Set_Lang() {
    setWindowTitle(state_.text(kSlotCaption));
    ACG_Differences->setHorizontalHeaderLabels(
        {state_.text(kSlotColumnParameter), state_.text(kSlotColumnOurs),
         state_.text(fromDevice_ ? kSlotColumnDevice : kSlotColumnFile)});
    Btn_Close->setText(state_.text(kSlotClose));
    Btn_Write->setText(state_.text(kSlotWrite));
    Btn_Save->setText(state_.text(kSlotSave));
    Set_Hint(Btn_Write, state_.text(kSlotHintWrite));
    Set_Hint(Btn_Save, state_.text(kSlotHintSave));
}

void TFVerify_Result::Show_Outcome(const QString& intro, const VerifyOutcome& outcome,
                                   bool fromDevice) {
    fromDevice_ = fromDevice;
    choice_ = Choice::Close;
    Set_Lang();
    L_Intro->setText(intro);
    ACG_Differences->setRowCount(int(outcome.rows.size()));
    for (int row = 0; row < int(outcome.rows.size()); ++row) {
        const ParameterDifference& difference = outcome.rows[size_t(row)];
        const QString cells[3] = {difference.panel + QStringLiteral(": ") + difference.caption,
                                  difference.thisShown, difference.otherShown};
        for (int column = 0; column < 3; ++column) {
            ACG_Differences->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    QStringList findings;
    if (!outcome.findings.isEmpty()) {
        findings << state_.text(kSlotFindings);
        for (const QString& finding : outcome.findings) findings << QStringLiteral("- ") + finding;
    }
    L_Findings->setText(findings.join(QLatin1Char('\n')));
    Btn_Write->setVisible(fromDevice);
    Btn_Save->setVisible(fromDevice);
}

void TFVerify_Result::Choose(Choice choice) {
    choice_ = choice;
    if (choice == Choice::Close) {
        reject();
    } else {
        accept();
    }
}
