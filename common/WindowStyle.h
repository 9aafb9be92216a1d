#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <initializer_list>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The look shared by the configurator's windows: background colour, font, grey labels
// and picture buttons.

inline const QColor kWindowColour(248, 247, 237);
inline const QColor kLabelGrey(128, 128, 128);
constexpr int kFontPixels = 11;      // 8 pt at 96 dpi
constexpr int kCodeFontPixels = 32;  // 24 pt at 96 dpi

// The dialogs' bands: the title band at the top holds the software code and
// description, the button band at the bottom OK and Cancel.
constexpr int kTitleBandHeight = 69;   // pixels
constexpr int kButtonBandHeight = 40;  // pixels

// The windows' type faces, in the order they are tried: Verdana where it is installed, else
// Tahoma (on every Windows), else DejaVu Sans (Linux, and Wine with the system's fonts).
const QStringList& Window_Font_Families();

// The windows' font, kFontPixels high, in the faces above; `preferred` (when given) is tried
// before them.
QFont Window_Font(const QString& preferred = QString());

// Makes the windows' font the font of every widget of the program, also of those for which
// the platform names a face of its own (message boxes, buttons, lists, fields, tool tips).
// Call once, after the QApplication exists and before the first window.
void Apply_Program_Font();

// Background colour, font and button style for a top-level window; the button that has the
// focus shows a frame, and Return presses it.
void Apply_Window_Style(QWidget* window);

enum class LabelLook { Plain, Bold, Code };

// A grey label at (x, y) that sizes itself to its text.
QLabel* Make_Label(QWidget* parent, int x, int y, LabelLook look);

// Sets a label's text and resizes it to fit.
void Set_Label_Text(QLabel* label, const QString& text);

// Names, language texts and paths are shown exactly as they are, never read as rich
// text (a name such as "<h1>Big" would otherwise become a heading). Only labels that
// are links by design are rich text, and they escape what they insert.

// Makes `label` show its text literally, now and for any later text.
void Show_Literally(QLabel* label);

// Every label of `window` shows its text literally, except the link labels given.
void Show_Labels_Literally(QWidget* window, std::initializer_list<const QLabel*> links = {});

// Sets a hint (tool tip) that shows `text` literally.
void Set_Hint(QWidget* widget, const QString& text);

// A button with a picture and a left-aligned caption.
QPushButton* Make_Caption_Button(QWidget* parent, int x, int y, int width, int height);

// Moves a window so that it stands centred on the screen of its parent (or its own
// screen when it has no parent). Call before the window appears.
void Centre_On_Screen(QWidget* window);
