/*
 * Builds the pieces that dialogs have in common, at fixed pixel positions, and returns them as
 * structs of pointers to widgets that their Qt parents own. The title, button and port makers
 * start from a band and place their controls inside it; captions and click handlers are left to
 * the caller. For ports, Fill_Port_Choice stores each entry text as item data, Chosen_Port reads
 * it back, and Refresh_Port_Choice joins the two to keep the selection across a new listing.
 */
#include "widgets/DialogParts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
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
// Starts 6 pixels after the port choice (35 + 342 + 6 = 383) and ends at x = 417, the same right
// edge as kActionRect.
constexpr QRect kPortListRect(383, 18, 34, 28);
constexpr QPoint kCodePos(16, 8);
constexpr QPoint kDescriptionPos(16, 42);
// The three buttons are 6 pixels apart: 16 + 110 + 6 = 132 and 132 + 138 + 6 = 276. Widening one
// means moving those to its right.
constexpr QRect kCancelRect(16, 6, 110, 28);
constexpr QRect kFileRect(132, 6, 138, 28);
constexpr QRect kActionRect(276, 6, 141, 28);
// OK and Cancel: two buttons of one size side by side.
constexpr QSize kOkCancelSize(110, 28);
constexpr int kOkCancelTop = 6;
constexpr int kOkCancelGap = 8;
constexpr int kOkCancelIconPixels = 24;

// Presses the window's default button on Return or Enter in an editable port choice and
// keeps the key from going further.
class EnterPressesDefault : public QObject {
  public:
    explicit EnterPressesDefault(QComboBox* choice) : QObject(choice), choice_(choice) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        // The default button is looked up at each key press, so a dialog may change it at run
        // time. A disabled or hidden default is passed over.
        for (QPushButton* button : choice_->window()->findChildren<QPushButton*>()) {
            if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                button->click();
                break;
            }
        }
        // The key is taken even when no button could be pressed, so it does not reach the dialog
        // by another way.
        return true;
    }

  private:
    QComboBox* choice_;
};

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
    // The returned function keeps the parent's pointer and a reference to the state, so both must
    // outlive it.
    return [parent, &state](const QString& NomeSW, const ProgramArguments& Parameter, int tipo) {
        const ProgramRun run = Start_And_Await_Program(NomeSW, Parameter, tipo != 0);
        if (!run.started) Show_Failure(parent, state, run.error);
        // The run is returned after a failed start too: the user has been told, but the caller
        // must still look at `started`.
        return run;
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
    // Both buttons are made at x = 0 with only their size and height settled; Place_Ok_Cancel_Row
    // then gives them their real places.
    const QRect button(QPoint(0, kOkCancelTop), kOkCancelSize);
    row.ok = Make_Icon_Button(row.panel, button, style->standardIcon(QStyle::SP_DialogOkButton));
    row.cancel =
        Make_Icon_Button(row.panel, button, style->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton* each : {row.ok, row.cancel}) {
        // Replaces the smaller icon size that Make_Icon_Button has set.
        each->setIconSize(QSize(kOkCancelIconPixels, kOkCancelIconPixels));
    }
    Place_Ok_Cancel_Row(row, width, rightMargin);
    return row;
}

// Works from the right edge inwards: with width 433 and margin 16, Cancel goes to 433 - 16 - 110 =
// 307 and OK to 307 - 8 - 110 = 189. Only the buttons move; the band's own width is left as it is.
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
    // A typed path stays out of the list, whose items carry the port data that Chosen_Port
    // returns.
    row.choice->setInsertPolicy(QComboBox::NoInsert);
    // A choice that is not editable has no line edit, so this test must follow setEditable.
    if (row.choice->lineEdit()) {
        // An editable choice hands Return to its line edit, which says returnPressed and then
        // lets the key go on to the dialog: answered in both places, one Enter would start
        // the dialog's action twice. The key is taken here instead, once.
        auto* enter = new EnterPressesDefault(row.choice);
        row.choice->installEventFilter(enter);
        row.choice->lineEdit()->installEventFilter(enter);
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
    // Items were added in the order of `ports`, so an index into that list is also the item's
    // index.
    choice->setCurrentIndex(Preferred_Port(ports, lastPort));
    // The list opens wide enough to show each port's whole text.
    choice->view()->setMinimumWidth(choice->view()->sizeHintForColumn(0) +
                                    choice->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void Refresh_Port_Choice(QComboBox* choice, const PortList& ports, const QString& lastPort) {
    // Must be read before Fill_Port_Choice clears the list. A held port takes the place of
    // `lastPort`: with COM5 held and COM3 as the last port, COM5 is looked for.
    const QString held = Chosen_Port(choice);
    Fill_Port_Choice(choice, ports, held.isEmpty() ? lastPort : held);
}

QString Chosen_Port(const QComboBox* choice) {
    const QString text = choice->currentText().trimmed();
    const int index = choice->currentIndex();
    // In an editable choice the index can stay on the last chosen item while other text is typed,
    // so the index alone proves nothing. Only when the text still matches the item is its stored
    // entry returned; a typed /dev/pts/3 goes back as it stands, without outer blanks.
    if (index >= 0 && choice->itemText(index).trimmed() == text) {
        return choice->itemData(index).toString();
    }
    return text;
}
