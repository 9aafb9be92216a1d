/*
 * Measures the widgets of a shown window against the space their texts need, and can save a
 * picture of it for a look by eye. Labels and buttons go through Expect_Inside and a width check;
 * combo boxes are measured entry by entry. Failures are reported with the text concerned and the
 * checks go on.
 */
#include "support/WholeTexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace {

constexpr int kCaptionPadding = 8;  // pixels between a button's picture and its caption
constexpr int kListArrowPadding = 8;

// The widget lies inside its parent and inside the window.
void Expect_Inside(QWidget* window, QWidget* widget, const QString& text) {
    // mapTo gives window coordinates, while geometry() below is already in the parent's own.
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(area)) << text.toStdString();
    EXPECT_TRUE(widget->parentWidget()->rect().contains(widget->geometry())) << text.toStdString();
}

}  // namespace

void Expect_Whole_Texts(QWidget* window) {
    // Showing comes first, because isVisible() is false for the children of a hidden window and
    // they would be skipped.
    window->show();
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        Expect_Inside(window, label, label->text());
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        Expect_Inside(window, button, button->text());
        // The caption with its picture, margins and padding.
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        // The icon size counts even without a picture. With 16 pixels of icon and a 60 pixel
        // caption, 84 are needed and the button must have at least 85.
        const int needed = button->iconSize().width() + kCaptionPadding +
                           button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LT(needed, button->width()) << button->text().toStdString();
    }
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        if (!list->isVisible()) continue;
        const int arrow =
            list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + kListArrowPadding;
        // Entries that are not selected count too, since the user may choose them.
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_LT(list->fontMetrics().horizontalAdvance(list->itemText(i)),
                      list->width() - arrow)
                << list->itemText(i).toStdString();
        }
    }
}

void Save_Picture_If_Asked(QWidget* window, const char* folderVariable, const QString& name) {
    const QString folder = qEnvironmentVariable(folderVariable);
    if (!folder.isEmpty()) window->grab().save(folder + "/" + name + ".png");
}
