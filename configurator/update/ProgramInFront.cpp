#include "update/ProgramInFront.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

ProgramInFront::ProgramInFront(std::function<bool()> running, std::function<void()> handBack)
    : running_(std::move(running)), handBack_(std::move(handBack)) {
    delay_.setSingleShot(true);
    delay_.setInterval(kHandBackDelayMs);
    connect(&delay_, &QTimer::timeout, this, [this] {
        if (running_ && running_() && handBack_) handBack_();
    });
    QCoreApplication::instance()->installEventFilter(this);
}

ProgramInFront::~ProgramInFront() { QCoreApplication::instance()->removeEventFilter(this); }

bool ProgramInFront::eventFilter(QObject*, QEvent* event) {
    // One activation reaches every widget of the window: they count once.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::ApplicationActivate) &&
        !delay_.isActive()) {
        delay_.start();
    }
    return false;
}

void Lower_Own_Windows() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // The active window (the dialog over the others) goes first, so that each window lowered
    // after it goes below it and the windows keep their order.
    QList<QWindow*> windows;
    if (QWindow* active = QGuiApplication::focusWindow()) windows << active;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!windows.contains(window)) windows << window;
    }
    for (QWindow* window : windows) {
        if (window->isVisible()) window->lower();
    }
}
