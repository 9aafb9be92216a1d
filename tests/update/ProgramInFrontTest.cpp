#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <memory>

#include "update/ProgramInFront.h"

namespace {

void Run_Events_For(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

}  // namespace

// While the configurator waits, a click that activates one of its windows hands the front
// back to the started program, once per burst of activations and only while it runs.
TEST(ProgramInFront, ActivatingAConfiguratorWindowHandsTheFrontBack) {
    const struct {
        const char* what;
        bool running;
        int activations;
        bool whileWaiting;
        int handBacks;
    } cases[] = {
        {"one click on the waiting configurator", true, 1, true, 1},
        {"clicks in a row count once", true, 3, true, 1},
        {"the program has ended (its window closed)", false, 1, true, 0},
        {"after the wait", true, 1, false, 0},
    };
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setActiveWindow(&second);
        QApplication::processEvents();
        int handBacks = 0;
        auto inFront = std::make_unique<ProgramInFront>([&c] { return c.running; },
                                                        [&handBacks] { ++handBacks; });
        if (!c.whileWaiting) inFront.reset();
        for (int i = 0; i < c.activations; ++i) {
            QApplication::setActiveWindow(i % 2 == 0 ? &first : &second);
            QApplication::processEvents();
        }
        EXPECT_EQ(handBacks, 0);  // not at once: the program's own closing is waited out
        Run_Events_For(ProgramInFront::kHandBackDelayMs * 2);
        EXPECT_EQ(handBacks, c.handBacks);
    }
}
