#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// For test programs that define BOOTSIM_PATH (the whole-program tests).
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
