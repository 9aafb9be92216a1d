#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <functional>
#include <map>

#include "support/SimProcess.h"

// SerialFlasher started unattended; collects the status lines it prints.
class FlasherRun {
  public:
    ~FlasherRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    // How SerialFlasher is started: through `wrapper` (a program and its first arguments,
    // SerialFlasher's path and arguments following), with `inChild` run in the new process
    // just before the program is executed (POSIX).
    struct Launch {
        QStringList wrapper;
        std::function<void()> inChild;
    };

    // The program's temporary folder, instead of the shared one (set before Start).
    void Set_Temp_Folder(const QString& folder) { tempFolder_ = folder; }
    // Started as on a machine without a display and without a chosen Qt platform (set before
    // Start).
    void Set_Without_Display() { withoutDisplay_ = true; }
    // Started with the arguments alone, without "--close-when-done" (set before Start).
    void Set_Arguments_Only() { argumentsOnly_ = true; }

    void Start(const QStringList& arguments, const Launch& launch = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (withoutDisplay_) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
                environment.remove(name);
            }
        } else {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        if (!tempFolder_.isEmpty()) environment.insert("TMPDIR", tempFolder_);
        process_.setProcessEnvironment(environment);
        if (launch.inChild) process_.setChildProcessModifier(launch.inChild);
        clock_.start();
        const QStringList own =
            argumentsOnly_ ? arguments : arguments + QStringList{"--close-when-done"};
        if (launch.wrapper.isEmpty()) {
            process_.start(SERIAL_FLASHER_PATH, own);
        } else {
            process_.start(launch.wrapper.first(),
                           launch.wrapper.mid(1) + QStringList{SERIAL_FLASHER_PATH} + own);
        }
    }

    // The process started: SerialFlasher, or the wrapper that runs it.
    qint64 Pid() const { return process_.processId(); }

    // Waits until the line has been printed; `at` receives the time since start, in ms.
    bool Wait_For_Line(const QString& line, int timeoutMs, qint64* at = nullptr) {
        while (true) {
            Collect();
            if (const auto found = times_.find(line); found != times_.end()) {
                if (at) *at = found->second;
                return true;
            }
            if (clock_.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning) {
                return false;
            }
            process_.waitForReadyRead(20);
        }
    }

    // Waits for the program to end; -1 when it did not end in time or crashed.
    int Exit_Code(int timeoutMs) {
        const bool ended = process_.waitForFinished(timeoutMs);
        Collect();
        if (!ended || process_.exitStatus() != QProcess::NormalExit) return -1;
        return process_.exitCode();
    }

    // Asks the program to end from outside (SIGTERM on POSIX).
    void Terminate() { process_.terminate(); }

    qint64 Elapsed() const { return clock_.elapsed(); }
    const QStringList& Lines() const { return lines_; }
    QString Error_Output() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

  private:
    QString tempFolder_;
    bool withoutDisplay_ = false;
    bool argumentsOnly_ = false;

    void Collect() {
        process_.setReadChannel(QProcess::StandardOutput);
        while (process_.canReadLine()) {
            const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
            lines_ << line;
            times_.emplace(line, clock_.elapsed());
        }
    }

    QProcess process_;
    QElapsedTimer clock_;
    QStringList lines_;
    std::map<QString, qint64> times_;
};
