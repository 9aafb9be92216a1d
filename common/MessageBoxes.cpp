#include "common/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

QString captionFor(QWidget* parent) {
    if (parent && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return QApplication::applicationDisplayName();
}

class RealMessageBoxes final : public MessageBoxes {
public:
    void Error(QWidget* parent, const QString& text) override {
        QMessageBox::critical(parent, captionFor(parent), text);
    }
    void Warning(QWidget* parent, const QString& text) override {
        QMessageBox::warning(parent, captionFor(parent), text);
    }
    void Information(QWidget* parent, const QString& text) override {
        QMessageBox::information(parent, captionFor(parent), text);
    }
    bool Confirm(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, captionFor(parent), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
};

RealMessageBoxes realBoxes;
MessageBoxes* current = &realBoxes;

}  // namespace

MessageBoxes& Messages() { return *current; }

void Set_Messages(MessageBoxes* boxes) { current = boxes ? boxes : &realBoxes; }
