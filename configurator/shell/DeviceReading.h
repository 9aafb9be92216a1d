#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "common/OpResult.h"
#include "image/ImageDecoder.h"
#include "update/UpdaterCommand.h"

struct AppState;
class QComboBox;
class QFrame;
class QIcon;
class QLabel;
class QPushButton;
class QRect;
class QToolButton;
class QWidget;

// What the dialogs that read a device share: the row that chooses its port, the read of its
// configuration block through SerialFlasher, and opening a configuration made from it.

// A band of the dialog, `width` wide, at `top`: the title, a row, the buttons.
QFrame* Make_Band(QWidget* parent, int width, int top, int height);

// A caption button with a picture at its left, `kIconSize` pixels square.
inline constexpr int kIconSize = 20;
QPushButton* Make_Icon_Button(QWidget* parent, const QRect& rect, const QIcon& icon);

// Starts a program and waits for it (the main window's Start_Program).
using ProgramStarter =
    std::function<void(const QString& NomeSW, const ProgramArguments& Parameter, int tipo)>;

// Starts and waits with the standard wait; a program that cannot be started is reported in
// an error box over `parent`.
ProgramStarter Waiting_Program_Starter(QWidget* parent);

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

// Lists `ports` in the choice, the first one chosen.
void Fill_Port_Choice(QComboBox* choice, const QStringList& ports);

// Reads the configuration block of the device on `portShown` with SerialFlasher's read
// mode, waiting for it as Step 3 does. `bytes` is empty when nothing came. Fails only when
// no folder for the read can be made.
OpResult Read_Device_Block(const AppState& state, const QString& portShown,
                           const ProgramStarter& start, QByteArray& bytes);

// Opens the configuration `name`, just made from an image, as Open Configuration does, and
// names the values Set Communication would not show or would refuse.
void Open_Read_Configuration(AppState& state, const QString& name,
                             const std::vector<ImageFinding>& findings, QWidget* parent);
