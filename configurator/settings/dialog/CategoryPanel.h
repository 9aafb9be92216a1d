#pragma once

#include <QScrollArea>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// A titled panel that collapses to its header when the header is clicked. Its
// controls are placed at fixed positions on body(); Set_Panel_Height() gives the
// height of the expanded panel, header included.
class CategoryPanel : public QWidget {
    Q_OBJECT
  public:
    CategoryPanel(int headerHeight, QWidget* parent = nullptr);

    void Set_Caption(const QString& caption);
    QString caption() const;

    QWidget* body() const { return body_; }
    QToolButton* header() const { return header_; }

    void Set_Panel_Height(int height);
    int Panel_Height() const { return panelHeight_; }

    bool Is_Collapsed() const { return collapsed_; }
    void Set_Collapsed(bool collapsed);

  private:
    void Apply_Height();

    QToolButton* header_;
    QWidget* body_;
    int headerHeight_;
    int panelHeight_;
    bool collapsed_ = false;
};

// The scrolling group that stacks category panels, each directly below the one
// before; a hidden panel takes no room and a collapsed one only its header.
class CategoryPanelGroup : public QScrollArea {
    Q_OBJECT
  public:
    explicit CategoryPanelGroup(QWidget* parent = nullptr);

    // Height of every panel header, in pixels.
    int Header_Height() const { return kHeaderHeight; }

    // Adds a panel below the others.
    CategoryPanel* Add_Panel(const QString& objectName);

    // Scrolls `lines` lines up or down, one scroll step at a time.
    void Scroll_Lines(int lines, bool up);

    static constexpr int kHeaderHeight = 24;  // pixels
    static constexpr int kLineStep = 20;      // pixels scrolled per line

  private:
    QVBoxLayout* stack_;
};
