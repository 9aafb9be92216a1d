#pragma once

#include <QObject>

// While it exists, no user input of any kind reaches any object of the application:
// keys, mouse, wheel, touch, tablet, input-method text, drag and drop, shortcuts,
// context menus, close and quit requests are dropped, not delayed. Only the events
// painting, timers and Qt's own housekeeping need pass (an allow-list, so that a kind
// of input not thought of is dropped too), and a busy cursor is shown.
class InputBlocker : public QObject {
  public:
    InputBlocker();
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool cursorSet_ = false;
};
