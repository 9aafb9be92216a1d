/*
 * Builds the titled, collapsible panels of the settings dialog and the scroll area that stacks
 * them. A header click flips the collapsed flag, and Apply_Height turns that flag and the stored
 * expanded height into one fixed height, so the stacking layout moves the panels below. Controls
 * on a panel's body are not measured here, so the caller must supply the expanded height through
 * Set_Panel_Height.
 */
#include "settings/dialog/CategoryPanel.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kHeaderColour(231, 216, 216);

}  // namespace

// The expanded height starts equal to the header's, so a new panel shows no body until
// Set_Panel_Height gives it room, although it counts as expanded.
CategoryPanel::CategoryPanel(int headerHeight, QWidget* parent)
    : QWidget(parent),
      header_(new QToolButton(this)),
      body_(new QWidget(this)),
      headerHeight_(headerHeight),
      panelHeight_(headerHeight) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_->setObjectName(QStringLiteral("Header"));
    header_->setFixedHeight(headerHeight_);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setArrowType(Qt::DownArrow);
    header_->setFocusPolicy(Qt::NoFocus);
    header_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; color: "
                                          "grey; font-weight: bold; padding-left: 4px; }")
                               .arg(kHeaderColour.name()));
    connect(header_, &QToolButton::clicked, this, [this] { Set_Collapsed(!collapsed_); });

    layout->addWidget(header_);
    layout->addWidget(body_, 1);
    Apply_Height();
}

void CategoryPanel::Set_Caption(const QString& caption) { header_->setText(caption); }

QString CategoryPanel::caption() const { return header_->text(); }

// On a collapsed panel the new height is only kept; it takes effect when the panel is expanded
// again.
void CategoryPanel::Set_Panel_Height(int height) {
    panelHeight_ = height;
    Apply_Height();
}

void CategoryPanel::Set_Collapsed(bool collapsed) {
    collapsed_ = collapsed;
    header_->setArrowType(collapsed_ ? Qt::RightArrow : Qt::DownArrow);
    body_->setVisible(!collapsed_);
    Apply_Height();
}

void CategoryPanel::Apply_Height() { setFixedHeight(collapsed_ ? headerHeight_ : panelHeight_); }

CategoryPanelGroup::CategoryPanelGroup(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setTracking(true);
    verticalScrollBar()->setSingleStep(kLineStep);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("CPG_Content"));
    stack_ = new QVBoxLayout(content);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    // This stretch stays the last item and takes up spare height, which keeps the panels packed at
    // the top.
    stack_->addStretch(1);
    setWidget(content);
    // The group paints no background of its own: the window's colour shows through.
    // (A window with a style sheet gives its children the default palette, so a
    // filled background here would be the default grey.)
    content->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

CategoryPanel* CategoryPanelGroup::Add_Panel(const QString& objectName) {
    auto* panel = new CategoryPanel(kHeaderHeight, widget());
    panel->setObjectName(objectName);
    // Inserting at count - 1 puts the panel just before the closing stretch: with two panels and
    // the stretch, the third goes to index 2.
    stack_->insertWidget(stack_->count() - 1, panel);
    return panel;
}

void CategoryPanelGroup::Scroll_Lines(int lines, bool up) {
    for (int i = 0; i < lines; ++i) {
        verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                              : QAbstractSlider::SliderSingleStepAdd);
    }
}
