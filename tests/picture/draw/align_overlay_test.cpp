/*
 * Checks the alignment overlays, drawn on a 200 by 200 white surface. The marker cross appears
 * only while its flag is set. The search rectangle appears only when the flag is set and there is
 * a current picture; it is placed from that picture's origin, with rows counted up from its
 * bottom. Painted gathers the count and bounding box of every non-white pixel and requires each of
 * them to be red.
 */
#include "picture/draw/align_overlay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "picture/global_state.h"
#include "platform/qt/device_context.h"
#include "support/draw_surface.h"

namespace {

struct Box {
    // The bounds start inverted so that the first painted pixel sets them; with count 0 they mean
    // nothing.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Draws on a white image; every painted pixel must be red. The box of what was painted.
template <typename Draw>
Box Painted(Draw draw) {
    const QImage image = testing_support::DrawOnSurface(200, 200, qRgb(255, 255, 255), draw);
    Box b;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            EXPECT_EQ(p, qRgb(255, 0, 0)) << x << "," << y;
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
            ++b.count;
        }
    return b;
}

TEST(AlignOverlay, MarkerCrossOnlyWhileTheFlagIsSet) {
    auto g = std::make_unique<CGlobalState>();
    g->alignMarker.x = 60;
    g->alignMarker.y = 40;
    // bSet is still 0 here, so nothing may be drawn.
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawAlignMarker(dc, *g); }).count, 0);
    g->alignMarker.bSet = 1;
    const Box b = Painted([&](platform::DeviceContext& dc) { DrawAlignMarker(dc, *g); });
    EXPECT_GT(b.count, 20);
    // The cross around (60, 40) reaches 5 or 6 pixels to either side and no more than 6 up or
    // down.
    EXPECT_GE(b.left, 54);
    EXPECT_LE(b.left, 55);
    EXPECT_GE(b.right, 65);
    EXPECT_LE(b.right, 66);
    EXPECT_GE(b.top, 34);
    EXPECT_LE(b.bottom, 46);
}

TEST(AlignOverlay, SearchRectOverTheCurrentPicture) {
    auto g = std::make_unique<CGlobalState>();
    CPicture0 pics[2];
    pics[1].nWidth = 100;
    pics[1].nHeight = 80;
    pics[1].nX0 = 20;
    pics[1].nY0 = 30;
    // Per the trace below, 10 and 50 become columns from the origin, and 5 and 45 become rows
    // counted up from the picture's bottom row.
    g->alignWork.rectA = AlignRect{10, 50, 5, 45};
    g->alignMarker.bSet = 1;
    // No pictures are listed yet (nPictures is 0), so nothing is drawn even with the flag set.
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawSearchRect(dc, *g); }).count, 0);
    g->pPictures = pics;
    g->nPictures = 2;
    g->nCurPicture = 1;
    // Columns 20 + 10 .. 20 + 50; rows 30 + 79 - 45 = 64 .. 30 + 79 - 5 = 104.
    const Box b = Painted([&](platform::DeviceContext& dc) { DrawSearchRect(dc, *g); });
    // One pixel of slack allows for how the pen covers the rectangle's edges.
    EXPECT_NEAR(b.left, 30, 1);
    EXPECT_NEAR(b.right, 70, 1);
    EXPECT_NEAR(b.top, 64, 1);
    EXPECT_NEAR(b.bottom, 104, 1);
    g->alignMarker.bSet = 0;
    EXPECT_EQ(Painted([&](platform::DeviceContext& dc) { DrawSearchRect(dc, *g); }).count, 0);
}

}  // namespace
