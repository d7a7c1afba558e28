// The main window's start place: 1280 x 1024 at the top-left where it fits, smaller where the
// window with its frame would reach past the screen's available area, and fitted again as the
// desktop's frame and panels arrive.
#include "app/window_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <optional>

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

// The frame and the available area come from the desktop after the window is shown, however
// late and in as many steps as it takes: each new one is fitted again, a repeat is not, a
// window manager that gives the window back a place or size reaching past the area is answered
// with the fit again (a few times), and nothing is fitted once the operator has used the
// program.
TEST(WindowFit, AFrameOrAreaArrivingLateIsFittedAgainUntilTheOperatorActs) {
    StartFit fit(QPoint(0, 0), QSize(1280, 1024));
    const QRect screen(0, 0, 1600, 1000);
    const QRect framed(0, 0, 1282, 1000);  // the fit with the frame 1, 20, 1, 5
    struct Step {
        const char* what;
        QMargins frame;
        QRect available;
        QRect outer;                  // the window as the window system has it
        std::optional<QRect> client;  // nothing: the window is left as it is
    };
    const Step steps[] = {
        {"shown before any window manager or panel",
         {},
         {},
         {0, 0, 640, 480},
         QRect(0, 0, 1280, 1024)},
        {"the screen's area is known", {}, screen, {0, 0, 1280, 1024}, QRect(0, 0, 1280, 1000)},
        {"exposed again, nothing new", {}, screen, {0, 0, 1280, 1000}, std::nullopt},
        {"the frame's borders first",
         {1, 1, 1, 1},
         screen,
         {0, 0, 1282, 1002},
         QRect(1, 1, 1280, 998)},
        {"then its title bar", {1, 20, 1, 5}, screen, {0, 0, 1282, 1024}, QRect(1, 20, 1280, 975)},
        {"moved and resized by that fit", {1, 20, 1, 5}, screen, framed, std::nullopt},
        {"moved inside the area: left", {1, 20, 1, 5}, screen, {300, 0, 1282, 1000}, std::nullopt},
        {"the manager gives back its size",
         {1, 20, 1, 5},
         screen,
         {0, 0, 1282, 1049},
         QRect(1, 20, 1280, 975)},
        {"and again", {1, 20, 1, 5}, screen, {0, 0, 1282, 1049}, QRect(1, 20, 1280, 975)},
        {"and a third time", {1, 20, 1, 5}, screen, {0, 0, 1282, 1049}, QRect(1, 20, 1280, 975)},
        {"a manager that insists has its way",
         {1, 20, 1, 5},
         screen,
         {0, 0, 1282, 1049},
         std::nullopt},
        {"a panel takes the top",
         {1, 20, 1, 5},
         {0, 30, 1600, 970},
         framed,
         QRect(1, 50, 1280, 945)},
    };
    for (const Step& s : steps)
        EXPECT_EQ(fit.Next(s.frame, s.available, s.outer), s.client) << s.what;
    EXPECT_FALSE(fit.Over());
    fit.End();
    EXPECT_TRUE(fit.Over());
    EXPECT_EQ(fit.Next({4, 28, 4, 4}, screen, framed), std::nullopt);
}

TEST(WindowFit, TheMainWindowFitsTheScreenItStartsOn) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    // The test screens: a large primary one and a 1024 x 768 one.
    EXPECT_EQ(h.Frame().size(), QSize(1280, 1024));
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_GE(screens.size(), 2);
    // The desktop puts the window on the small screen before the operator has done anything:
    // it is fitted there.
    QScreen* small = screens[1];
    h.Frame().windowHandle()->setScreen(small);
    QApplication::processEvents();
    const QRect available = small->availableGeometry();
    EXPECT_EQ(h.Frame().frameGeometry(), available)
        << h.Frame().frameGeometry().x() << "," << h.Frame().frameGeometry().y() << " "
        << h.Frame().frameGeometry().width() << "x" << h.Frame().frameGeometry().height();
    // The status bar with the cursor's pixel values stays on the screen.
    const QRect status =
        h.Frame().Pane(1)->rect().translated(h.Frame().Pane(1)->mapToGlobal(QPoint()));
    EXPECT_TRUE(available.contains(status));

    // Once the operator has pressed a key, the window is theirs: another screen leaves it be.
    QTest::keyClick(h.Frame().View(), Qt::Key_Shift);
    h.Frame().resize(900, 700);
    h.Frame().windowHandle()->setScreen(screens[0]);
    QApplication::processEvents();
    EXPECT_EQ(h.Frame().size(), QSize(900, 700));
}
