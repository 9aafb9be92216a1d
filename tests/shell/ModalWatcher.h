#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

// Answers the modal dialogs that code under test opens with exec(): each showing runs
// the next queued action inside the dialog's own event loop. A dialog left open by its
// action, or opened with no action queued, is cancelled, so a test never hangs.
class ModalWatcher : public QObject {
  public:
    using Action = std::function<void(QDialog*)>;

    ModalWatcher() { qApp->installEventFilter(this); }
    ~ModalWatcher() override { qApp->removeEventFilter(this); }

    void Then(Action action) { actions_.push_back(std::move(action)); }

    // Every dialog shown modally, in order.
    std::vector<QDialog*> opened;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && dialog->windowModality() != Qt::NonModal) {
            opened.push_back(dialog);
            Action action = actions_.empty() ? Action() : actions_.front();
            if (!actions_.empty()) actions_.pop_front();
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(0, dialog, [guard, action] {
                if (guard && action) action(guard);
                if (guard && guard->isVisible()) guard->reject();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::deque<Action> actions_;
};
