#include "ShotFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace {
constexpr int kLayoutSettleMs = 50;  // time a window gets to lay out and paint before a grab
}  // namespace

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    } while (clock.elapsed() < ms);
}

bool ShotFolder::Save(QWidget* window, const QString& name) const {
    window->show();
    Settle(kLayoutSettleMs);
    const QString file = folder_ + "/" + name + ".png";
    if (!window->grab().save(file)) {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}
