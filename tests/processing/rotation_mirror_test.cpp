// Rotation by any angle (plain and smooth) and the mirrors: the neighbour patterns of the
// mapping, the centre, content pulled from outside the rectangle, the margin rule, the channel
// rules, turns by nothing, and every pixel against the plain versions on random pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/simd_dispatch.h"
#include "processing/filter_compare.h"
#include "processing/filter_reference.h"
#include "processing/mirror.h"
#include "processing/rotate_image.h"
#include "processing/rotate_smooth.h"
#include "processing/rotation_mapping.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;

// Every pixel a different level (mod 256), so a moved pixel tells where it came from.
CPicture0 Numbered(int bits, int w, int h) {
    CPicture0 pic = MakePicture(bits, w, h);
    testing_support::Fill(pic, [w](int x, int y, int c) { return (y * w + x) * 3 + c * 101; });
    return pic;
}

struct Offset {
    std::int64_t dx, dy;
    bool operator==(const Offset&) const = default;
};

void PrintTo(const Offset& o, std::ostream* os) {
    *os << '(' << o.dx << ", " << o.dy << ')';
}

Offset SourceOf(double degrees, std::int64_t dx, std::int64_t dy) {
    std::int64_t sdx = 0, sdy = 0;
    if (!RotatedOffset(RotationFor(degrees), dx, dy, sdx, sdy)) return {999, 999};
    return {sdx, sdy};
}

TEST(RotationMapping, NinetyDegreesTurnsTheContentCounterClockwise) {
    EXPECT_EQ(SourceOf(90, 4, 0), (Offset{0, -4}));  // right of the centre takes below
    EXPECT_EQ(SourceOf(90, 0, 4), (Offset{4, 0}));   // above takes right
    EXPECT_EQ(SourceOf(90, 3, 2), (Offset{2, -2}));
    EXPECT_EQ(SourceOf(90, 0, 0), (Offset{999, 999}));  // the centre has no source
}

// A tiny negative angle shows the neighbour pattern of the truncation: pixels off the centre
// lines take their neighbour one step toward a centre line, turning about the centre.
TEST(RotationMapping, ATinyTurnTakesTheNeighbourTowardACentreLine) {
    const double tiny = 1e-7;  // minus the mapping's 1.7896e-7: a = -7.9e-7 degree
    EXPECT_EQ(SourceOf(tiny, 3, 2), (Offset{2, 2}));      // dx > 0, dy > 0: left neighbour
    EXPECT_EQ(SourceOf(tiny, -3, 2), (Offset{-3, 1}));    // dx < 0, dy > 0: lower neighbour
    EXPECT_EQ(SourceOf(tiny, -3, -2), (Offset{-2, -2}));  // dx < 0, dy < 0: right neighbour
    EXPECT_EQ(SourceOf(tiny, 3, -2), (Offset{3, -1}));    // dx > 0, dy < 0: upper neighbour
    EXPECT_EQ(SourceOf(tiny, 5, 0), (Offset{5, 0}));      // the centre lines keep their values
    EXPECT_EQ(SourceOf(tiny, 0, -5), (Offset{0, -5}));
}

// Turning by nothing moves nothing, where the mapping's tiny angle would shift most pixels.
TEST(RotationMapping, WholeTurnsMoveNothing) {
    for (double degrees : {0.0, -0.0, 360.0, -720.0}) {
        EXPECT_TRUE(RotationFor(degrees).identity) << degrees;
        EXPECT_EQ(SourceOf(degrees, 3, 2), (Offset{3, 2}));
        for (int bits : {8, 24}) {
            CPicture0 pic = Numbered(bits, 21, 15);
            testing_support::SetRect(pic, 2, 3, 19, 14);
            const auto before = PixelBytes(pic);
            ASSERT_TRUE(bits == 8 ? RotateImage8(pic, degrees) : RotateImage24(pic, degrees));
            ASSERT_TRUE(bits == 8 ? RotateImageSmooth8(pic, degrees)
                                  : RotateImageSmooth24(pic, degrees));
            EXPECT_EQ(PixelBytes(pic), before) << degrees;
        }
    }
    EXPECT_FALSE(RotationFor(1e-7).identity);
}

// Angles near +-90 degrees lose no precision (c is computed without dividing by cos a).
TEST(RotationMapping, NearRightAnglesMatchTheExactTurn) {
    for (double degrees : {90.0, -90.0, 270.0, 89.9999999, 90.0000001}) {
        const double a = degrees * 3.141592653589793 / 180;
        for (std::int64_t dx = -40; dx <= 40; dx += 7)
            for (std::int64_t dy = -40; dy <= 40; dy += 9) {
                if (dx == 0 && dy == 0) continue;
                const Offset s = SourceOf(degrees, dx, dy);
                const double ex = dx * std::cos(a) + dy * std::sin(a);
                const double ey = dy * std::cos(a) - dx * std::sin(a);
                EXPECT_LE(std::fabs(static_cast<double>(s.dx) - ex), 1.001)
                    << degrees << " " << dx << "," << dy;
                EXPECT_LE(std::fabs(static_cast<double>(s.dy) - ey), 1.001)
                    << degrees << " " << dx << "," << dy;
            }
    }
}

// Runs take most offsets from the plain turn and hand the undecided ones to the full
// computation: every offset must equal the full computation's, on both vector widths.
TEST(RotationMapping, RunsEqualTheFullComputationForEveryOffset) {
    const double angles[] = {17,   45,  30,       60,         90,  180,   270,         -90,
                             1e-7, 0.5, 89.99999, 12.3456789, 135, -33.3, 359.9999999, 1e-12};
    std::vector<std::int32_t> sx(801), sy(801);
    for (bool wide : {false, true}) {
        SetWideVectors(wide);
        for (double degrees : angles) {
            const RotationMapping m = RotationFor(degrees);
            for (std::int64_t dy = -300; dy <= 300; dy += 7) {
                MapRotatedRun(m, -400, dy, 801, 5000, 5000, 10000, 10000, sx.data(), sy.data());
                for (std::int64_t dx = -400; dx <= 400; ++dx) {
                    std::int64_t ex = 0, ey = 0;
                    const bool has = RotatedOffset(m, dx, dy, ex, ey);
                    const std::size_t i = static_cast<std::size_t>(dx + 400);
                    ASSERT_EQ(sx[i], has ? 5000 + ex : -1) << degrees << " " << dx << "," << dy;
                    if (has) {
                        ASSERT_EQ(sy[i], 5000 + ey) << degrees << " " << dx << "," << dy;
                    }
                }
            }
        }
    }
    SetWideVectors(true);
}

TEST(RotationMapping, NotANumberOrInfiniteAnglesMoveNothing) {
    for (double degrees :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        CPicture0 pic = Numbered(8, 9, 9);
        const auto before = PixelBytes(pic);
        ASSERT_TRUE(RotateImage8(pic, degrees));
        ASSERT_TRUE(RotateImageSmooth8(pic, degrees));
        EXPECT_EQ(PixelBytes(pic), before);
    }
}

TEST(RotateImage, PullsContentFromOutsideTheRectangleAndKeepsPixelsWithoutSource) {
    // A small rectangle in the middle of a large picture: a corner takes content from outside.
    CPicture0 pic = Numbered(8, 41, 41);
    testing_support::SetRect(pic, 15, 15, 26, 26);  // centre (20, 20)
    const CPicture0 before = testing_support::ClonePicture(pic);
    ASSERT_TRUE(RotateImage8(pic, 45));
    const Offset s = SourceOf(45, 5, 5);  // the corner (25, 25)
    ASSERT_GT(std::llabs(s.dx) + std::llabs(s.dy), 0);
    EXPECT_EQ(At(pic, 25, 25),
              At(before, static_cast<int>(20 + s.dx), static_cast<int>(20 + s.dy)));
    EXPECT_EQ(At(pic, 20, 20), At(before, 20, 20));  // the centre
    EXPECT_EQ(At(pic, 30, 30), At(before, 30, 30));  // outside the rectangle
    // The same rectangle at the picture's corner: a pixel whose source lies outside the picture
    // keeps its value.
    CPicture0 corner = Numbered(8, 41, 41);
    testing_support::SetRect(corner, 0, 0, 11, 11);  // centre (5, 5)
    const CPicture0 cornerBefore = testing_support::ClonePicture(corner);
    ASSERT_TRUE(RotateImage8(corner, 45));
    int kept = 0, pulled = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const Offset o = SourceOf(45, x - 5, y - 5);
            const long long sx = 5 + o.dx, sy = 5 + o.dy;
            const bool inside = o.dx != 999 && sx >= 0 && sx < 41 && sy >= 0 && sy < 41;
            const int expected = inside
                                     ? At(cornerBefore, static_cast<int>(sx), static_cast<int>(sy))
                                     : At(cornerBefore, x, y);
            EXPECT_EQ(At(corner, x, y), expected) << x << "," << y;
            kept += !inside;
            pulled += inside && (sx > 10 || sy > 10);
        }
    EXPECT_GT(kept, 0);    // e.g. (0, 0): its source (-2, 5) is left of the picture
    EXPECT_GT(pulled, 0);  // e.g. (10, 10): its source (12, 5) is right of the rectangle
}

TEST(RotateImage, TwentyFourBitsMoveWholePixelsInEveryView) {
    for (int view : {0, 3, 4}) {
        CPicture0 pic = Numbered(24, 11, 11);
        pic.nChannel = view;
        const CPicture0 before = testing_support::ClonePicture(pic);
        ASSERT_TRUE(RotateImage24(pic, 90));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(At(pic, 9, 5, c), At(before, 5, 1, c)) << view;
    }
}

TEST(RotateImage, LibraryFormsFollowTheViewedChannel) {
    CPicture0 pic = Numbered(24, 12, 10);
    pic.nChannel = 1;  // red: byte 2
    CPicture0 expected = testing_support::ClonePicture(pic);
    ASSERT_TRUE(RotatePictureWhole(pic, 33));
    filter_reference::Rotate(expected, 33, true, true);
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
    EXPECT_NE(At(pic, 2, 2, 2), At(Numbered(24, 12, 10), 2, 2, 2));
    EXPECT_EQ(At(pic, 2, 2, 0), At(Numbered(24, 12, 10), 2, 2, 0));
}

TEST(RotateImage, EqualsThePlainMappingOnRandomPictures) {
    for (double degrees : {17.0, -45.0, 90.0, 180.0, 1e-7, 359.5, 123.456}) {
        std::string diff = filter_compare::Compare(
            [degrees](CPicture0& p) {
                ASSERT_TRUE(p.nBpp == 8 ? RotateImage8(p, degrees) : RotateImage24(p, degrees));
            },
            [degrees](CPicture0& p) { filter_reference::Rotate(p, degrees); });
        EXPECT_TRUE(diff.empty()) << degrees << ": " << diff;
        diff = filter_compare::Compare(
            [degrees](CPicture0& p) { ASSERT_TRUE(RotateRect(p, degrees)); },
            [degrees](CPicture0& p) { filter_reference::Rotate(p, degrees, true); },
            {.large = false});
        EXPECT_TRUE(diff.empty()) << "rect " << degrees << ": " << diff;
        diff = filter_compare::Compare(
            [degrees](CPicture0& p) { ASSERT_TRUE(RotatePictureWhole(p, degrees)); },
            [degrees](CPicture0& p) { filter_reference::Rotate(p, degrees, true, true); },
            {.large = false});
        EXPECT_TRUE(diff.empty()) << "whole " << degrees << ": " << diff;
    }
}

TEST(RotateImageSmooth, EqualsTheDoubledPlanesOnRandomPictures) {
    for (double degrees : {17.0, -60.0, 90.0, 1e-7, 200.0}) {
        const std::string diff = filter_compare::Compare(
            [degrees](CPicture0& p) {
                ASSERT_TRUE(p.nBpp == 8 ? RotateImageSmooth8(p, degrees)
                                        : RotateImageSmooth24(p, degrees));
            },
            [degrees](CPicture0& p) { filter_reference::RotateSmooth(p, degrees); },
            {.large = false});
        EXPECT_TRUE(diff.empty()) << degrees << ": " << diff;
    }
}

// Long rows go eight pixels at a time: runs with sources of every sign, runs crossing the copy's
// edges, and right angles, where many positions land on whole pixels and take the full mapping.
TEST(RotateImageSmooth, EqualsTheDoubledPlanesOnLargerPictures) {
    for (double degrees : {17.0, 90.0, -135.0, 180.0, 0.001, 269.99}) {
        const std::string diff = filter_compare::Compare(
            [degrees](CPicture0& p) {
                ASSERT_TRUE(p.nBpp == 8 ? RotateImageSmooth8(p, degrees)
                                        : RotateImageSmooth24(p, degrees));
            },
            [degrees](CPicture0& p) { filter_reference::RotateSmooth(p, degrees); });
        EXPECT_TRUE(diff.empty()) << degrees << ": " << diff;
    }
}

// With the margin whole and x1 + x2, y1 + y2 even, the plain rotation's centre is the doubled
// plane's centre: the result is that of the planes turned about (W, H).
TEST(RotateImageSmooth, TurnsAboutTheDoubledPlanesCentreWhenTheMarginIsWhole) {
    CPicture0 pic = MakePicture(8, 260, 250);
    testing_support::FillRandom(pic, 31);
    testing_support::SetRect(pic, 110, 105, 150, 145);  // margin 100 fits on every side
    CPicture0 expected = testing_support::ClonePicture(pic);
    ASSERT_TRUE(RotateImageSmooth8(pic, 23));
    filter_reference::RotateSmooth(expected, 23, false);
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
}

// x1 = 0 takes no margin: content just above the rectangle cannot turn into it.
TEST(RotateImageSmooth, ARectangleAtTheLeftEdgeUsesNoMargin) {
    CPicture0 withMargin = MakePicture(8, 200, 200), atEdge = MakePicture(8, 200, 200);
    for (CPicture0* p : {&withMargin, &atEdge})
        testing_support::Fill(*p, [](int, int y, int) { return y >= 140 ? 200 : 50; });
    testing_support::SetRect(withMargin, 1, 100, 41, 140);
    testing_support::SetRect(atEdge, 0, 100, 40, 140);
    ASSERT_TRUE(RotateImageSmooth8(withMargin, 45));
    ASSERT_TRUE(RotateImageSmooth8(atEdge, 45));
    int brightWith = 0, brightAt = 0;
    for (int y = 100; y < 140; ++y)
        for (int x = 0; x < 41; ++x) {
            brightWith += At(withMargin, x, y) > 50;
            brightAt += At(atEdge, x, y) > 50;
        }
    EXPECT_EQ(brightAt, 0);
    EXPECT_GT(brightWith, 0);
}

TEST(SmoothRotationBlocks, BuildTheSameResultAsTheCommand) {
    // DoublePixels, RotateBuffer8, Average2x2 on the grown rectangle of a picture whose centre
    // agrees with the plain rotation's.
    CPicture0 pic = MakePicture(8, 230, 230);
    testing_support::FillRandom(pic, 12);
    testing_support::SetRect(pic, 100, 102, 130, 128);
    const int X1 = 0, Y1 = 2, W = 230, H = 226;  // grown by 100, cut at the edges
    std::vector<unsigned char> plane(static_cast<std::size_t>(W * H)), doubled(4 * plane.size());
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
            plane[static_cast<std::size_t>(j * W + i)] = At(pic, X1 + i, Y1 + j);
    DoublePixels(plane.data(), W, H, doubled.data());
    ASSERT_TRUE(
        RotateBuffer8About(doubled.data(), 2 * W, 2 * H, 2 * (115 - X1), 2 * (115 - Y1), 40));
    ASSERT_TRUE(Average2x2(doubled.data(), 2 * W, 2 * H));
    ASSERT_TRUE(RotateImageSmooth8(pic, 40));
    for (int y = 102; y < 128; ++y)
        for (int x = 100; x < 130; ++x)
            ASSERT_EQ(At(pic, x, y),
                      doubled[static_cast<std::size_t>(2 * (y - Y1) * 2 * W + 2 * (x - X1))])
                << x << "," << y;
    // Three planes move together: each as one plane would.
    std::vector<unsigned char> a(64), b(64), c(64), one(64);
    for (int i = 0; i < 64; ++i)
        a[i] = one[i] = static_cast<unsigned char>(i), b[i] = static_cast<unsigned char>(2 * i),
        c[i] = static_cast<unsigned char>(255 - i);
    ASSERT_TRUE(RotateBuffers24(a.data(), b.data(), c.data(), 8, 8, 30));
    ASSERT_TRUE(RotateBuffer8(one.data(), 8, 8, 30));
    EXPECT_EQ(a, one);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], static_cast<unsigned char>(2 * a[i])) << i;
}

TEST(PreviewRotation, WritesTheTurnedPictureIntoTheAdjustedCopyOnly) {
    auto g = std::make_unique<CGlobalState>();
    CPicture0 pic = Numbered(8, 16, 12);
    CPicture0 expected = testing_support::ClonePicture(pic);
    const auto before = PixelBytes(pic);
    ASSERT_TRUE(PreviewRotation(*g, pic, 30));
    EXPECT_EQ(PixelBytes(pic), before);
    filter_reference::Rotate(expected, 30, false, true);
    ASSERT_GE(pic.pAdjustedBits.size(), expected.pBits.size());
    EXPECT_TRUE(
        std::equal(expected.pBits.begin(), expected.pBits.end(), pic.pAdjustedBits.begin()));
}

TEST(Mirrors, TwiceRestoresAndTheMiddleColumnStays) {
    for (int bits : {8, 24}) {
        CPicture0 pic = Numbered(bits, 9, 6);
        pic.nChannel = bits == 24 ? 2 : 0;          // whole pixels move in every view
        testing_support::SetRect(pic, 2, 1, 7, 6);  // width 5: column 4 is the middle
        const CPicture0 before = testing_support::ClonePicture(pic);
        if (bits == 8)
            MirrorY8(pic);
        else
            MirrorY24(pic);
        for (int y = 1; y < 6; ++y)
            for (int c = 0; c < bits / 8; ++c) {
                EXPECT_EQ(At(pic, 4, y, c), At(before, 4, y, c));
                EXPECT_EQ(At(pic, 2, y, c), At(before, 6, y, c));
                EXPECT_EQ(At(pic, 0, y, c), At(before, 0, y, c));
            }
        if (bits == 8)
            MirrorY8(pic);
        else
            MirrorY24(pic);
        EXPECT_EQ(PixelBytes(pic), PixelBytes(before));
        if (bits == 8)
            MirrorX8(pic);
        else
            MirrorX24(pic);
        EXPECT_EQ(At(pic, 3, 1), At(before, 3, 5));
        if (bits == 8)
            MirrorX8(pic);
        else
            MirrorX24(pic);
        EXPECT_EQ(PixelBytes(pic), PixelBytes(before));
    }
}

TEST(Mirrors, EqualAFlipOnRandomPictures) {
    std::string diff = filter_compare::Compare(
        [](CPicture0& p) {
            if (p.nBpp == 8)
                MirrorY8(p);
            else
                MirrorY24(p);
        },
        [](CPicture0& p) { filter_reference::MirrorY(p); });
    EXPECT_TRUE(diff.empty()) << "Y: " << diff;
    diff = filter_compare::Compare(
        [](CPicture0& p) {
            if (p.nBpp == 8)
                MirrorX8(p);
            else
                MirrorX24(p);
        },
        [](CPicture0& p) { filter_reference::MirrorX(p); });
    EXPECT_TRUE(diff.empty()) << "X: " << diff;
    diff = filter_compare::Compare([](CPicture0& p) { MirrorRectY(p); },
                                   [](CPicture0& p) { filter_reference::MirrorY(p); },
                                   {.large = false});
    EXPECT_TRUE(diff.empty()) << "rect Y: " << diff;
    diff = filter_compare::Compare(
        [](CPicture0& p) {
            MirrorPictureY(p);
            MirrorPictureX(p);
        },
        [](CPicture0& p) {
            testing_support::SetRect(p, 0, 0, p.nWidth, p.nHeight);
            filter_reference::MirrorY(p);
            filter_reference::MirrorX(p);
        },
        {.large = false});
    EXPECT_TRUE(diff.empty()) << "whole: " << diff;
    // The twins leave the other depth alone.
    CPicture0 p8 = Numbered(8, 7, 7);
    const auto before = PixelBytes(p8);
    MirrorY24(p8);
    MirrorX24(p8);
    EXPECT_EQ(PixelBytes(p8), before);
}

}  // namespace
