#pragma once

// Another program holding a claim on a unit of a series: the test helper series_claimer in
// its "keep" mode, which claims the next unit as SLOT and holds it until it is let go.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

struct ClaimHolder {
    // Starts the program and waits (at most 30 s) for the unit it claimed; -1 when none.
    ClaimHolder(const QString& project, const QString& slot) {
        process.start(SERIES_CLAIMER, {project, slot, QStringLiteral("keep")});
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine() && process.state() != QProcess::NotRunning &&
               clock.elapsed() < 30000) {
            process.waitForReadyRead(100);
        }
        const QByteArray line = process.readLine().trimmed();
        bool ok = false;
        index = line.toInt(&ok);
        if (!ok) index = -1;
        EXPECT_NE(index, -1) << "the claimer claimed nothing: "
                             << process.readAllStandardError().toStdString();
    }
    ~ClaimHolder() { Let_Go(); }
    ClaimHolder(const ClaimHolder&) = delete;
    ClaimHolder& operator=(const ClaimHolder&) = delete;

    // Ends the program without giving the claim back; its claim is then one of an ended run.
    void Let_Go() {
        if (process.state() == QProcess::NotRunning) return;
        process.closeWriteChannel();
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    qint64 Pid() const { return process.processId(); }

    QProcess process;
    int index = -1;
};
