#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Keeps a started program's window in front of the configurator while the configurator
// waits for it. The window system brings a window forward when it is clicked, before the
// configurator's input block can drop the click; so, while this object lives, each time
// one of the configurator's windows becomes active the front is handed back, shortly after
// (`kHandBackDelayMs`, so that an activation caused by the program's own window closing
// is seen for what it is): `handBack` is called if `running` still says the program runs.
class ProgramInFront : public QObject {
  public:
    static constexpr int kHandBackDelayMs = 250;

    ProgramInFront(std::function<bool()> running, std::function<void()> handBack);
    ~ProgramInFront() override;
    ProgramInFront(const ProgramInFront&) = delete;
    ProgramInFront& operator=(const ProgramInFront&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<bool()> running_;
    std::function<void()> handBack_;
    QTimer delay_;
};

// Puts the program `pid`'s window in front of the configurator's: the configurator's
// windows go below the others and, where the system lets one program bring another's
// window forward (Windows), the program's window is brought forward. Nothing happens when
// the program shows no window there.
void Hand_Front_To_Program(qint64 pid);

// Puts every shown window of the configurator below the other windows on the screen,
// keeping their order among themselves.
void Lower_Own_Windows();
