#include "update/ProgramStart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "update/InputBlocker.h"
#include "update/ProgramProcess.h"

namespace {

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
    if (run.ended) run.exitCode = started.Exit_Code();
    return run;
}
