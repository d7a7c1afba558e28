#pragma once
// CParam1: the floating window "Функции обработки изображений" (template 140) that holds the
// histogram and levels page, the pseudo-colour and adjustment page and the statistics page in
// one tab control (1002). The main window makes it on first use; closing it only hides it.

#include <QDialog>

#include "picture/global_state.h"

class CVarnelDoc;
class QPushButton;
class QTabWidget;
class CPage1b;
class CPage2b;
class CPage3b;
namespace platform {
class CommandRouter;
}

class CParam1 : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 140;
    static constexpr int kCtlTab = 1002;
    // The template's 363 x 374 dialog units at (600, 60), in pixels of the dialog font.
    static constexpr QSize kSize{545, 608};
    static constexpr QPoint kPosition{600, 60};

    CParam1(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
            QWidget* parent = nullptr);

    QTabWidget* TabControl() const { return tab_; }
    CPage1b* Page1b() const { return page1b_; }
    CPage2b* Page2b() const { return page2b_; }
    CPage3b* Page3b() const { return page3b_; }

    // Before pictures change: a live preview on a visible page is recomputed for the new state
    // (levels), or switched off (adjustment). Hidden pages are left alone.
    void RefreshPages();
    // Close box, Esc and Cancel: refresh the pages, then hide; the window is kept.
    void OnCancel();
    void reject() override { OnCancel(); }

  private:
    QTabWidget* tab_;
    CPage1b* page1b_;
    CPage2b* page2b_;
    CPage3b* page3b_;
    QPushButton* cancel_;
};
