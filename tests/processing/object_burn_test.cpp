#include "processing/object_burn.h"

#include <gtest/gtest.h>

#include "processing/object_list.h"
#include "support/object_maker.h"

namespace {

using testing_support::Bgr;

CPicture0 Grey24(int width, int height) {
    CPicture0 pic = testing_support::MakePicture(24, width, height);
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) pic.pBits[i] = 50;
    return pic;
}

// The colour at picture (x, y), rows from the bottom.
platform::ColorRef PixelAt(const CPicture0& pic, int x, int y) {
    const std::uint8_t* px = &pic.pBits[y * platform::DibStride(24, pic.nWidth) + 3 * x];
    return platform::Rgb(px[2], px[1], px[0]);
}

constexpr platform::ColorRef kGrey = platform::Rgb(50, 50, 50);

TEST(BurnCircles, LandsAtItsRowFromTheBottom) {
    CPicture0 pic = Grey24(20, 12);
    const platform::ColorRef c1 = platform::Rgb(200, 10, 10);
    const platform::ColorRef c2 = platform::Rgb(10, 200, 10);
    BurnCircles(pic, 5, 2, 2, c1, c2);
    EXPECT_EQ(PixelAt(pic, 5, 2), c2);  // the small disc (radius 1) at the centre
    EXPECT_EQ(PixelAt(pic, 5, 3), c2);
    EXPECT_EQ(PixelAt(pic, 5, 4), c1);  // the large one around it
    EXPECT_EQ(PixelAt(pic, 7, 2), c1);
    EXPECT_EQ(PixelAt(pic, 7, 3), kGrey);
    EXPECT_EQ(PixelAt(pic, 5, 0), c1);
    EXPECT_EQ(PixelAt(pic, 5, 9), kGrey);  // the mirrored row is untouched
    EXPECT_EQ(PixelAt(pic, 5, 11 - 2), kGrey);
}

TEST(BurnCircles, BlackColourCopiesTheBlackGround) {
    CPicture0 pic = Grey24(6, 4);
    BurnCircles(pic, 1, 1, 1, 0, platform::Rgb(9, 9, 9));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(pic, x, y), 0u) << x << "," << y;
    }
    CPicture0 pic8 = testing_support::MakePicture(8, 4, 4);
    BurnCircles(pic8, 1, 1, 1, 0, 0);  // not a 24-bit picture: nothing
    for (std::size_t i = 0; i < pic8.pBits.size(); ++i) EXPECT_EQ(pic8.pBits[i], 0);
}

TEST(BurnObjectMarks, MarksObjectsWhereTheyAre) {
    CPicture0 pic = Grey24(100, 60);
    ASSERT_TRUE(EnsureObjectBlock(pic));
    ASSERT_TRUE(AppendObject(pic, testing_support::ObjectBox(20, 8, 22, 10)));  // centre (21, 9)
    const platform::ColorRef c1 = platform::Rgb(1, 2, 3);
    const platform::ColorRef c2 = platform::Rgb(40, 50, 60);
    const platform::ColorRef c3 = platform::Rgb(70, 80, 90);
    ASSERT_TRUE(BurnObjectMarks(pic, c1, c2, c3));
    EXPECT_EQ(PixelAt(pic, 21, 9), c3);           // inner disc
    EXPECT_EQ(PixelAt(pic, 21, 15), c3);          // radius 6: its edge
    EXPECT_EQ(PixelAt(pic, 21, 20), c2);          // outer disc, radius 20
    EXPECT_EQ(PixelAt(pic, 21, 29), c3);          // its outline
    EXPECT_EQ(PixelAt(pic, 50, 30), c1);          // the big disc about the centre
    EXPECT_EQ(PixelAt(pic, 21, 60 - 1 - 9), c1);  // no mark at the mirrored row
    EXPECT_EQ(PixelAt(pic, 0, 0), kGrey);         // outside every disc: black, not copied

    CPicture0 dark = Grey24(40, 40);
    ASSERT_TRUE(BurnObjectMarks(dark, platform::Rgb(0, 9, 9), platform::Rgb(9, 9, 9), 0));
    EXPECT_EQ(PixelAt(dark, 20, 20), kGrey);  // a colour with a zero byte is never copied
}

}  // namespace
