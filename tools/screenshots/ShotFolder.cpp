/*
 * Saves windows as PNG files: Save shows the window, lets Settle run the event loop so that it can
 * lay out and paint, then grabs it and prints the path.
 */
#include "ShotFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    // The body runs before the test, so even 0 ms gives one pass.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    } while (clock.elapsed() < ms);
}

bool ShotFolder::Save(QWidget* window, const QString& name, int settleMs) const {
    window->show();
    if (settleMs > 0) Settle(settleMs);
    const QString file = File_Path(name, QStringLiteral("png"));
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}
