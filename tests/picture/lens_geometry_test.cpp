// The magnifier's arithmetic: zoom-area points back to picture pixels and the fragment hit test.
#include "picture/lens_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomArea, PointsMapBackToPicturePixelsWithinThePicture) {
    CPicture0 pic;
    pic.nWidth = 50;
    pic.nHeight = 40;
    struct Case {
        int f, sx, sy, x, y;
    };
    // Worked case: factor 2, origin (100, 200), point (102, 203) gives column (102 - 100) / 2 = 1
    // and row 39 - 3 / 2 = 38, rows counted from the bottom; points before or past the picture
    // clamp to column 0 or 49 and row 39 or 0.
    const Case cases[] = {
        {2, 100, 200, 0, 39}, {2, 101, 200, 0, 39},   {2, 102, 203, 1, 38},
        {2, 50, 150, 0, 39},  {2, 1000, 1000, 49, 0}, {1, 110, 210, 10, 29},
    };
    for (const Case& c : cases) {
        std::int32_t x = -1, y = -1;
        ZoomAreaToImage(pic, c.f, 100, 200, c.sx, c.sy, x, y);
        EXPECT_EQ(x, c.x) << c.sx;
        EXPECT_EQ(y, c.y) << c.sy;
    }
    std::int32_t x = -7, y = -7;
    // A factor of 0 writes neither output, so the sentinels stay.
    ZoomAreaToImage(pic, 0, 100, 200, 150, 250, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST(FragmentHit, StrictlyInsideTheFragment) {
    CPicture0 pic;
    pic.fZoom = 2.0f;
    pic.nFragX = 10;
    pic.nFragY = 20;
    pic.nFragWidth = 5;
    pic.nFragHeight = 5;
    // At zoom 2 the fragment spans view 10 to 20 and 20 to 30; points on that border miss.
    EXPECT_EQ(HitTestFragment(pic, 11, 21), 1);
    EXPECT_EQ(HitTestFragment(pic, 19, 29), 1);
    EXPECT_EQ(HitTestFragment(pic, 10, 21), 0);
    EXPECT_EQ(HitTestFragment(pic, 20, 21), 0);
    // An empty fragment is never hit, not even at its corner.
    pic.nFragWidth = pic.nFragHeight = 0;
    EXPECT_EQ(HitTestFragment(pic, 10, 20), 0);
}

}  // namespace
