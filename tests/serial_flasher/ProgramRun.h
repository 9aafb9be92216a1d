#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// bootsim started as a program; its device path is the first line it prints.
class SimProcess {
  public:
    ~SimProcess() { Stop(); }

    bool Start(const QStringList& arguments) {
        process_.start(BOOTSIM_PATH, arguments);
        if (!process_.waitForStarted(5000)) return false;
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine() && clock.elapsed() < 5000) process_.waitForReadyRead(100);
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !device_.isEmpty();
    }
    // Ends the simulator; it saves its memory file on the way out.
    void Stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    QString Device() const { return device_; }

  private:
    QProcess process_;
    QString device_;
};

// SerialFlasher started unattended; collects the status lines it prints.
class FlasherRun {
  public:
    ~FlasherRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    void Start(const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(environment);
        clock_.start();
        process_.start(SERIAL_FLASHER_PATH, arguments + QStringList{"--close-when-done"});
    }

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

    qint64 Elapsed() const { return clock_.elapsed(); }
    const QStringList& Lines() const { return lines_; }
    QString Error_Output() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

  private:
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
