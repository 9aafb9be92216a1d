#include "FlasherShots.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "ShotFolder.h"
#include "Unit1.h"

namespace {

constexpr int kSimulatedBaud = 57600;     // slow enough to catch the transfer mid-way
constexpr int kFirmwareBytes = 8 * 1024;  // a few seconds of transfer at that speed
constexpr int kProjectBytes = 2 * 1024;
constexpr int kShownPercent = 40;        // the "during" picture: firmware write at 40 %
constexpr int kSimulatorStartMs = 5000;  // time bootsim gets to print its device path
constexpr int kUpdateLimitMs = 60000;    // the whole update, pauses included
constexpr int kShotPollMs = 20;

// Bytes that vary, as a real image does (erased memory reads 0xFF).
QByteArray Pattern(int size, int seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) bytes[i] = char((i * 7 + seed + i / 256) & 0xFF);
    return bytes;
}

bool Write_File(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// bootsim as a program; its device path is the first line it prints.
class Simulator {
  public:
    ~Simulator() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(kSimulatorStartMs)) process_.kill();
        process_.waitForFinished();
    }

    QString Start(const QString& program, const QStringList& arguments) {
        process_.start(program, arguments);
        if (!process_.waitForStarted(kSimulatorStartMs)) return {};
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine() && clock.elapsed() < kSimulatorStartMs) {
            process_.waitForReadyRead(kShotPollMs);
        }
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }

  private:
    QProcess process_;
};

}  // namespace

bool Shoot_Serial_Flasher(const QString& programFolder, const ShotFolder& shots) {
    QTemporaryDir work;
    const QString firmware = work.filePath("rud52836.sim");
    const QString project = work.filePath("bank.bin");
    if (!work.isValid() || !Write_File(firmware, Pattern(kFirmwareBytes, 1)) ||
        !Write_File(project, Pattern(kProjectBytes, 2))) {
        std::fprintf(stderr, "Cannot write the update files in %s\n", qPrintable(work.path()));
        return false;
    }
    Simulator simulator;
    const QString device =
        simulator.Start(programFolder + "/bootsim", {"--baud", QString::number(kSimulatedBaud)});
    if (device.isEmpty()) {
        std::fprintf(stderr, "bootsim did not start from %s\n", qPrintable(programFolder));
        return false;
    }

    TFUpdate window(Parse_Command_Line({device, "FW", "FR", "PW", "PR", firmware, project}));
    window.show();

    // The sequence runs inside the window's start timer and lets events through while it
    // waits, so this poll runs during the transfer as well as after it.
    bool ok = true;
    bool started = false;
    bool during = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool running = window.Sequence().Running();
        started = started || running;
        if (running && !during && window.GPB->value() >= kShownPercent) {
            during = true;
            // The bar is shown at exactly that value, so that a rerun gives the same picture;
            // the window's progress timer puts the real value back on its next tick.
            window.Set_Progress(kShownPercent);
            ok &= shots.Save(&window, "serial_flasher_during", 0);
        }
        if (started && !running) loop.quit();
    });
    poll.start(kShotPollMs);
    QTimer::singleShot(kUpdateLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
    poll.stop();

    if (window.Sequence().Running()) {
        std::fprintf(stderr, "The update did not end within %d s\n", kUpdateLimitMs / 1000);
        window.Sequence().Stop();
        return false;
    }
    ok &= shots.Save(&window, "serial_flasher_done");
    if (!during) std::fprintf(stderr, "No picture was taken during the transfer\n");
    if (window.Exit_Code() != kExitOk) {
        std::fprintf(stderr, "The update ended with code %d\n", window.Exit_Code());
    }
    return ok && during && window.Exit_Code() == kExitOk;
}
