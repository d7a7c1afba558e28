// The overlay arithmetic: the blend and difference of a byte, the overlap of two pictures in the
// view (checked pixel by pixel against a direct reading of the rule), and the attach copies.
#include "picture/overlay_pair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "picture/display_copy.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

// A repeatable byte for each pixel, channel and seed; seeds 1 and 2 give picture 0 and picture 1
// different contents.
std::uint8_t Pattern(int x, int y, int k, int seed) {
    return static_cast<std::uint8_t>((x * 37 + y * 11 + k * 71 + seed * 29) & 0xFF);
}

// Blend weights the own byte by percent / 100 and the other by the rest: 200 and 100 at 50 give
// 150, at 100 only the own byte, at 0 only the other.
TEST(OverlayBytes, BlendAndDifferenceFollowTheirRules) {
    EXPECT_EQ(BlendByte(200, 100, 50.0f), 150);
    EXPECT_EQ(BlendByte(200, 100, 100.0f), 200);
    EXPECT_EQ(BlendByte(200, 100, 0.0f), 100);
    // The percent is limited to 0..100, so no result leaves 0..255.
    EXPECT_EQ(BlendByte(255, 0, 400.0f), 255);
    EXPECT_EQ(BlendByte(0, 255, -300.0f), 255);
    // A NaN percent gives the other byte, as 0 percent does.
    EXPECT_EQ(BlendByte(200, 100, NAN), 100);
    EXPECT_EQ(BlendByte(255, 255, 33.3f), 255);
    // The float steps: 201 * 0.3 + 99 * 0.7 in 32-bit float.
    const float alpha = 30.0f / 100.0f;
    const float v = 201.0f * alpha + 99.0f * (1.0f - alpha);
    // The result is the float truncated, not rounded, so the expected value is recomputed in the
    // same float steps.
    EXPECT_EQ(BlendByte(201, 99, 30.0f), static_cast<int>(v));

    // Equal bytes give 128; a difference of 10 moves the result 15 levels from 128, down when the
    // own byte is brighter (100 against 90 gives 113) and up when it is darker, and larger
    // differences clamp at 0 or 255.
    EXPECT_EQ(DifferenceByte(77, 77), 128);
    EXPECT_EQ(DifferenceByte(100, 90), 113);
    EXPECT_EQ(DifferenceByte(90, 100), 143);
    EXPECT_EQ(DifferenceByte(0, 255), 255);
    // A much brighter picture 0 goes dark; it never folds back towards grey.
    EXPECT_EQ(DifferenceByte(170, 0), 0);
    EXPECT_EQ(DifferenceByte(255, 0), 0);
}

// Picture 0's pixel after the combination, read straight from the rule: its first view pixel in
// the overlap of the two regions and in the window takes the combination with picture 1's pixel
// under it.
std::uint8_t Expected(const PlacedPixels& a, const PlacedPixels& b, const ViewRect& window, int x,
                      int t, int k, OverlayOp op, float percent) {
    const int bytes = a.bitCount / 8;
    // Rows are stored bottom-up: row t from the top lies at height - 1 - t.
    const std::uint8_t own = a.bits[(a.height - 1 - t) * a.stride + x * bytes + k];
    // View position of the pixel's corner: the origin plus the index times the scale m.
    const std::int64_t vx = a.x0 + std::int64_t{x} * a.m, vy = a.y0 + std::int64_t{t} * a.m;
    const std::int64_t right = std::min(a.x0 + a.width * a.m, b.x0 + b.width * b.m);
    const std::int64_t bottom = std::min(a.y0 + a.height * a.m, b.y0 + b.height * b.m);
    const std::int64_t left = std::max(a.x0, b.x0), top = std::max(a.y0, b.y0);
    // Each shared extent must span more than one view unit: picture 0 at x 3 with width 10 ends at
    // 13, so picture 1 at 12 shares one column and gives no overlap, while at 11 it shares two.
    const bool overlap = right - 1 > left && bottom - 1 > top;
    if (!overlap || vx < left || vx >= right || vy < top || vy >= bottom) return own;
    // A pixel counts as in the window when any part of its m-wide square is, the same test the
    // checker uses for shown pixels.
    if ((vx + a.m <= window.left || vx >= window.right || vy + a.m <= window.top ||
         vy >= window.bottom))
        return own;
    // Picture 1's pixel under vx is the floor of the offset over m: with m = 2 an offset of 5
    // falls in column 2.
    const auto bx = static_cast<int>(std::floor(double(vx - b.x0) / b.m));
    const auto bt = static_cast<int>(std::floor(double(vy - b.y0) / b.m));
    const std::uint8_t other = b.bits[(b.height - 1 - bt) * b.stride + bx * bytes + k];
    switch (op) {
        case OverlayOp::Blend:
            return BlendByte(own, other, percent);
        case OverlayOp::Difference:
            return DifferenceByte(own, other);
        // Copy takes picture 1's byte outright.
        case OverlayOp::Copy:
            return other;
    }
    return own;
}

struct CombineCase {
    const char* name;
    // Depth in bits, picture 0's width and height, picture 1's width and height, picture 1's view
    // origin, and the scale m both pictures take.
    int bits, w0, h0, w1, h1, x1, y1, m;
    ViewRect window;
    OverlayOp op;
};

class CombineOverlapTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineOverlapTest, EveryPixelFollowsTheRuleAndNothingOutsideIsTouched) {
    const CombineCase& c = GetParam();
    CPicture0 p0 =
        MakePicture(c.bits, c.w0, c.h0, [](int x, int y, int k) { return Pattern(x, y, k, 1); });
    CPicture0 p1 =
        MakePicture(c.bits, c.w1, c.h1, [](int x, int y, int k) { return Pattern(x, y, k, 2); });
    // Picture 0 sits at view (3, 2) in every case; only picture 1's origin varies.
    p0.nX0 = 3;
    p0.nY0 = 2;
    p1.nX0 = c.x1;
    p1.nY0 = c.y1;
    PlacedPixels a = PlacedFull(p0), b = PlacedFull(p1);
    // Both placements take the case's scale, replacing the one PlacedFull set.
    a.m = b.m = c.m;
    // The output lies in a buffer of its own size exactly, so ASan sees any write past it.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(a.stride * a.height), 0xEE);
    // The 0xEE fill marks bytes the call never wrote, so pixels outside the window must still hold
    // it; 40 percent is the blend weight Expected uses too.
    ASSERT_TRUE(CombineOverlap(a, b, out.data(), c.window, c.op, 40.0f, true));
    const int bytes = c.bits / 8;
    for (int t = 0; t < c.h0; ++t) {
        for (int x = 0; x < c.w0; ++x) {
            const std::int64_t vx = a.x0 + std::int64_t{x} * a.m, vy = a.y0 + std::int64_t{t} * a.m;
            const bool shown = vx + a.m > c.window.left && vx < c.window.right &&
                               vy + a.m > c.window.top && vy < c.window.bottom;
            for (int k = 0; k < bytes; ++k) {
                // Output rows are bottom-up like the pictures, so view row t is stored at h0 - 1 -
                // t.
                const std::uint8_t got = out[(c.h0 - 1 - t) * a.stride + x * bytes + k];
                if (!shown) {
                    ASSERT_EQ(got, 0xEE) << x << "," << t;
                    continue;
                }
                ASSERT_EQ(got, Expected(a, b, c.window, x, t, k, c.op, 40.0f))
                    << c.name << " x " << x << " t " << t << " k " << k;
            }
        }
    }
}

// A window larger than every case's pictures, so only the overlap limits the combination.
constexpr ViewRect kAll{-1000, -1000, 1000, 1000};

// zoom2_odd_offset gives picture 1 a y origin of -3, not a multiple of the scale 2, so the pixel
// squares of the two pictures straddle one another.
INSTANTIATE_TEST_SUITE_P(
    Cases, CombineOverlapTest,
    ::testing::Values(
        CombineCase{"inside", 24, 30, 20, 9, 7, 10, 6, 1, kAll, OverlayOp::Blend},
        CombineCase{"above_left", 24, 30, 20, 15, 12, -8, -5, 1, kAll, OverlayOp::Difference},
        CombineCase{"below_right", 8, 30, 20, 40, 40, 25, 15, 1, kAll, OverlayOp::Blend},
        CombineCase{"covers_all", 8, 13, 9, 40, 40, -10, -10, 1, kAll, OverlayOp::Copy},
        CombineCase{"apart", 24, 10, 10, 10, 10, 50, 50, 1, kAll, OverlayOp::Blend},
        CombineCase{"one_column", 24, 10, 10, 10, 10, 12, 2, 1, kAll, OverlayOp::Blend},
        CombineCase{"two_columns", 24, 10, 10, 10, 10, 11, 2, 1, kAll, OverlayOp::Blend},
        CombineCase{"window", 24, 30, 20, 30, 20, 8, 6, 1, ViewRect{10, 9, 25, 17},
                    OverlayOp::Difference},
        CombineCase{"zoom2", 24, 17, 11, 9, 13, 8, 5, 2, kAll, OverlayOp::Blend},
        CombineCase{"zoom2_odd_offset", 8, 17, 11, 9, 13, 6, -3, 2, ViewRect{0, 0, 20, 15},
                    OverlayOp::Copy},
        CombineCase{"zoom4", 24, 9, 7, 5, 5, 10, 7, 4, kAll, OverlayOp::Difference}),
    [](const auto& info) { return std::string(info.param.name); });

// A 24-bit picture paired with an 8-bit one is refused, and so is a placement whose size is one
// byte short of its rows.
TEST(CombineOverlap, RefusesBuffersOfDifferentDepthsOrShortRows) {
    CPicture0 p0 = MakePicture(24, 8, 8, [](int, int, int) { return 1; });
    CPicture0 p1 = MakePicture(8, 8, 8, [](int, int, int) { return 2; });
    std::vector<std::uint8_t> out(p0.pBits.size());
    EXPECT_FALSE(CombineOverlap(PlacedFull(p0), PlacedFull(p1), out.data(), kAll, OverlayOp::Blend,
                                50, true));
    PlacedPixels shortRows = PlacedFull(p0);
    shortRows.size -= 1;
    EXPECT_FALSE(
        CombineOverlap(shortRows, PlacedFull(p0), out.data(), kAll, OverlayOp::Blend, 50, true));
}

// The difference of a picture with itself is 128, checked at the first byte and at the last: row
// 9, pixel 11, channel 2.
TEST(CombineOverlap, EqualPicturesGiveMidGreyAndPartnersAtFiftyPercentTheirMean) {
    CPicture0 p0 = MakePicture(24, 12, 10, [](int, int, int) { return 200; });
    CPicture0 p1 = MakePicture(24, 12, 10, [](int, int, int) { return 100; });
    std::vector<std::uint8_t> out(p0.pBits.size());
    ASSERT_TRUE(CombineOverlap(PlacedFull(p0), PlacedFull(p0), out.data(), kAll,
                               OverlayOp::Difference, 0, true));
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(out[3 * 11 + 2 + p0.Stride(24) * 9], 128);
    ASSERT_TRUE(CombineOverlap(PlacedFull(p0), PlacedFull(p1), out.data(), kAll, OverlayOp::Blend,
                               50.0f, true));
    // out[5] is pixel 1's third channel: 200 and 100 at 50 percent give 150.
    EXPECT_EQ(out[5], 150);
}

// Picture 1, 6 by 4 at view (5, 3), covers picture 0's columns 5 to 10 and rows 3 to 6 from the
// top.
TEST(AttachCopy, PictureInsideReplacesThatPartAndPictureOutsideChangesNothing) {
    CPicture0 p0 = MakePicture(24, 20, 16, [](int x, int y, int k) { return Pattern(x, y, k, 1); });
    CPicture0 p1 = MakePicture(24, 6, 4, [](int x, int y, int k) { return Pattern(x, y, k, 2); });
    p1.nX0 = 5;
    p1.nY0 = 3;
    ASSERT_TRUE(AttachCopiesAnything(p0, p1));
    ASSERT_TRUE(CopyOverlapToPicture0(p0, p1));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 20; ++x) {
            // View row 3 is the top row of picture 1 and picture 0's row 16 - 1 - 3.
            const int t = 16 - 1 - y;
            const bool inside = x >= 5 && x < 11 && t >= 3 && t < 7;
            // Inside, view row t lies t - 3 rows below picture 1's top, which is stored at its
            // bottom-up row 4 - 1 - (t - 3).
            const std::uint8_t want =
                inside ? At(p1, x - 5, 4 - 1 - (t - 3), 1) : Pattern(x, y, 1, 1);
            ASSERT_EQ(At(p0, x, y, 1), want) << x << "," << y;
        }
    }
    // Placed at x 40, past picture 0's ten columns, picture 1 overlaps nothing: both calls return
    // false and no byte changes.
    CPicture0 q0 = MakePicture(8, 10, 10, [](int x, int y, int) { return Pattern(x, y, 0, 3); });
    CPicture0 q1 = MakePicture(8, 10, 10, [](int, int, int) { return 9; });
    q1.nX0 = 40;
    const std::vector<std::uint8_t> before(q0.pBits.data(), q0.pBits.data() + q0.pBits.size());
    EXPECT_FALSE(AttachCopiesAnything(q0, q1));
    EXPECT_FALSE(CopyOverlapToPicture0(q0, q1));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), q0.pBits.data()));
}

// A partner on channel 2, or one with a zoom of 0.5 set only on picture 1, is refused, and picture
// 0 keeps its bytes.
TEST(AttachCopy, RefusesPairsThatCannotBeOverlaid) {
    CPicture0 p0 = MakePicture(24, 10, 10, [](int, int, int) { return 1; });
    CPicture0 p1 = MakePicture(24, 10, 10, [](int, int, int) { return 2; });
    p1.nChannel = 2;
    EXPECT_FALSE(CopyOverlapToPicture0(p0, p1));
    p1.nChannel = 0;
    p1.fZoom = 0.5f;
    EXPECT_FALSE(CopyOverlapToPicture0(p0, p1));
    EXPECT_EQ(At(p0, 4, 4, 0), 1);
}

TEST(AttachCopy, ZoomedPairsCopyThroughTheShownSize) {
    for (const float zoom : {0.5f, 2.0f, 4.0f}) {
        CPicture0 p0 =
            MakePicture(24, 40, 32, [](int x, int y, int k) { return Pattern(x, y, k, 1); });
        CPicture0 p1 =
            MakePicture(24, 8, 8, [](int x, int y, int k) { return Pattern(x, y, k, 2); });
        p0.fZoom = p1.fZoom = zoom;
        // Reduced copies exist only below 1; the enlarged scales work without them.
        UpdateDisplayCopy(p0);
        UpdateDisplayCopy(p1);
        // Picture 1 shown from picture 0's pixel (4, 8 from the top).
        p1.nX0 = static_cast<std::int32_t>(4 * zoom);
        p1.nY0 = static_cast<std::int32_t>(8 * zoom);
        ASSERT_TRUE(CopyOverlapToPicture0Zoomed(p0, p1)) << zoom;
        // Picture 1's top-left pixel (0, 7 from the bottom) lands on picture 0's (4, 32 - 1 - 8).
        EXPECT_EQ(At(p0, 4, 23, 0), At(p1, 0, 7, 0)) << zoom;
        // Three columns and three rows further in: picture 0's row 20 is 11 from the top, three
        // below row 8, so it takes picture 1's row 8 - 1 - 3 = 4 from the bottom.
        EXPECT_EQ(At(p0, 7, 20, 2), At(p1, 3, 4, 2)) << zoom;
        // Column 3, just left of picture 1, keeps its pattern.
        EXPECT_EQ(At(p0, 3, 23, 0), Pattern(3, 23, 0, 1)) << zoom;
    }
}

TEST(AttachCopy, ZoomedPairReachingPastBothPicturesCopiesOnlyInside) {
    CPicture0 p0 = MakePicture(8, 20, 20, [](int x, int y, int) { return Pattern(x, y, 0, 1); });
    CPicture0 p1 = MakePicture(8, 30, 6, [](int x, int y, int) { return Pattern(x, y, 0, 2); });
    p0.fZoom = p1.fZoom = 2.0f;
    p1.nX0 = -11;
    p1.nY0 = 33;
    ASSERT_TRUE(CopyOverlapToPicture0Zoomed(p0, p1));
    // Column trunc(11 / 2 + 0.5) = 6 and row trunc(5 / 2 + 0.5) = 3 of picture 1 land on
    // picture 0's (0, 0); rows past picture 1's top are left alone.
    EXPECT_EQ(At(p0, 0, 0, 0), At(p1, 6, 3, 0));
    // Column 13 is view 26, 37 units past picture 1's left edge at -11, and trunc(37 / 2 + 0.5) =
    // 19.
    EXPECT_EQ(At(p0, 13, 2, 0), At(p1, 19, 5, 0));
    EXPECT_EQ(At(p0, 0, 3, 0), Pattern(0, 3, 0, 1));
    EXPECT_EQ(At(p0, 0, 4, 0), Pattern(0, 4, 0, 1));
}

// Picture 1 shifted 3 columns right overlaps columns 3 to 5 on every row: column 2 keeps 200, and
// the overlap takes the 50 percent blend, 150.
TEST(BlendIntoPicture0, WritesTheBlendIntoThePixels) {
    CPicture0 p0 = MakePicture(8, 6, 6, [](int, int, int) { return 200; });
    CPicture0 p1 = MakePicture(8, 6, 6, [](int, int, int) { return 100; });
    p1.nX0 = 3;
    ASSERT_TRUE(BlendOverlapIntoPicture0(p0, p1, 50.0f));
    EXPECT_EQ(At(p0, 2, 3, 0), 200);
    EXPECT_EQ(At(p0, 3, 3, 0), 150);
    EXPECT_EQ(At(p0, 5, 0, 0), 150);
}

TEST(FullDisplayCopy, IsThePictureAtScaleOneWithGreyForEightBits) {
    CPicture0 p =
        MakePicture(8, 5, 3, [](int x, int, int) { return static_cast<std::uint8_t>(x); });
    p.pbi->bmiColors[2] = platform::RgbQuad{1, 2, 3, 0};
    // An 8-bit copy at scale one gets a grey palette, so entry 2 reads 2 although the picture's
    // entry 2 was changed; the pixel bytes are kept as they are.
    ASSERT_TRUE(BuildFullDisplayCopy(p));
    ASSERT_TRUE(HasFullSizeCopy(p));
    EXPECT_EQ(p.pDispInfo[0].bmiColors[2].rgbRed, 2);
    // Rows of 5 one-byte pixels pad to 8 bytes, so the image takes 8 times 3 bytes.
    EXPECT_EQ(p.pDispInfo[0].bmiHeader.biSizeImage, 8u * 3u);
    EXPECT_EQ(p.pDispBits[4], 4);
    CPicture0 q = MakePicture(24, 5, 3, [](int, int, int) { return 7; });
    // Below zoom 1 the twin is built, but it is not a full-size copy.
    q.fZoom = 0.5f;
    EXPECT_TRUE(BuildFullDisplayCopyTwin(q));
    EXPECT_FALSE(HasFullSizeCopy(q));
}

}  // namespace
