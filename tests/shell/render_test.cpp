/*
 * Shows the main window, FNew_Project and FOpenConf and fails when a visible label or button has
 * too little room for its text. The main window is checked twice, the second time with a project
 * name set. With SHELL_RENDER_DIR set, a picture of each checked window is saved there as well.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>

#include "ShellFixture.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/UOpenConf.h"

namespace {

using Rendering = ShellFixture;

// Every visible label and button shows its whole text inside its window.
void Expect_No_Text_Cut(QWidget* window) {
    // Must come first: children of a window not yet shown are not visible, and the loops would
    // skip them all.
    window->show();
    const QRect client = window->rect();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(client.contains(area)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        // The icon's width counts even for a button without an icon, which leaves some spare room
        // for the frame.
        const int needed =
            button->iconSize().width() + button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LT(needed, button->width()) << button->text().toStdString();
    }
    // A picture to look at when asked for.
    const QString folder = qEnvironmentVariable("SHELL_RENDER_DIR");
    if (!folder.isEmpty()) {
        // Static, so numbering goes on across calls and no picture overwrites an earlier one of
        // the same run.
        static int count = 0;
        window->grab().save(QStringLiteral("%1/window%2.png").arg(folder).arg(++count));
    }
}

}  // namespace

TEST_F(Rendering, WindowsShowTheirWholeTexts) {
    Start();
    Expect_No_Text_Cut(FFabricoreFirmWare);
    EXPECT_TRUE(FFabricoreFirmWare->L_Brivex->isVisible());

    state.ProjectName = "Configuration of line 1";
    state.ProjectDir = state.ProjectsDir + "/" + state.ProjectName;
    FFabricoreFirmWare->Set_Lang();
    Expect_No_Text_Cut(FFabricoreFirmWare);

    Expect_No_Text_Cut(FNew_Project);
    Make_Project("Line 1");
    Make_Project("Line 2");
    Expect_No_Text_Cut(FOpenConf);
}
