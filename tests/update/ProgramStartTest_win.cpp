#include <windows.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "support/TestFiles.h"
#include "update/ProgramProcess.h"
#include "update/ProgramStart.h"
#include "update/UpdaterCommand.h"

// Starting and awaiting an updater on Windows, with a stand-in program that records the
// command line it received.

namespace {

struct WindowsProgramStart : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override {
        for (qint64 pid : toStop) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
                TerminateProcess(process, 0);
                CloseHandle(process);
            }
        }
    }

    // The stand-in copied as `name`.exe, sleeping `sleepMs` before it ends.
    QString Stand_In(const QString& name, int sleepMs) {
        const QString program = dir.filePath(name + ".exe");
        EXPECT_TRUE(QFile::copy(STAND_IN_PROGRAM, program));
        Write_File(program + ".ms", QByteArray::number(sleepMs));
        return program;
    }

    QTemporaryDir dir;
    std::vector<qint64> toStop;
};

}  // namespace

// The command-line text reaches the program exactly as built, after the program's own
// quoted path; a program started without one (LanFlasher) gets its path alone.
TEST_F(WindowsProgramStart, CommandLineArrivesExactly) {
    const QString program = Stand_In("SerialFlasher", 0);
    const QString line = Windows_Serial_Command_Line(
        "COM3", Append_Update_Options("", kFirmwareAndConfiguration, true),
        "C:\\Program Files\\RE52836\\MASTER", "C:\\Program Files\\RE52836\\PROJECTS\\Linea è 1");
    const QString quotedProgram = '"' + QDir::toNativeSeparators(program) + '"';
    struct Case {
        const char* name;
        QString commandLine;
        QString received;
    } cases[] = {
        {"SerialFlasher", line, quotedProgram + ' ' + line},
        {"LanFlasher", QString(), quotedProgram},
    };
    for (const Case& c : cases) {
        QFile::remove(program + ".command");
        const ProgramRun run =
            Start_And_Await_Program(program, {{"ignored"}, c.commandLine}, false);
        EXPECT_TRUE(run.started) << c.name << ": " << run.error.Error_Text().toStdString();
        EXPECT_TRUE(run.ended) << c.name;
        EXPECT_EQ(QString::fromUtf8(Read_File(program + ".command")), c.received) << c.name;
    }
}

// The code the program ends with comes back; a program still running when the wait ends
// has none.
TEST_F(WindowsProgramStart, ExitCodeOfTheProgram) {
    struct Case {
        const char* name;
        int sleepMs;
        int limitMs;
        std::optional<int> exitCode;
    } cases[] = {
        {"Ok", 0, kProgramWaitLimitMs, 0},
        {"StoppedDuringAWrite", 0, kProgramWaitLimitMs, 7},
        {"RunsOn", 30000, 500, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString program = Stand_In(c.name, c.sleepMs);
        if (c.exitCode) Write_File(program + ".exit", QByteArray::number(*c.exitCode));
        const ProgramRun run = Start_And_Await_Program(program, {}, true, c.limitMs);
        toStop.push_back(run.pid);
        EXPECT_TRUE(run.started) << c.name << ": " << run.error.Error_Text().toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    }
}

// The wait ends when the program ends; after the limit the program runs on.
TEST_F(WindowsProgramStart, WaitEndsWithTheProgramOrAtTheLimit) {
    QElapsedTimer clock;
    clock.start();
    const ProgramRun quick = Start_And_Await_Program(Stand_In("Quick", 1500), {}, false);
    EXPECT_TRUE(quick.ended);
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_LT(clock.elapsed(), 4000);

    clock.restart();
    const ProgramRun slow = Start_And_Await_Program(Stand_In("Slow", 30000), {}, false, 500);
    toStop.push_back(slow.pid);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.ended);
    EXPECT_GE(clock.elapsed(), 500);
    EXPECT_LT(clock.elapsed(), 2500);
    EXPECT_TRUE(Process_Running(slow.pid));
}

// The wait holds the process handle: after the program has ended, its id still names that
// very process (with its exit code) for as long as the wait follows it, so Windows cannot
// give the id to another process meanwhile.
TEST_F(WindowsProgramStart, EndedProgramKeepsItsIdWhileFollowed) {
    StartedProgram started;
    QString error;
    ASSERT_TRUE(started.Start(Stand_In("Ends", 0), {}, true, &error)) << error.toStdString();
    QElapsedTimer clock;
    clock.start();
    while (started.Running() && clock.elapsed() < 10000) QThread::msleep(10);
    ASSERT_FALSE(started.Running());

    HANDLE byId = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(started.Pid()));
    ASSERT_NE(byId, nullptr) << "the ended process's id no longer names it";
    DWORD exitCode = STILL_ACTIVE;
    EXPECT_TRUE(GetExitCodeProcess(byId, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(GetProcessId(byId), DWORD(started.Pid()));
    CloseHandle(byId);
}
