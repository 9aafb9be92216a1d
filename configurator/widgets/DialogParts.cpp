#include "widgets/DialogParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "common/WindowStyle.h"
#include "update/ComPorts.h"
#include "update/ProgramStart.h"
#include "widgets/FailureMessage.h"

namespace {

// Layout of the port row, in pixels (as in the update dialog's serial form).
constexpr QPoint kRowLabelPos(16, 4);
constexpr QRect kPortRect(35, 23, 342, 22);
constexpr QRect kPortListRect(383, 18, 34, 28);
constexpr QPoint kCodePos(16, 8);
constexpr QPoint kDescriptionPos(16, 42);
constexpr QRect kCancelRect(16, 6, 110, 28);
constexpr QRect kFileRect(132, 6, 138, 28);
constexpr QRect kActionRect(276, 6, 141, 28);
// OK and Cancel: two buttons of one size side by side.
constexpr QSize kOkCancelSize(110, 28);
constexpr int kOkCancelTop = 6;
constexpr int kOkCancelGap = 8;
constexpr int kOkCancelIconPixels = 24;

}  // namespace

QFrame* Make_Band(QWidget* parent, int width, int top, int height) {
    auto* band = new QFrame(parent);
    band->setFrameShape(QFrame::NoFrame);
    band->setGeometry(0, top, width, height);
    return band;
}

QPushButton* Make_Icon_Button(QWidget* parent, const QRect& rect, const QIcon& icon) {
    QPushButton* button =
        Make_Caption_Button(parent, rect.x(), rect.y(), rect.width(), rect.height());
    button->setIcon(icon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    return button;
}

ProgramStarter Waiting_Program_Starter(QWidget* parent, const AppState& state) {
    return [parent, &state](const QString& NomeSW, const ProgramArguments& Parameter, int tipo) {
        const ProgramRun run = Start_And_Await_Program(NomeSW, Parameter, tipo != 0);
        if (!run.started) Show_Failure(parent, state, run.error);
        return run.exitCode;
    };
}

TitleBand Make_Title_Band(QWidget* parent, int width) {
    TitleBand band;
    band.panel = Make_Band(parent, width, 0, kTitleBandHeight);
    band.code = Make_Label(band.panel, kCodePos.x(), kCodePos.y(), LabelLook::Code);
    band.description =
        Make_Label(band.panel, kDescriptionPos.x(), kDescriptionPos.y(), LabelLook::Bold);
    return band;
}

ReadButtons Make_Read_Buttons(QWidget* parent, int width, int top, const QIcon& actionIcon) {
    ReadButtons band;
    band.panel = Make_Band(parent, width, top, kButtonBandHeight);
    QStyle* style = parent->style();
    band.cancel = Make_Icon_Button(band.panel, kCancelRect,
                                   style->standardIcon(QStyle::SP_DialogCancelButton));
    band.file =
        Make_Icon_Button(band.panel, kFileRect, style->standardIcon(QStyle::SP_DialogOpenButton));
    band.action = Make_Icon_Button(band.panel, kActionRect, actionIcon);
    band.action->setDefault(true);
    return band;
}

OkCancelRow Make_Ok_Cancel_Row(QWidget* parent, int width, int top, int rightMargin) {
    OkCancelRow row;
    row.panel = Make_Band(parent, width, top, kButtonBandHeight);
    QStyle* style = parent->style();
    const QRect button(QPoint(0, kOkCancelTop), kOkCancelSize);
    row.ok = Make_Icon_Button(row.panel, button, style->standardIcon(QStyle::SP_DialogOkButton));
    row.cancel =
        Make_Icon_Button(row.panel, button, style->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* each : {row.ok, row.cancel}) {
        each->setIconSize(QSize(kOkCancelIconPixels, kOkCancelIconPixels));
    }
    Place_Ok_Cancel_Row(row, width, rightMargin);
    return row;
}

void Place_Ok_Cancel_Row(const OkCancelRow& row, int width, int rightMargin) {
    const int cancelX = width - rightMargin - kOkCancelSize.width();
    row.cancel->move(cancelX, kOkCancelTop);
    row.ok->move(cancelX - kOkCancelGap - kOkCancelSize.width(), kOkCancelTop);
}

PortRow Make_Port_Row(QWidget* parent, int top, int width) {
    PortRow row;
    row.panel = Make_Band(parent, width, top, kPortRowHeight);
    row.label = Make_Label(row.panel, kRowLabelPos.x(), kRowLabelPos.y(), LabelLook::Plain);
    row.choice = new QComboBox(row.panel);
    row.choice->setGeometry(kPortRect);
    // Where device paths are used, a path can also be typed (a pseudo-terminal, say).
    row.choice->setEditable(Port_Choice_Accepts_Typed_Path());
    row.choice->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* typed = row.choice->lineEdit()) {
        // An editable choice keeps Return for itself; Enter in it still presses the dialog's
        // default button, as everywhere else in the dialog.
        QObject::connect(typed, &QLineEdit::returnPressed, row.choice, [choice = row.choice] {
            for (QPushButton* button : choice->window()->findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                    button->click();
                    return;
                }
            }
        });
    }
    row.refresh = new QToolButton(row.panel);
    row.refresh->setGeometry(kPortListRect);
    row.refresh->setIcon(row.panel->style()->standardIcon(QStyle::SP_BrowserReload));
    return row;
}

void Fill_Port_Choice(QComboBox* choice, const PortList& ports, const QString& lastPort) {
    choice->clear();
    for (const PortInfo& port : ports) {
        choice->addItem(Port_Shown_Text(port), Port_Entry_Text(port.entry));
    }
    choice->setCurrentIndex(Preferred_Port(ports, lastPort));
    // The list opens wide enough to show each port's whole text.
    choice->view()->setMinimumWidth(choice->view()->sizeHintForColumn(0) +
                                    choice->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void Refresh_Port_Choice(QComboBox* choice, const PortList& ports, const QString& lastPort) {
    const QString held = Chosen_Port(choice);
    Fill_Port_Choice(choice, ports, held.isEmpty() ? lastPort : held);
}

QString Chosen_Port(const QComboBox* choice) {
    const QString text = choice->currentText().trimmed();
    const int index = choice->currentIndex();
    if (index >= 0 && choice->itemText(index).trimmed() == text) {
        return choice->itemData(index).toString();
    }
    return text;
}
