/*
 * Shows the real update dialog once in each of its two forms and measures whether the texts fit,
 * from widget geometry and font metrics and not from pictures. The test fills the state and sets a
 * fixed port list first, then shows a form and hands the window to one helper. The helper skips
 * hidden widgets, so each check has to follow a show.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStyle>

#include "UpdateTestSupport.h"
#include "language/ULanguage.h"
#include "shell/UComon.h"
#include "update/UBoot.h"

namespace {

// Every visible label, button, check box and list entry shows its whole text inside the
// window. Set UPDATE_RENDER_DIR to keep a picture of each form.
void Expect_No_Text_Cut(QWidget* window, const QString& name) {
    const QRect client = window->rect();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        // A label's position is relative to its parent panel, so it is mapped to window
        // coordinates before the comparison.
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        EXPECT_TRUE(client.contains(area)) << label->text().toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        const QRect area(button->mapTo(window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(client.contains(area)) << button->text().toStdString();
        // Icon, 8 pixels and text must leave room to spare: a 16-pixel icon and 60 pixels of text
        // need 84, so the button must be 85 wide or more.
        const int needed = button->iconSize().width() + 8 +
                           button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LT(needed, button->width()) << button->text().toStdString();
    }
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (!list->isVisible()) continue;
        // The drop-down arrow covers part of the list, so its width is set aside for each entry,
        // chosen or not.
        const int arrow = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LT(list->fontMetrics().horizontalAdvance(list->itemText(i)),
                      list->width() - arrow)
                << list->itemText(i).toStdString();
        }
    }
    const QString folder = qEnvironmentVariable("UPDATE_RENDER_DIR");
    if (!folder.isEmpty()) window->grab().save(folder + "/" + name + ".png");
}

}  // namespace

TEST(UpdateDialogRendering, BothFormsShowTheirWholeTexts) {
    AppState state;
    Load_Default_Texts(state);
    state.SwCodeText = "ZE52836";
    state.LastIpAddress = "192.168.2.205";
    state.ReadBack = true;
    TFBoot dialog(state);
    dialog.Com_Ports = [] { return QStringList{"ttyS0", "ttyUSB0"}; };

    dialog.Form_Type = 0;
    dialog.show();
    Expect_No_Text_Cut(&dialog, "update_serial");
    dialog.hide();

    dialog.Form_Type = 1;
    dialog.show();
    Expect_No_Text_Cut(&dialog, "update_ethernet");
}
