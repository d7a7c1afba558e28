// The main window at its start size, grabbed offscreen. With VARNEL_SCREENSHOT=<file.png> the
// picture is kept for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>

#include "app_harness.h"

TEST(MainWindowScreenshot, StartsAt1280x1024AndRendersWhole) {
    AppHarness h;
    ASSERT_TRUE(h.Started());
    QApplication::processEvents();
    EXPECT_EQ(h.Frame().size(), QSize(1280, 1024));
    EXPECT_EQ(h.Frame().pos(), QPoint(0, 0));
    const QPixmap shot = h.Frame().grab();
    EXPECT_EQ(shot.size(), QSize(1280, 1024));
    const QByteArray keep = qgetenv("VARNEL_SCREENSHOT");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(keep)));
    }
}
