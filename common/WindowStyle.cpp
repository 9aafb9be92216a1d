#include "common/WindowStyle.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace {

const char* const kButtonStyle =
    "QPushButton { background-color: rgb(248, 247, 237); border: 1px solid rgb(192, 192, 192);"
    " border-radius: 3px; padding: 2px 6px; text-align: left; }"
    "QPushButton:hover { background-color: rgb(232, 238, 247); border-color: rgb(120, 150, 200); }"
    "QPushButton:pressed { background-color: rgb(214, 224, 240); }"
    "QToolButton { background-color: transparent; border: 1px solid transparent;"
    " border-radius: 4px; }"
    "QToolButton:hover { background-color: rgb(232, 238, 247); border-color: rgb(120, 150, 200); }"
    "QToolButton:pressed { background-color: rgb(214, 224, 240); }"
    // The button that has the keyboard's focus: a frame twice as thick and darker than the
    // hover's, the padding one pixel less so that caption and picture stay where they are.
    "QPushButton:focus { border: 2px solid rgb(30, 90, 170); padding: 1px 5px; }"
    "QToolButton:focus { border: 2px solid rgb(30, 90, 170); }";

// Return or Enter presses the button that has the focus, in every window of the program. A
// button that takes Return itself (a dialog's default and auto-default buttons) never lets
// it through to here; other buttons pass it on to their window, which would otherwise drop
// it or press its default button instead.
class ReturnPressesFocusedButton : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = Focused_Button(watched);
        if (!button) return false;
        if (!key->isAutoRepeat()) button->click();
        return true;
    }

  private:
    // The push or tool button of `window` that has the focus, if any.
    static QAbstractButton* Focused_Button(QObject* watched) {
        const auto* window = qobject_cast<QWidget*>(watched);
        QWidget* focused = QApplication::focusWidget();
        if (!window || !focused || !window->isAncestorOf(focused)) return nullptr;
        if (!qobject_cast<QPushButton*>(focused) && !qobject_cast<QToolButton*>(focused)) {
            return nullptr;
        }
        auto* button = static_cast<QAbstractButton*>(focused);
        return button->isEnabled() && button->isVisible() ? button : nullptr;
    }
};

}  // namespace

const QStringList& Window_Font_Families() {
    static const QStringList families{QStringLiteral("Verdana"), QStringLiteral("Tahoma"),
                                      QStringLiteral("DejaVu Sans")};
    return families;
}

QFont Window_Font(const QString& preferred) {
    QStringList families = Window_Font_Families();
    if (!preferred.isEmpty()) {
        families.removeAll(preferred);
        families.prepend(preferred);
    }
    QFont font;
    font.setFamilies(families);
    // A face missing from the list must not fall to whatever the font matcher picks: under
    // Wine that was a serif face, in which apostrophes are blank.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    return font;
}

void Apply_Program_Font() {
    // Without a class name this also drops the faces the platform gave to single classes of
    // widgets, which Wine's font matching turned into a serif face.
    QApplication::setFont(Window_Font());
}

void Apply_Window_Style(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kWindowColour);
    palette.setColor(QPalette::Button, kWindowColour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setFont(Window_Font());
    window->setStyleSheet(QString::fromLatin1(kButtonStyle));
    window->installEventFilter(new ReturnPressesFocusedButton(window));
}

QLabel* Make_Label(QWidget* parent, int x, int y, LabelLook look) {
    auto* label = new QLabel(parent);
    Show_Literally(label);
    QFont font = parent->font();
    if (look == LabelLook::Code) font.setPixelSize(kCodeFontPixels);
    font.setBold(look == LabelLook::Bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLabelGrey);
    label->setPalette(palette);
    label->move(x, y);
    return label;
}

void Set_Label_Text(QLabel* label, const QString& text) {
    Show_Literally(label);
    label->setText(text);
    label->adjustSize();
}

void Show_Literally(QLabel* label) { label->setTextFormat(Qt::PlainText); }

void Show_Labels_Literally(QWidget* window, std::initializer_list<const QLabel*> links) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (std::find(links.begin(), links.end(), label) == links.end()) Show_Literally(label);
    }
}

void Set_Hint(QWidget* widget, const QString& text) {
    // Tool tips have no plain-text mode: a text that would pass for rich text is given
    // as rich text that shows it literally.
    widget->setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text);
}

QPushButton* Make_Caption_Button(QWidget* parent, int x, int y, int width, int height) {
    auto* button = new QPushButton(parent);
    button->setGeometry(x, y, width, height);
    button->setIconSize(QSize(24, 24));
    button->setAutoDefault(false);
    return button;
}

void Centre_On_Screen(QWidget* window) {
    const QWidget* anchor = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = anchor->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + (area.width() - outer.width()) / 2,
                 area.y() + (area.height() - outer.height()) / 2);
}
