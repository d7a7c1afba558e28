// Cutting a fragment: the processing rectangle with top-down rows, and refusals.
#include "picture/fragment.h"

#include <gtest/gtest.h>

#include <array>

#include "picture/lens_geometry.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

TEST(CutFragment, CopiesTheRectangleTopDownAndRecordsItsSize) {
    CPicture0 pic = MakePicture(24, 10, 8, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(x * 16 + y * 3 + k);
    });
    // The far edges are exclusive: x 2 to 7 and y 1 to 4 give a 5 by 3 fragment.
    pic.nRoiX1 = 2;
    pic.nRoiY1 = 1;
    pic.nRoiX2 = 7;
    pic.nRoiY2 = 4;
    PictureFragment frag;
    ASSERT_TRUE(CutFragment(pic, frag));
    EXPECT_EQ(frag.width, 5);
    EXPECT_EQ(frag.height, 3);
    EXPECT_EQ(frag.bitCount, 24);
    EXPECT_EQ(pic.nFragWidth, 5);
    EXPECT_EQ(pic.nFragHeight, 3);
    // Top row first: picture row 3.
    EXPECT_EQ(frag.bits[0], At(pic, 2, 3, 0));
    // Fragment rows are 15 bytes, 5 pixels of 3, unpadded: byte 2*15 + 3*4 + 2 is the third
    // top-down row, which is picture row 1, at fragment pixel 4, which is picture column 6,
    // channel 2.
    EXPECT_EQ(frag.bits[2 * 15 + 3 * 4 + 2], At(pic, 6, 1, 2));
    // The hit test now sees the fragment at its position.
    pic.nFragX = 10;
    pic.nFragY = 20;
    EXPECT_EQ(HitTestFragment(pic, 12, 21), 1);
    // The fragment now covers x 10 to 14, so x 15 is just past its right edge.
    EXPECT_EQ(HitTestFragment(pic, 15, 21), 0);
}

TEST(CutFragment, RefusesRectanglesOutsideThePicture) {
    CPicture0 pic = MakePicture(8, 10, 8, [](int, int, int) { return 1; });
    PictureFragment frag;
    // Refused in turn: a zero width, a negative left edge, a right edge past the 10-pixel width,
    // and edges in reverse order.
    for (const auto& r : {std::array{0, 0, 0, 5}, std::array{-1, 0, 5, 5}, std::array{0, 0, 11, 5},
                          std::array{3, 2, 2, 5}}) {
        pic.nRoiX1 = r[0];
        pic.nRoiY1 = r[1];
        pic.nRoiX2 = r[2];
        pic.nRoiY2 = r[3];
        EXPECT_FALSE(CutFragment(pic, frag));
    }
    // A refused cut leaves both the fragment's width and the picture's recorded fragment width at
    // 0.
    EXPECT_EQ(frag.width, 0);
    EXPECT_EQ(pic.nFragWidth, 0);
}

}  // namespace
