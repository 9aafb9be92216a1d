#pragma once

#include <QStringList>

#include "logic/DeviceReading.h"
#include "update/ComPorts.h"

class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QRect;
class QToolButton;
class QWidget;
struct AppState;

// The parts the dialogs share: bands, the title band, the port row, the button rows, and a
// program start that waits and reports.

// A band of the dialog, `width` wide, at `top`: the title, a row, the buttons.
QFrame* Make_Band(QWidget* parent, int width, int top, int height);

// A caption button with a picture at its left, `kIconSize` pixels square.
inline constexpr int kIconSize = 20;
QPushButton* Make_Icon_Button(QWidget* parent, const QRect& rect, const QIcon& icon);

// Starts and waits with the standard wait; a program that cannot be started is reported in
// an error box over `parent`, in the language of `state`.
ProgramStarter Waiting_Program_Starter(QWidget* parent, const AppState& state);

// The title band: the software code and the dialog's description.
struct TitleBand {
    QFrame* panel = nullptr;
    QLabel* code = nullptr;
    QLabel* description = nullptr;
};
TitleBand Make_Title_Band(QWidget* parent, int width);

// The button band at the bottom of `parent`: Cancel, From File... and the dialog's own
// action, which is the default button (Enter anywhere starts it; Escape cancels).
struct ReadButtons {
    QFrame* panel = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* file = nullptr;
    QPushButton* action = nullptr;
};
ReadButtons Make_Read_Buttons(QWidget* parent, int width, int top, const QIcon& actionIcon);

// The OK/Cancel band at `top` of `parent`: OK, then Cancel `rightMargin` from the band's
// right edge. Neither button is the default; the dialog chooses.
struct OkCancelRow {
    QFrame* panel = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
OkCancelRow Make_Ok_Cancel_Row(QWidget* parent, int width, int top, int rightMargin);
// Keeps the buttons at the right of the band once it is `width` wide (a dialog that resizes).
void Place_Ok_Cancel_Row(const OkCancelRow& row, int width, int rightMargin);

// The port row of the update dialog's serial form: its label, the port choice (which also
// takes a typed device path where device paths are used) and the button that lists the
// ports again.
struct PortRow {
    QFrame* panel = nullptr;
    QLabel* label = nullptr;
    QComboBox* choice = nullptr;
    QToolButton* refresh = nullptr;
};
inline constexpr int kPortRowHeight = 51;
PortRow Make_Port_Row(QWidget* parent, int top, int width);

// Lists `ports` in the choice, each with what the system knows of it, and chooses the port
// `lastPort` names when it is listed, else a USB adapter, else the first.
void Fill_Port_Choice(QComboBox* choice, const PortList& ports, const QString& lastPort);

// Lists `ports` again, keeping the port the choice holds when it is still listed.
void Refresh_Port_Choice(QComboBox* choice, const PortList& ports, const QString& lastPort);

// The port the choice holds, as it goes to SerialFlasher: the chosen port's entry text, or
// what was typed in its place. Empty for none.
QString Chosen_Port(const QComboBox* choice);
