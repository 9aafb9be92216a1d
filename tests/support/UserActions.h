#pragma once

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QShowEvent>
#include <QWidget>
#include <initializer_list>

// What a user does to a window, sent as the window system would deliver it.

// Minimises `window` and restores it, as from the task bar. Returns whether the restore
// reached the window as a show event of the window system's own.
inline bool Minimise_And_Restore(QWidget* window) {
    struct RestoreSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && event->spontaneous()) seen = true;
            return false;
        }
    } restore;
    window->installEventFilter(&restore);
    window->showMinimized();
    window->showNormal();
    QApplication::processEvents();
    window->removeEventFilter(&restore);
    return restore.seen;
}

// A left press at the first point of `path`, a drag through the others and the release
// at the last (all in `control`'s coordinates). The whole gesture goes to the control that
// took the press, wherever the pointer is, as the window system's pointer grab delivers it.
inline void Press_And_Release(QWidget* control, std::initializer_list<QPoint> path) {
    const auto send = [control](QEvent::Type type, QPoint where, Qt::MouseButton button,
                                Qt::MouseButtons held) {
        const QPointF local(where);
        QMouseEvent event(type, local, control->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(control, &event);
    };
    if (path.size() == 0) return;
    send(QEvent::MouseButtonPress, *path.begin(), Qt::LeftButton, Qt::LeftButton);
    for (auto point = path.begin() + 1; point != path.end(); ++point) {
        send(QEvent::MouseMove, *point, Qt::NoButton, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, *(path.end() - 1), Qt::LeftButton, Qt::NoButton);
}

// A left click in the middle of `control`.
inline void Click(QWidget* control) { Press_And_Release(control, {control->rect().center()}); }
