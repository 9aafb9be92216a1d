/*
 * Starts a program and waits for it in a nested event loop, so the caller is blocked while events
 * are still processed. The file is checked first, then started, then polled until it ends or the
 * limit passes. A refusal at either of the first two steps returns a ProgramRun with `started`
 * false and the reason in `error`.
 */
#include "update/ProgramStart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "update/InputBlocker.h"
#include "update/ProgramInFront.h"
#include "update/ProgramProcess.h"

namespace {

// `program` could not be started for the system's `reason`.
OpResult Not_Started(const QString& program, const QString& reason) {
    const QString shown = QDir::toNativeSeparators(program);
    return OpResult::Failure_Slot(
        kSlotProgramNotStarted, {shown, reason},
        QStringLiteral("Cannot start the program %1: %2").arg(shown, reason));
}

// Why the file cannot be started; a success when it looks startable.
OpResult Unstartable_Reason(const QString& program) {
    const QFileInfo file(program);
    const QString shown = QDir::toNativeSeparators(program);
    const auto refused = [&shown](int slot, const char* reason) {
        return OpResult::Failure_Slot(
            slot, {shown},
            QStringLiteral("Cannot start the program %1: ").arg(shown) + QLatin1String(reason));
    };
    // The order matters: a missing file is not a file either, so testing isFile first would give
    // the wrong reason.
    if (!file.exists()) return refused(kSlotProgramMissing, "the file does not exist.");
    if (!file.isFile()) return refused(kSlotProgramNotAFile, "it is not a file.");
    if (!file.isExecutable()) {
        return refused(kSlotProgramNotExecutable, "the file is not an executable program.");
    }
    return OpResult::Success();
}

// Returns true when the program ended, false when the limit came first. The blocker and the front
// keeper last exactly as long as this call.
bool Await_End(const StartedProgram& program, int limitMs) {
    InputBlocker blocker;
    const qint64 pid = program.Pid();
    ProgramInFront inFront([&program] { return program.Running(); },
                           [pid] { Hand_Front_To_Program(pid); });
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    bool ended = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The end is looked at before the clock, so a program that finishes just at the limit
        // still counts as ended.
        ended = !program.Running();
        if (ended || clock.elapsed() >= limitMs) loop.quit();
    });
    poll.start(kProgramPollMs);
    loop.exec();
    return ended;
}

}  // namespace

OpResult Program_Start_Problem(const QString& program) { return Unstartable_Reason(program); }

ProgramRun Start_And_Await_Program(const QString& program, const ProgramArguments& arguments,
                                   bool hidden, int limitMs, ChildOutput output) {
    ProgramRun run;
    if (OpResult refused = Unstartable_Reason(program); !refused.ok()) {
        run.error = refused;
        return run;
    }
    StartedProgram started;
    QString reason;
    if (!started.Start(program, arguments, hidden, &reason, output)) {
        run.error = Not_Started(program, reason);
        return run;
    }
    run.started = true;
    run.pid = started.Pid();
    run.ended = Await_End(started, limitMs);
    // Read before `started` goes out of scope; it stays empty when the program gave no code.
    if (run.ended) run.exitCode = started.Exit_Code();
    return run;
}
