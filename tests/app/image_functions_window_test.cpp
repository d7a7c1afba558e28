// The image-functions window: made by the main window on first use, its three tabbed pages,
// closing that only hides it, and the refresh of live previews before pictures change.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include "app_harness.h"
#include "panels/page1b.h"
#include "panels/page2b.h"
#include "panels/page3b.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "scripted_windows.h"

namespace {

class ImageFunctionsWindow : public ::testing::Test {
  protected:
    CParam1* Open() {
        h.Router().Send(platform::kCmdImageFunctions);
        return qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
    }
    // Page visibility in tab order.
    static std::vector<bool> Shown(const CParam1& w) {
        return {w.Page1b()->isVisible(), w.Page2b()->isVisible(), w.Page3b()->isVisible()};
    }

    AppHarness h;
};

TEST_F(ImageFunctionsWindow, FirstCommandMakesItWithTheHistogramPageShown) {
    EXPECT_FALSE(h.Frame().ImageFunctions().Exists());
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), &h.Frame());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Функции обработки изображений"));
    EXPECT_EQ(w->pos(), QPoint(600, 60));
    EXPECT_EQ(w->size(), CParam1::kSize);

    QTabWidget* tab = w->findChild<QTabWidget*>(QStringLiteral("1002"));
    ASSERT_EQ(tab, w->TabControl());
    ASSERT_EQ(tab->count(), 3);
    const QString texts[] = {QStringLiteral("Гистограмма"),
                             QStringLiteral("Псевдоцвета и регулировки"),
                             QStringLiteral("Статистика")};
    QWidget* pages[] = {w->Page1b(), w->Page2b(), w->Page3b()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tab->tabText(i), texts[i]) << i;
        EXPECT_EQ(tab->widget(i), pages[i]) << i;
    }
    EXPECT_EQ(CPage1b::kTemplateId, 141);
    EXPECT_EQ(CPage2b::kTemplateId, 172);
    EXPECT_EQ(CPage3b::kTemplateId, 1201);
    EXPECT_EQ(Shown(*w), (std::vector<bool>{true, false, false}));
    auto* cancel = w->findChild<QPushButton*>(QStringLiteral("2"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isVisible());
    QCheckBox* adjust = w->Page2b()->findChild<QCheckBox*>(QStringLiteral("1001"));
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->text(), QStringLiteral("Регулировка"));
}

// At the window's default size every button, box and field of each page lies whole inside the
// page and no two of them overlap, in the font the window uses.
TEST_F(ImageFunctionsWindow, EveryPagesControlsLieWithinItAtTheDefaultSize) {
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->size(), CParam1::kSize);
    for (int i = 0; i < w->TabControl()->count(); ++i) {
        w->TabControl()->setCurrentIndex(i);
        QWidget* page = w->TabControl()->widget(i);
        ASSERT_TRUE(page->isVisible());
        std::vector<QWidget*> controls;
        for (QWidget* c : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisible() &&
                (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
                controls.push_back(c);
        ASSERT_FALSE(controls.empty()) << i;
        for (QWidget* c : controls) {
            SCOPED_TRACE(i);
            SCOPED_TRACE(c->objectName().toStdString() + " " +
                         (qobject_cast<QAbstractButton*>(c)
                              ? qobject_cast<QAbstractButton*>(c)->text().toStdString()
                              : std::string()));
            EXPECT_TRUE(page->rect().contains(c->geometry()))
                << c->geometry().x() << "," << c->geometry().y() << " " << c->width() << "x"
                << c->height() << " in " << page->width() << "x" << page->height();
            for (QWidget* other : controls)
                if (other != c) {
                    EXPECT_FALSE(c->geometry().intersects(other->geometry()));
                }
        }
    }
}

TEST_F(ImageFunctionsWindow, SwitchingTabsShowsOnlyTheSelectedPage) {
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    w->TabControl()->setCurrentIndex(2);
    EXPECT_EQ(Shown(*w), (std::vector<bool>{false, false, true}));
    w->TabControl()->setCurrentIndex(1);
    EXPECT_EQ(Shown(*w), (std::vector<bool>{false, true, false}));
}

TEST_F(ImageFunctionsWindow, ClosingHidesItAndItComesBackWithTheLastPage) {
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    w->TabControl()->setCurrentIndex(2);
    // The close box, Esc and Cancel all end in OnCancel through reject().
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(h.Frame().ImageFunctions().Exists());
    w->show();
    w->findChild<QPushButton*>(QStringLiteral("2"))->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Open(), w);  // the same window, shown again
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Shown(*w), (std::vector<bool>{false, false, true}));
}

// A recomputed preview starts its sliders over: a slider moved before shows whether the window
// recomputed it.
TEST_F(ImageFunctionsWindow, ClosingWithTheLevelsPreviewOnRecomputesItOnce) {
    h.AddPicture(8, 16, 16);
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    CPage1b& page = *w->Page1b();
    QAction* preview = page.Action(CPage1b::kCmdPreview);
    preview->trigger();
    ASSERT_EQ(page.m_bLevelsPreview, 1);
    auto moveBrightness = [&page] {
        page.Slider(CPage1b::kCtlBrightness)->setValue(138);  // +10
        ASSERT_EQ(page.m_nBrightness, 10);
    };
    moveBrightness();
    w->OnCancel();
    EXPECT_EQ(page.m_nBrightness, 0);  // switched off by the window, on again by the toggle
    EXPECT_EQ(page.m_bLevelsPreview, 1);
    EXPECT_EQ(h.G().pPictures[0].bAdjusted, 1);
    EXPECT_FALSE(w->isVisible());

    // Hidden, the window leaves its pages alone.
    moveBrightness();
    w->RefreshPages();
    EXPECT_EQ(page.m_nBrightness, 10);
    // Shown again, the page recomputes its preview; so does a picture change while shown.
    Open();
    EXPECT_EQ(page.m_nBrightness, 0);
    moveBrightness();
    h.Frame().ResetModesAndRefreshPages();
    EXPECT_EQ(page.m_nBrightness, 0);
    EXPECT_EQ(page.m_bLevelsPreview, 1);
    // With the preview off nothing is recomputed.
    preview->trigger();
    ASSERT_EQ(page.m_bLevelsPreview, 0);
    moveBrightness();
    w->RefreshPages();
    EXPECT_EQ(page.m_nBrightness, 10);
    EXPECT_EQ(page.m_bLevelsPreview, 0);
}

TEST_F(ImageFunctionsWindow, ClosingOnThePseudoColourPageSwitchesTheAdjustmentOff) {
    h.AddPicture(8, 16, 16);
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    // The levels preview of a hidden page is not touched.
    w->Page1b()->m_bLevelsPreview = 1;
    w->Page1b()->m_nBrightness = 10;
    w->TabControl()->setCurrentIndex(1);
    QCheckBox* adjust = w->Page2b()->AdjustBox();
    adjust->click();
    ASSERT_EQ(w->Page2b()->m_bAdjust, 1);
    ASSERT_EQ(h.G().pPictures[0].bAdjusted, 1);
    w->OnCancel();
    EXPECT_FALSE(adjust->isChecked());
    EXPECT_EQ(w->Page2b()->m_bAdjust, 0);
    EXPECT_EQ(h.G().pPictures[0].bAdjusted, 0);
    EXPECT_EQ(w->Page1b()->m_bLevelsPreview, 1);
    EXPECT_EQ(w->Page1b()->m_nBrightness, 10);
}

TEST_F(ImageFunctionsWindow, ScaleUnitsRefillTheStatisticsTableOnlyWhenItsPageIsShown) {
    int fills = 0;
    ScriptedWindows windows(h.Frame());
    windows.fillStatisticsTable = [&fills] { ++fills; };
    h.AddPicture(8, 16, 16);
    h.Router().Send(platform::kCmdScaleUnits);
    EXPECT_EQ(fills, 0);  // no window yet
    CParam1* w = Open();
    ASSERT_NE(w, nullptr);
    h.Router().Send(platform::kCmdScalePixels);
    EXPECT_EQ(fills, 0);  // the histogram page is shown
    w->TabControl()->setCurrentIndex(2);
    h.Router().Send(platform::kCmdScaleUnits);
    EXPECT_EQ(fills, 1);
}

}  // namespace
