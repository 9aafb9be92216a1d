// Buttons by keyboard: Tab reaches each button, the focused one shows a frame, and Return
// presses it (not the window's default button).
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "ModalWatcher.h"
#include "ReadFromDeviceFixture.h"
#include "shell/UAbout.h"
#include "shell/UFabricoreFirmWare.h"
#include "shell/UNew_Project.h"
#include "shell/URead_Device.h"
#include "shell/USoftOptions.h"

namespace {

using ButtonKeyboard = ReadFromDevice;

// Presses Tab in `window` until `target` has the focus; false when a whole round of the
// window's focus chain did not reach it.
bool Tab_To(QWidget* window, QWidget* target) {
    for (int presses = 0; presses < 64; ++presses) {
        if (QApplication::focusWidget() == target) return true;
        QWidget* focused = QApplication::focusWidget();
        Press(focused ? focused : window, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

// Whether the button, drawn as it is now, has the focus frame along its left edge.
bool Shows_Focus_Frame(QWidget* button) {
    const QImage picture = button->grab().toImage();
    const QColor edge = picture.pixelColor(0, picture.height() / 2);
    const QColor inner = picture.pixelColor(1, picture.height() / 2);
    const QColor frame(30, 90, 170);
    return edge == frame && inner == frame;
}

struct MainWindowButton {
    const char* name;
    std::function<QAbstractButton*()> button;
    // Whether the button's own action has happened, after Return.
    std::function<bool(const ModalWatcher&, const RecordingMessages&)> acted;
};

}  // namespace

TEST_F(ButtonKeyboard, TabShowsTheFocusAndReturnPressesTheMainWindowsButtons) {
    const auto opened = [](std::function<QDialog*()> dialog) {
        return [dialog](const ModalWatcher& dialogs, const RecordingMessages&) {
            return dialogs.opened.size() == 1 && dialogs.opened[0] == dialog();
        };
    };
    const MainWindowButton table[] = {
        {"information", [] { return FFabricoreFirmWare->Btn_Info; }, opened([] { return FAbout; })},
        {"options", [] { return FFabricoreFirmWare->Btn_Opz; },
         opened([] { return FSoftOptions; })},
        {"new configuration", [] { return FFabricoreFirmWare->Btn_New; },
         opened([] { return FNew_Project; })},
        // With no configuration open, a step button says so.
        {"communication settings", [] { return FFabricoreFirmWare->Btn_Prm_Gen; },
         [](const ModalWatcher& dialogs, const RecordingMessages& shown) {
             return dialogs.opened.empty() && shown.shown.size() == 1;
         }},
        {"close", [] { return FFabricoreFirmWare->Btn_Close; },
         [](const ModalWatcher&, const RecordingMessages&) {
             return !FFabricoreFirmWare->isVisible();
         }},
    };
    for (const MainWindowButton& row : table) {
        SCOPED_TRACE(row.name);
        Restart();
        messages.shown.clear();
        FFabricoreFirmWare->show();
        QApplication::setActiveWindow(FFabricoreFirmWare);
        QAbstractButton* button = row.button();
        ASSERT_TRUE(Tab_To(FFabricoreFirmWare, button));
        EXPECT_TRUE(Shows_Focus_Frame(button));
        ModalWatcher dialogs;
        Press(button, Qt::Key_Return);
        EXPECT_TRUE(row.acted(dialogs, messages));
        if (FFabricoreFirmWare->isVisible()) {
            // Away from the button, the frame goes with the focus.
            Press(button, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), button);
            EXPECT_FALSE(Shows_Focus_Frame(button));
        }
        FFabricoreFirmWare->hide();
    }
}

// In a dialog, Return on the port list's refresh button refreshes the list; it does not
// start the read that the dialog's default button starts.
TEST_F(ButtonKeyboard, ReturnOnTheRefreshButtonRefreshesInsteadOfReading) {
    Start_With_Device(kBlock);
    int listings = 0;
    FRead_Device->Com_Ports = [&listings] {
        ++listings;
        return On_Windows() ? PortList{{"3"}} : PortList{{"ttyUSB0"}};
    };
    ModalWatcher dialogs;
    bool reached = false;
    bool framed = false;
    int listingsBefore = 0;
    dialogs.Then([&](QDialog*) {
        QApplication::setActiveWindow(FRead_Device);
        FRead_Device->E_Name->setText("Clone");
        reached = Tab_To(FRead_Device, FRead_Device->Btn_COM_List);
        framed = Shows_Focus_Frame(FRead_Device->Btn_COM_List);
        listingsBefore = listings;
        Press(FRead_Device->Btn_COM_List, Qt::Key_Return);
    });
    FFabricoreFirmWare->Btn_Read->click();

    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(framed);
    EXPECT_EQ(listings, listingsBefore + 1);
    EXPECT_TRUE(started.isEmpty()) << "Return on the refresh button started a read";
}
