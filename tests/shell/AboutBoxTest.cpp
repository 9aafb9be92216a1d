/*
 * Opens the about box from the main window and checks its texts, size, title and picture, then the
 * address its links open. The checks that need the open box run in a handler queued before the
 * click on Btn_Info; what it gathers is compared once that click has returned.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "ModalWatcher.h"
#include "ShellFixture.h"
#include "UrlRecorder.h"
#include "logic/MakerWeb.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "support/UserActions.h"

using AboutBox = ShellFixture;

TEST_F(AboutBox, FixedTextsSizeAndHomePageLinks) {
    ModalWatcher dialogs;
    Start();
    // The box shows the same texts in any language.
    for (QString& text : state.LangTexts) text = QStringLiteral("x");
    QStringList shown;
    dialogs.Then([&](QDialog* d) {
        EXPECT_EQ(d, FAbout);
        // The order here must match the expected list below: Label4 comes last because it shows
        // the maker's host.
        for (QLabel* label :
             {FAbout->Label1, FAbout->Label2, FAbout->Label6, FAbout->Label9, FAbout->Label3,
              FAbout->Label10, FAbout->Label8, FAbout->Label12, FAbout->Label4}) {
            shown << label->text();
        }
        EXPECT_EQ(FAbout->size(), QSize(425, 148));
        // Ends the box with Accepted, checked below through result().
        FAbout->LbButton1->click();
    });
    FFabricoreFirmWare->Btn_Info->click();
    EXPECT_EQ(dialogs.opened.size(), 1u);
    EXPECT_EQ(FAbout->result(), QDialog::Accepted);
    EXPECT_EQ(shown, QStringList({"Software Fabricor ", "Modbus Slave / Modbus Slave - Converter",
                                  "Software Code : ", "ZE52836", "Version :", "2.001",
                                  "Document Code :", "MN52836", Maker_Web_Host()}));
    EXPECT_EQ(FAbout->windowTitle(), "About...");
    EXPECT_EQ(FAbout->Image2->pixmap().size(), QSize(81, 81));

    UrlRecorder browser;
    Click(FAbout->Label4);
    Click(FAbout->Image2);
    Click(FAbout->Label1);  // not a link
    const QUrl home("https://" + Maker_Web_Host() + "/HOME/default.asp?frompg=ZE52836");
    // Label4 and Image2 each add one entry, so a third would mean Label1 also opened a page.
    EXPECT_EQ(browser.opened, QList<QUrl>({home, home}));
    EXPECT_EQ(Maker_Home_Page(), home);
}
