/*
 * Tests ScreenToImage and ScreenToImageTopDown. Both map a screen point to an image pixel from the
 * picture's zoom and its origin (nX0, nY0). ScreenToImage counts rows up from the bottom, so
 * screen row nY0 maps to image row nHeight - 1. It also clamps to the picture.
 * ScreenToImageTopDown neither flips nor clamps.
 */
#include "picture/screen_to_image.h"

#include <gtest/gtest.h>

namespace {

// One screen point (sx, sy) and the image pixel (x, y) expected for it.
struct MapCase {
    int sx, sy;
    int x, y;
};

// Only zoom, origin and size are set; every other field keeps CPicture0's defaults.
CPicture0 Zoomed(float zoom, int x0, int y0, int width, int height) {
    CPicture0 pic;
    pic.fZoom = zoom;
    pic.nX0 = x0;
    pic.nY0 = y0;
    pic.nWidth = width;
    pic.nHeight = height;
    return pic;
}

// At zoom 2 the offset from the origin is halved, so fractions are only .0 or .5, and .5 stays
// down. Worked case: (0, 0) gives x = -50, clamped to 0. It gives y = 29 - (-25) = 54, clamped to
// 29.
TEST(ScreenToImage, HalfPixelRuleAtZoom2) {
    const CPicture0 pic = Zoomed(2.0f, 100, 50, 40, 30);
    // clang-format off
    const MapCase cases[] = {
        {100, 50, 0, 29},
        {101, 50, 0, 29},     // 0.5 is not rounded up
        {102, 50, 1, 29},
        {103, 50, 1, 29},
        {104, 50, 2, 29},
        {100, 51, 0, 29},
        {100, 52, 0, 28},
        {100, 53, 0, 28},
        {100, 54, 0, 27},
        {0, 0, 0, 29},        // left of and above the picture
        {1000, 1000, 39, 0},  // right of and below it
        {99, 50, 0, 29},      // -0.5 truncates toward zero
    };
    // clang-format on
    for (const MapCase& c : cases) {
        // Starting at -1 makes a call that leaves an output unwritten fail rather than pass by
        // chance.
        int x = -1, y = -1;
        ScreenToImage(pic, c.sx, c.sy, x, y);
        EXPECT_EQ(x, c.x) << c.sx << "," << c.sy;
        EXPECT_EQ(y, c.y) << c.sx << "," << c.sy;
    }
}

// At zoom 4, offsets 2 and 3 give 0.5 and 0.75. Only the fraction above one half rounds up.
TEST(ScreenToImage, RoundsUpAboveOneHalfAtOtherZooms) {
    const CPicture0 quarter = Zoomed(0.25f, 0, 0, 100, 100);
    int x = 0, y = 0;
    ScreenToImage(quarter, 3, 0, x, y);  // 3 / 0.25 = 12
    EXPECT_EQ(x, 12);
    const CPicture0 four = Zoomed(4.0f, 0, 0, 100, 100);
    ScreenToImage(four, 2, 0, x, y);  // 0.5
    EXPECT_EQ(x, 0);
    ScreenToImage(four, 3, 0, x, y);  // 0.75
    EXPECT_EQ(x, 1);
    // A picture without a zoom yet maps 1:1 instead of dividing by zero.
    const CPicture0 none = Zoomed(0.0f, 0, 0, 100, 100);
    // With zoom 0, y is still flipped: offset 0 gives row 99, the last of 100.
    ScreenToImage(none, 7, 0, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 99);
}

// Worked case: (1000, 1000) gives (900 / 2, 950 / 2) = (450, 475), well past the 40 x 30 picture.
// Fractions truncate: (103, 53) gives 1.5, which becomes 1.
TEST(ScreenToImageTopDown, NoFlipNoLimit) {
    const CPicture0 pic = Zoomed(2.0f, 100, 50, 40, 30);
    const MapCase cases[] = {
        {101, 51, 0, 0},
        {103, 53, 1, 1},
        {0, 0, -50, -25},
        {1000, 1000, 450, 475},
    };
    for (const MapCase& c : cases) {
        int x = 0, y = 0;
        ScreenToImageTopDown(pic, c.sx, c.sy, x, y);
        EXPECT_EQ(x, c.x) << c.sx << "," << c.sy;
        EXPECT_EQ(y, c.y) << c.sx << "," << c.sy;
    }
}

}  // namespace
