/*
 * Turns a left press and release on a widget into one call of an action. An event filter owned by
 * the widget notes the press in pressed_, and the release runs the action if the pointer is still
 * inside. Hiding the widget forgets a held press.
 */
#include "widgets/ControlClick.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

class ClickFilter : public QObject {
  public:
    ClickFilter(QWidget* control, std::function<void()> action)
        : QObject(control), control_(control), action_(std::move(action)) {
        control->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_) return false;
        switch (event->type()) {
            // The second press of a double click arrives as a double click.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (Left_Button(event)) pressed_ = true;
                // Another button's press is also taken while the left one is held; otherwise it
                // goes on to the control.
                return pressed_;
            case QEvent::MouseButtonRelease: {
                if (!Left_Button(event) || !pressed_) return false;
                // Cleared before the action runs, so an action that opens a nested event loop
                // leaves no stale press.
                pressed_ = false;
                const auto* release = static_cast<QMouseEvent*>(event);
                if (control_->rect().contains(release->position().toPoint())) action_();
                return true;
            }
            case QEvent::Hide:
                pressed_ = false;
                return false;
            default:
                return false;
        }
    }

  private:
    static bool Left_Button(QEvent* event) {
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    }

    QWidget* control_;
    std::function<void()> action_;
    bool pressed_ = false;  // the left button went down on the control and is still held
};

}  // namespace

void On_Click(QWidget* control, std::function<void()> action) {
    new ClickFilter(control, std::move(action));
}
