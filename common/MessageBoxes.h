#pragma once

#include <QString>

class QWidget;

// Every window shows its message boxes through this interface, so that tests can
// answer and record them instead of a person.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // A modal error box with an OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // A modal warning box with an OK button.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // A modal information box with an OK button.
    virtual void Information(QWidget* parent, const QString& text) = 0;
    // A modal question with Yes and No; true for Yes.
    virtual bool Confirm(QWidget* parent, const QString& text) = 0;
};

// The message boxes in use: real boxes unless a test has put its own in place.
MessageBoxes& Messages();

// Puts `boxes` in place of the real ones (nullptr restores them). The caller keeps
// ownership and must restore before `boxes` goes away.
void Set_Messages(MessageBoxes* boxes);
