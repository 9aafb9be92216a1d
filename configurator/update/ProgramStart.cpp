#include "update/ProgramStart.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <array>

#include "update/ProgramProcess.h"

namespace {

// Events by which a user acts on a window; dropped while a started program is awaited.
constexpr std::array kUserInputEvents = {
    QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick,
    QEvent::Wheel,
    QEvent::KeyPress,
    QEvent::KeyRelease,
    QEvent::Shortcut,
    QEvent::ShortcutOverride,
    QEvent::ContextMenu,
    QEvent::TouchBegin,
    QEvent::TouchUpdate,
    QEvent::TouchEnd,
    QEvent::TabletPress,
    QEvent::TabletRelease,
    QEvent::NonClientAreaMouseButtonPress,
    QEvent::NonClientAreaMouseButtonRelease,
    QEvent::NonClientAreaMouseButtonDblClick,
    QEvent::Close,
};

// While it exists, the application's windows take no user input (the events are
// dropped, not delayed) and show a busy cursor; painting, timers and the rest go on, so
// the desktop never takes the configurator for hung.
class InputBlocker : public QObject {
  public:
    InputBlocker() {
        QCoreApplication::instance()->installEventFilter(this);
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            cursorSet_ = true;
        }
    }
    ~InputBlocker() override {
        if (cursorSet_) QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const bool input = std::find(kUserInputEvents.begin(), kUserInputEvents.end(),
                                     event->type()) != kUserInputEvents.end();
        if (input) event->ignore();
        return input;
    }

  private:
    bool cursorSet_ = false;
};

QString Cannot_Start_Message(const QString& program, const QString& reason) {
    return QStringLiteral("Cannot start the program %1: %2")
        .arg(QDir::toNativeSeparators(program), reason);
}

// Why the file cannot be started, or an empty text when it looks startable.
QString Unstartable_Reason(const QString& program) {
    const QFileInfo file(program);
    if (!file.exists()) return QStringLiteral("the file does not exist.");
    if (!file.isFile()) return QStringLiteral("it is not a file.");
    if (!file.isExecutable()) return QStringLiteral("the file is not an executable program.");
    return QString();
}

bool Await_End(const StartedProgram& program, int limitMs) {
    InputBlocker blocker;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool ended = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        ended = !program.Running();
        if (ended || clock.elapsed() >= limitMs) loop.quit();
    });
    poll.start(kProgramPollMs);
    loop.exec();
    return ended;
}

}  // namespace

ProgramRun Start_And_Await_Program(const QString& program, const ProgramArguments& arguments,
                                   bool hidden, int limitMs) {
    ProgramRun run;
    if (const QString reason = Unstartable_Reason(program); !reason.isEmpty()) {
        run.error = Cannot_Start_Message(program, reason);
        return run;
    }
    StartedProgram started;
    QString reason;
    if (!started.Start(program, arguments, hidden, &reason)) {
        run.error = Cannot_Start_Message(program, reason);
        return run;
    }
    run.started = true;
    run.pid = started.Pid();
    run.ended = Await_End(started, limitMs);
    return run;
}
