/*
 * Shows modal message boxes through one replaceable object. Callers reach it with Messages(),
 * which follows the pointer that Set_Messages() changes; the default object hands each request to
 * Show_Box with its own icon and buttons.
 */
#include "common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

// The title is that of the top-level window around `parent`; without a parent or a title the
// application's display name stands in.
QString captionFor(QWidget* parent) {
    if (parent && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return QApplication::applicationDisplayName();
}

// Shows a modal box; its text (language texts, names, paths) is shown literally,
// never as rich text.
QMessageBox::StandardButton Show_Box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                     QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, captionFor(parent), text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

class RealMessageBoxes final : public MessageBoxes {
  public:
    void Error(QWidget* parent, const QString& text) override {
        Show_Box(parent, QMessageBox::Critical, text, QMessageBox::Ok);
    }
    void Warning(QWidget* parent, const QString& text) override {
        Show_Box(parent, QMessageBox::Warning, text, QMessageBox::Ok);
    }
    void Information(QWidget* parent, const QString& text) override {
        Show_Box(parent, QMessageBox::Information, text, QMessageBox::Ok);
    }
    bool Confirm(QWidget* parent, const QString& text) override {
        // Dismissing the box with Escape gives No, so just an explicit Yes confirms.
        return Show_Box(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }
};

RealMessageBoxes realBoxes;
MessageBoxes* current = &realBoxes;

}  // namespace

MessageBoxes& Messages() { return *current; }

// Null selects the real boxes, so `current` never becomes null and Messages() can dereference it
// unchecked.
void Set_Messages(MessageBoxes* boxes) { current = boxes ? boxes : &realBoxes; }
