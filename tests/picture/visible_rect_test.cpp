/*
 * Tests ComputeVisibleRect and the work-rectangle helpers. ComputeVisibleRect sets the half-open
 * bounds nVisX1..nVisX2 and nVisY1..nVisY2 of the picture pixels that show in a view, given the
 * offset nX0/nY0 and the zoom. GetWorkRect and GetRoiOrWhole choose the region of interest, the
 * visible part or the whole picture, and limit it to the pixels that exist. UpdateDisplayCopy must
 * run after fZoom changes, because below zoom 1 the bounds are measured on the reduced copy, using
 * nDispWidth and nDispHeight.
 */
#include "picture/visible_rect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "picture/display_copy.h"
#include "picture/work_rect.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

struct VisCase {
    float zoom;
    int x0, y0;
};

// Reference: the bounding box of every picture pixel whose drawn block meets the view.
void ExpectedVisible(int w, int h, int m, int x0, int y0, int vw, int vh, int out[4]) {
    // Each bound starts at the opposite extreme, so the first visible pixel sets all four bounds.
    int x1 = w, x2 = 0, y1 = h, y2 = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Picture rows are stored bottom-up, so row y is drawn (h - 1 - y) blocks below the
            // top. At m = 2, h = 12 and y0 = 0, row 11 is drawn at top 0 and row 0 at top 22.
            const int left = x0 + x * m, top = y0 + (h - 1 - y) * m;
            // A block counts as visible if any part of it overlaps the view. The bounds are
            // half-open, so a block that ends exactly at 0 is outside.
            if (left + m <= 0 || left >= vw || top + m <= 0 || top >= vh) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x + 1);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y + 1);
        }
    }
    // If no pixel is visible, all four bounds are reported as zero.
    if (x2 == 0) x1 = y1 = 0;
    out[0] = x1, out[1] = y1, out[2] = x2, out[3] = y2;
}

TEST(VisibleRect, MatchesThePixelsShownAtEveryZoom) {
    constexpr int kViewW = 40, kViewH = 30;
    const VisCase cases[] = {
        {1.0f, 0, 0},   {1.0f, 5, 7},   {1.0f, -3, -2}, {1.0f, 35, 25}, {1.0f, -20, 0},
        {2.0f, 0, 0},   {2.0f, -3, -5}, {2.0f, 31, 21}, {2.0f, -1, 29}, {4.0f, -7, -9},
        {4.0f, 36, 26}, {0.5f, 0, 0},   {0.5f, -1, -1}, {0.5f, 38, 29}, {1.0f, 40, 0},
        {1.0f, 0, -12}, {2.0f, -24, 0}, {4.0f, 0, 30},
    };
    for (const VisCase& c : cases) {
        CPicture0 pic = MakePicture(8, 24, 12, [](int, int, int) { return 0; });
        pic.fZoom = c.zoom;
        UpdateDisplayCopy(pic);
        pic.nX0 = c.x0;
        pic.nY0 = c.y0;
        ComputeVisibleRect(pic, kViewW, kViewH);
        // Below zoom 1 the reference uses the reduced copy at one screen pixel per copy pixel.
        // Otherwise it uses the 24 x 12 picture drawn in blocks of zoom pixels.
        const bool reduced = c.zoom < 1.0f;
        int want[4];
        ExpectedVisible(reduced ? pic.nDispWidth : 24, reduced ? pic.nDispHeight : 12,
                        reduced ? 1 : static_cast<int>(c.zoom), c.x0, c.y0, kViewW, kViewH, want);
        EXPECT_EQ(pic.nVisX1, want[0]) << c.zoom << " at " << c.x0 << "," << c.y0;
        EXPECT_EQ(pic.nVisY1, want[1]) << c.zoom << " at " << c.x0 << "," << c.y0;
        EXPECT_EQ(pic.nVisX2, want[2]) << c.zoom << " at " << c.x0 << "," << c.y0;
        EXPECT_EQ(pic.nVisY2, want[3]) << c.zoom << " at " << c.x0 << "," << c.y0;
    }
}

TEST(VisibleRect, WholePictureKeepsItsLastRowAndColumn) {
    CPicture0 pic = MakePicture(24, 5, 3, [](int, int, int) { return 0; });
    ComputeVisibleRect(pic, 100, 100);
    EXPECT_EQ(pic.nVisX1, 0);
    EXPECT_EQ(pic.nVisY1, 0);
    EXPECT_EQ(pic.nVisX2, 5);
    EXPECT_EQ(pic.nVisY2, 3);
    // Only the top row in view: it is the picture's last row counted from the bottom.
    pic.nY0 = 99;
    ComputeVisibleRect(pic, 100, 100);
    EXPECT_EQ(pic.nVisY1, 2);
    EXPECT_EQ(pic.nVisY2, 3);
}

TEST(VisibleRect, OutsideTheViewIsEmpty) {
    CPicture0 pic = MakePicture(8, 10, 10, [](int, int, int) { return 0; });
    // Stale non-zero bounds are set first, so the test proves an off-screen picture resets them to
    // zero.
    pic.nVisX2 = pic.nVisY2 = 5;
    pic.nX0 = 500;
    ComputeVisibleRect(pic, 100, 100);
    EXPECT_EQ(pic.nVisX1, 0);
    EXPECT_EQ(pic.nVisY1, 0);
    EXPECT_EQ(pic.nVisX2, 0);
    EXPECT_EQ(pic.nVisY2, 0);
    EXPECT_EQ(GetWorkRect(pic, false).width, 0);  // no column is worked on
}

struct RectCase {
    float zoom;
    bool useRoi;
    int x1, y1, x2, y2;  // expected
};

TEST(WorkRect, HalfOpenAndScaledBelowZoomOne) {
    // The picture is 1013 x 200, so at zoom 0.1 the reduced copy is 100 x 20.
    CPicture0 pic = MakePicture(8, 1013, 200, [](int, int, int) { return 0; });
    pic.nRoiX1 = 15;
    pic.nRoiY1 = 29;
    pic.nRoiX2 = 1013;
    pic.nRoiY2 = 200;
    pic.nVisX1 = 3;
    pic.nVisY1 = 4;
    pic.nVisX2 = 50;
    pic.nVisY2 = 60;
    const RectCase cases[] = {
        {1.0f, true, 15, 29, 1013, 200},
        {1.0f, false, 3, 4, 50, 60},
        {2.0f, true, 15, 29, 1013, 200},
        // 1:10 copy is 100 x 20: the scaled ROI (1, 2, 101, 20) is held to the copy.
        {0.1f, true, 1, 2, 100, 20},
        {0.1f, false, 3, 4, 50, 20},
    };
    for (const RectCase& c : cases) {
        pic.fZoom = c.zoom;
        UpdateDisplayCopy(pic);
        const PictureRect r = GetWorkRect(pic, c.useRoi);
        EXPECT_EQ(r.x1, c.x1) << c.zoom << " " << c.useRoi;
        EXPECT_EQ(r.y1, c.y1) << c.zoom << " " << c.useRoi;
        EXPECT_EQ(r.x2, c.x2) << c.zoom << " " << c.useRoi;
        EXPECT_EQ(r.y2, c.y2) << c.zoom << " " << c.useRoi;
        // The width and height always equal the half-open differences x2 - x1 and y2 - y1.
        EXPECT_EQ(r.width, c.x2 - c.x1);
        EXPECT_EQ(r.height, c.y2 - c.y1);
    }
}

TEST(WorkRect, RoiOrWhole) {
    CPicture0 pic = MakePicture(24, 7, 5, [](int, int, int) { return 0; });
    pic.nRoiX1 = 2;
    pic.nRoiY1 = 1;
    pic.nRoiX2 = 6;
    pic.nRoiY2 = 4;
    PictureRect r = GetRoiOrWhole(pic, true);
    EXPECT_EQ(r.x1, 2);
    EXPECT_EQ(r.x2, 6);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 3);
    r = GetRoiOrWhole(pic, false);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.height, 5);
    // A stale rectangle from before a crop is held to the picture.
    pic.nRoiX2 = 70;
    pic.nRoiY1 = 9;
    r = GetRoiOrWhole(pic, true);
    EXPECT_EQ(r.x2, 7);
    EXPECT_EQ(r.y1, 5);
    EXPECT_EQ(r.height, 0);
}

}  // namespace
