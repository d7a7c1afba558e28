// The main window's start place: 1280 x 1024 at the top-left where it fits, smaller where the
// window with its frame would reach past the screen's available area.
#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "app_harness.h"

TEST(WindowFit, ClientAreaKeepsTheWindowInsideTheAvailableArea) {
    struct Case {
        const char* name;
        QMargins frame;
        QRect available;
        QRect client;
    };
    const QSize want(1280, 1024);
    const Case cases[] = {
        {"large screen", {4, 28, 4, 4}, {0, 0, 1920, 1200}, {4, 28, 1280, 1024}},
        {"screen of the window's size, with a title bar",
         {1, 24, 1, 1},
         {0, 0, 1280, 1024},
         {1, 24, 1278, 999}},
        {"panel at the top", {1, 24, 1, 1}, {0, 30, 1280, 994}, {1, 54, 1278, 969}},
        {"exact fit without a frame", {}, {0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        {"second screen to the right", {2, 2, 2, 2}, {1920, 0, 1024, 768}, {1922, 2, 1020, 764}},
        {"no screen", {1, 24, 1, 1}, {}, {1, 24, 1280, 1024}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowToScreen(QPoint(0, 0), want, c.frame, c.available), c.client) << c.name;
}

TEST(WindowFit, TheMainWindowFitsTheScreenItStartsOn) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    // The test screens: a large primary one and a 1024 x 768 one.
    EXPECT_EQ(h.Frame().size(), QSize(1280, 1024));
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2);
    QScreen* small = screens[1];
    h.Frame().windowHandle()->setScreen(small);
    h.Frame().PlaceAtStart();
    const QRect available = small->availableGeometry();
    EXPECT_TRUE(available.contains(h.Frame().frameGeometry()))
        << h.Frame().frameGeometry().x() << "," << h.Frame().frameGeometry().y() << " "
        << h.Frame().frameGeometry().width() << "x" << h.Frame().frameGeometry().height();
    EXPECT_EQ(h.Frame().frameGeometry(), available);
    // The status bar with the cursor's pixel values stays on the screen.
    const QRect status =
        h.Frame().Pane(1)->rect().translated(h.Frame().Pane(1)->mapToGlobal(QPoint()));
    EXPECT_TRUE(available.contains(status));
}
