#include <gtest/gtest.h>

#include <QLabel>

#include "ShellFixture.h"
#include "ShippedLanguages.h"
#include "UrlRecorder.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/USoftOptions.h"
#include "support/UserActions.h"

using ControlClick = ShellFixture;

// Pictures and link labels count a click as a push button does: only when the button is
// released over the control it was pressed on. Pressed, dragged 300 px away and released
// there, they do nothing; dragged back and released over the control, they act.
TEST_F(ControlClick, OnlyAReleaseOverThePressedControlClicks) {
    Copy_Shipped_Languages(dir);
    Start();
    FFabricoreFirmWare->show();
    FAbout->show();
    FSoftOptions->show();
    messages.confirmAnswer = false;  // the language question is asked, and answered No
    UrlRecorder browser;
    // What the controls did so far: addresses opened and questions asked.
    const auto acts = [&] { return browser.opened.size() + qsizetype(messages.shown.size()); };

    struct Case {
        const char* name;
        QWidget* control;
    };
    const Case cases[] = {
        {"main window's maker address", FFabricoreFirmWare->L_Brivex},
        {"About box's logo", FAbout->Image2},
        {"About box's web address", FAbout->Label4},
        {"options' flag", FSoftOptions->I_L[0]},
        {"options' language name", FSoftOptions->L_L[0]},
    };
    const QPoint away(300, 0);
    for (const Case& c : cases) {
        ASSERT_TRUE(c.control->isVisible()) << c.name;
        const QPoint centre = c.control->rect().center();
        const qsizetype before = acts();
        Press_And_Release(c.control, {centre});
        EXPECT_EQ(acts(), before + 1) << c.name << ": a click in place";
        Press_And_Release(c.control, {centre, centre + away});
        EXPECT_EQ(acts(), before + 1) << c.name << ": released 300 px away";
        Press_And_Release(c.control, {centre, centre + away, centre});
        EXPECT_EQ(acts(), before + 2) << c.name << ": dragged away and back";
    }
}
