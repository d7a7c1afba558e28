#pragma once
// The side panel (dialog bar 130): two tab controls holding the six panels, placed as the
// panel's template has them (the first at (11, 11), 362 x 598; the second at (11, 614),
// 362 x 294), and the scroll bar that moves both up and down by up to 1000 pixels.

#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>

class SidePanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 382;
    static constexpr int kClientHeight = 920;
    static constexpr QRect kTab1Rect{11, 11, 362, 598};
    static constexpr QRect kTab2Rect{11, 614, 362, 294};

    explicit SidePanel(QWidget* parent = nullptr);

    QTabWidget* Tab1() const { return tab1_; }  // control 1000
    QTabWidget* Tab2() const { return tab2_; }  // control 1001
    QScrollBar* ScrollBar() const { return scroll_; }
    QWidget* Client() const { return client_; }

    // Moves both tab controls up by `position` pixels, keeping their sizes.
    void MoveTabs(int position);

    QSize sizeHint() const override;

  private:
    QWidget* client_;
    QTabWidget* tab1_;
    QTabWidget* tab2_;
    QScrollBar* scroll_;
};
