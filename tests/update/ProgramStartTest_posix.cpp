#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "UpdateTestSupport.h"
#include "language/ULanguage.h"
#include "state/UComon.h"
#include "support/TestFiles.h"
#include "update/ProgramProcess.h"
#include "update/ProgramStart.h"

namespace {

// The stand-in programs are shell scripts.
struct ProgramStart : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        for (qint64 pid : toStop) Stop(pid);
    }
    static void Stop(qint64 pid) {
        // A program that has already ended is skipped, so kill is not run for an id that is no
        // longer in use.
        if (Process_Running(pid)) QProcess::execute("kill", {QString::number(pid)});
    }

    QTemporaryDir dir;
    // Ids of programs that outlive their test; TearDown stops them.
    std::vector<qint64> toStop;
};

}  // namespace

TEST_F(ProgramStart, ReturnsWhenTheProgramEndsWithItsArguments) {
    // The script writes its arguments one to a line into "args" in its own folder, then sleeps for
    // two seconds. The sleep makes a call that returns too early show up in the elapsed time.
    const QString program = Write_Script(dir.filePath("Updater"),
                                         "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                         "sleep 2\n");
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = Start_And_Await_Program(
        program, {{"\\\\.\\COM3", "two words", "\"quoted\""}, QString()}, false);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.ended);
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 3000);
    // Each argument arrives whole: no shell took the list apart.
    EXPECT_EQ(Read_File(dir.filePath("args")), "\\\\.\\COM3\ntwo words\n\"quoted\"\n");
}

TEST_F(ProgramStart, ProgramRunsOnAfterTheLimit) {
    // With exec, sleep takes over the shell's process, so run.pid is the sleep itself and stopping
    // that id leaves no child behind.
    const QString program = Write_Script(dir.filePath("Updater"), "exec sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    const ProgramRun run = Start_And_Await_Program(program, {}, false, 500);
    const qint64 elapsed = clock.elapsed();
    toStop.push_back(run.pid);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.ended);
    EXPECT_GE(elapsed, 500);
    EXPECT_LT(elapsed, 1500);
    EXPECT_TRUE(Process_Running(run.pid));
}

// The code a program ends with comes back; a program ended by a signal, or still running
// when the wait ends, has none.
TEST_F(ProgramStart, ExitCodeOfTheProgram) {
    struct Case {
        const char* name;
        const char* body;
        int limitMs;
        std::optional<int> exitCode;
    } cases[] = {
        {"ends well", "exit 0\n", kProgramWaitLimitMs, 0},
        {"stopped during a write", "exit 7\n", kProgramWaitLimitMs, 7},
        {"ends after a while", "sleep 0.3; exit 5\n", kProgramWaitLimitMs, 5},
        {"killed", "kill -KILL $$\n", kProgramWaitLimitMs, std::nullopt},
        {"runs on after the wait", "exec sleep 30\n", 300, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString program = Write_Script(dir.filePath(c.name), c.body);
        const ProgramRun run = Start_And_Await_Program(program, {}, false, c.limitMs);
        toStop.push_back(run.pid);
        EXPECT_TRUE(run.started) << c.name;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    }
}

// The program is a child of the configurator in a session of its own: a Ctrl+C or a closed
// terminal of the configurator does not reach it.
TEST_F(ProgramStart, ProgramRunsInASessionOfItsOwn) {
    const QString program = Write_Script(
        dir.filePath("Updater"), "cut -d' ' -f6 /proc/$$/stat > \"$(dirname \"$0\")/sid\"\n");
    const ProgramRun run = Start_And_Await_Program(program, {}, false);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(Read_File(dir.filePath("sid")).trimmed().toLongLong(), run.pid);
}

TEST_F(ProgramStart, ProgramThatCannotStartIsNamedWithTheReason) {
    Write_Script(dir.filePath("NotExecutable"), "exit 0\n");
    QFile::setPermissions(dir.filePath("NotExecutable"), QFileDevice::ReadOwner);
    struct Case {
        QString program;
        const char* reason;
        int slot;
    };
    const Case cases[] = {
        {dir.filePath("LanFlasher"), "the file does not exist.", kSlotProgramMissing},
        {dir.filePath("NotExecutable"), "the file is not an executable program.",
         kSlotProgramNotExecutable},
        {dir.path(), "it is not a file.", kSlotProgramNotAFile},
    };
    AppState english;
    Load_Default_Texts(english);
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = Start_And_Await_Program(c.program, {}, false);
        EXPECT_FALSE(run.started);
        EXPECT_LT(clock.elapsed(), 200);
        const QString told =
            "Cannot start the program " + QDir::toNativeSeparators(c.program) + ": " + c.reason;
        EXPECT_EQ(run.error.Error_Text(), told);
        // The window shows it through its slot: the English table says the same.
        EXPECT_EQ(run.error.Message_Slot(), c.slot);
        EXPECT_EQ(Result_Text(english, run.error), told);
    }
}

namespace {

// One act of a user on a line edit, and the text it puts there when it gets through.
struct UserInput {
    const char* kind;
    std::function<void(QLineEdit&)> send;
    // Empty for an act that enters no text, such as the mouse click.
    QString typed;
};

std::vector<UserInput> User_Inputs() {
    return {
        {"key",
         [](QLineEdit& edit) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&edit, &key);
         },
         "a"},
        {"input-method text",  // a dead key, compose or an Asian input method
         [](QLineEdit& edit) {
             QInputMethodEvent composed;
             composed.setCommitString("i");
             QApplication::sendEvent(&edit, &composed);
         },
         "i"},
        {"drop",
         [](QLineEdit& edit) {
             QMimeData text;
             text.setText("d");
             const QPointF at(2, 2);
             // A drop follows a drag that has entered the widget, so the enter event is sent
             // first, as in a real drag.
             QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &text, Qt::LeftButton,
                                   Qt::NoModifier);
             QApplication::sendEvent(&edit, &enter);
             QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&edit, &drop);
         },
         "d"},
        {"mouse",
         [](QLineEdit& edit) {
             QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&edit, &click);
         },
         ""},
    };
}

}  // namespace

// While waiting, timers and painting go on but no user input of any kind reaches a
// window: keys, clicks, input-method text and drops are dropped, not kept for later, and
// a close request leaves the window open. Afterwards the same input reaches it again.
TEST_F(ProgramStart, WindowsRepaintButTakeNoInputWhileWaiting) {
    const QString program = Write_Script(dir.filePath("Updater"), "sleep 1\n");
    QLineEdit edit;
    edit.show();
    const std::vector<UserInput> inputs = User_Inputs();
    int ticks = 0;
    int paints = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        // Asks for a repaint on each tick, so that the paint count shows whether painting goes on
        // during the wait.
        edit.update();
    });
    // Fires from the event processing inside the wait: 200 ms falls well within the script's one
    // second. The inputs and the close request therefore arrive while the program is still
    // running.
    QTimer::singleShot(200, &edit, [&] {
        for (const UserInput& input : inputs) input.send(edit);
        edit.close();
    });
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++*count;
            // Returning false lets the event go on to the line edit; the filter just counts.
            return false;
        }
    } counter(&paints);
    edit.installEventFilter(&counter);
    ticker.start(50);
    const ProgramRun run = Start_And_Await_Program(program, {}, false);
    ticker.stop();
    EXPECT_TRUE(run.ended);
    // One second at 50 ms a tick gives about 20 ticks, so more than 10 leaves room for delays.
    EXPECT_GT(ticks, 10);
    EXPECT_GT(paints, 5);
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(edit.isVisible());
    // No override cursor may remain once the wait is over.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Sends the same inputs without a wait. Each must now have its effect, which proves that the
    // empty text above came from the blocking and not from events the line edit would ignore
    // anyway.
    for (const UserInput& input : inputs) {
        edit.clear();
        input.send(edit);
        EXPECT_EQ(edit.text(), input.typed) << input.kind;
    }
}
