// The point operations on their worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/invert_picture.h"
#include "processing/reference_ops.h"
#include "processing/rotate90.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PictureFromRows;
using testing_support::PixelBytes;

// One row holding the given levels.
CPicture0 Levels(const std::vector<int>& levels) {
    // A one-row picture, read back in order by Row0.
    return PictureFromRows({levels});
}

std::vector<int> Row0(const CPicture0& pic) {
    std::vector<int> out;
    for (int x = 0; x < pic.nWidth; ++x) out.push_back(At(pic, x, 0));
    return out;
}

TEST(ThresholdPicture, LevelAtTheThresholdTurnsBlackAndAboveWhite) {
    struct Case {
        int threshold;
        std::vector<int> in, out;
    } cases[] = {
        {128, {0, 127, 128, 129, 255}, {0, 0, 0, 255, 255}},
        {0, {0, 1, 255}, {0, 255, 255}},
        {-1, {0, 1, 255}, {255, 255, 255}},
        {255, {0, 254, 255}, {0, 0, 0}},
        {1000, {0, 255}, {0, 0}},
    };
    // A level at or below the threshold becomes 0 and one above becomes 255: threshold -1 turns
    // every level white and 1000 every level black.
    for (const Case& c : cases) {
        CPicture0 pic = Levels(c.in);
        // The last argument 1 limits the operation to the processing rectangle; the results show
        // it spans the whole row here.
        ThresholdPicture(pic, c.threshold, 1);
        EXPECT_EQ(Row0(pic), c.out) << "threshold " << c.threshold;
    }
}

TEST(ThresholdBand, BothBoundsAreExclusive) {
    struct Case {
        int low, high;
        std::vector<int> in, out;
    } cases[] = {
        {50, 100, {49, 50, 51, 99, 100, 101}, {0, 0, 255, 255, 0, 0}},
        {50, 51, {49, 50, 51, 52}, {0, 0, 0, 0}},   // low >= high - 1: all black
        {100, 50, {40, 60, 120}, {0, 0, 0}},        // crossed bounds
        {-5, 300, {0, 128, 255}, {255, 255, 255}},  // bounds beyond the levels
    };
    // White only where low < level < high, so 50..51 admits no level and crossed bounds admit
    // none.
    for (const Case& c : cases) {
        CPicture0 pic = Levels(c.in);
        ThresholdBand(pic, c.low, c.high, 1);
        EXPECT_EQ(Row0(pic), c.out) << c.low << ".." << c.high;
    }
}

TEST(ThresholdPicture, WorksOnTheProcessingRectangleOrTheWholePicture) {
    CPicture0 pic = MakePicture(8, 4, 3);
    testing_support::Fill(pic, [](int, int, int) { return 200; });
    testing_support::SetRect(pic, 1, 1, 3, 2);
    // Threshold 250 inside the rectangle: only x 1..2 of row 1 turn from 200 to 0.
    ThresholdPicture(pic, 250, 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(pic, x, y), (x >= 1 && x < 3 && y == 1) ? 0 : 200) << x << "," << y;
    // 0 selects the whole picture: the remaining 200s turn white, while the 0s already written
    // stay 0.
    ThresholdPicture(pic, 100, 0);
    EXPECT_EQ(At(pic, 0, 0), 255);
    EXPECT_EQ(At(pic, 1, 1), 0);
}

// 24 bits: the thresholds follow the channel view; inversion ignores it.
TEST(ChannelView, ThresholdsChangeTheViewedByteInversionAllBytes) {
    struct Case {
        int channel;
        std::vector<int> threshold, band, invert;  // blue, green, red after the operation
    } cases[] = {
        {0, {0, 255, 255}, {0, 255, 0}, {245, 155, 55}},
        {1, {10, 100, 255}, {10, 100, 0}, {245, 155, 55}},    // red view: byte 2
        {2, {10, 255, 200}, {10, 255, 200}, {245, 155, 55}},  // green view: byte 1
        {3, {0, 100, 200}, {0, 100, 200}, {245, 155, 55}},    // blue view: byte 0
        {4, {10, 100, 200}, {10, 100, 200}, {245, 155, 55}},  // grey view: no threshold
    };
    // The pixel holds blue 10, green 100, red 200. View 0 thresholds all three bytes (at 50: 0,
    // 255, 255), views 1, 2 and 3 change only the red, green or blue byte, and view 4 changes
    // none. Inversion gives 255 minus each byte in every view.
    for (const Case& c : cases) {
        auto make = [&] {
            CPicture0 pic = MakePicture(24, 1, 1);
            At(pic, 0, 0, 0) = 10, At(pic, 0, 0, 1) = 100, At(pic, 0, 0, 2) = 200;
            pic.nChannel = c.channel;
            return pic;
        };
        auto bytes = [](const CPicture0& p) {
            return std::vector<int>{At(p, 0, 0, 0), At(p, 0, 0, 1), At(p, 0, 0, 2)};
        };
        CPicture0 t = make(), b = make(), i = make();
        ThresholdPicture(t, 50, 1);
        ThresholdBand(b, 50, 150, 1);
        InvertPicture(i);
        EXPECT_EQ(bytes(t), c.threshold) << "view " << c.channel;
        EXPECT_EQ(bytes(b), c.band) << "view " << c.channel;
        EXPECT_EQ(bytes(i), c.invert) << "view " << c.channel;
    }
}

TEST(Differentiate, StepOfOneHundredGivesTheGradientOfTwentyThousand) {
    // 141.42 is the square root of 20000; it lies between the thresholds 141 and 142 tried below.
    EXPECT_NEAR(GradientOfSquares(20000), 141.42f, 0.005f);
    // A vertical step from 0 to 100 between columns 1 and 2: column 1 sees it.
    for (const auto& [threshold, expected] : {std::pair{141.0f, 0}, std::pair{142.0f, 255}}) {
        CPicture0 pic = PictureFromRows({{0, 0, 100, 100}, {0, 0, 100, 100}, {0, 0, 100, 100}});
        // A gradient above the threshold gives 0 and one at or below it gives 255: threshold 141
        // marks column 1 as an edge and 142 does not, while columns 0 and 2 see no step.
        DifferentiatePicture8(pic, threshold);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(At(pic, 0, y), 255);
            EXPECT_EQ(At(pic, 1, y), expected) << "threshold " << threshold;
            EXPECT_EQ(At(pic, 2, y), 255);
            EXPECT_EQ(At(pic, 3, y), 100) << "the last column keeps its level";
        }
        EXPECT_EQ(Row0(pic).size(), 4u);
        EXPECT_EQ(At(pic, 0, 2), 0) << "the last row keeps its levels";
        EXPECT_EQ(At(pic, 2, 2), 100);
    }
}

TEST(Differentiate, UniformRectangleTurnsWhiteExceptItsLastColumnAndRow) {
    CPicture0 pic = MakePicture(24, 6, 5);
    testing_support::Fill(pic, [](int, int, int c) { return 40 + c; });
    testing_support::SetRect(pic, 1, 1, 5, 4);
    // Flat levels with threshold 0: no gradient exceeds 0, so the computed cells turn 255 in each
    // byte. These are the rectangle less its last column and row, x 1..3 and y 1..2.
    DifferentiatePicture24(pic, 0.0f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool computed = x >= 1 && x < 4 && y >= 1 && y < 3;
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(At(pic, x, y, c), computed ? 255 : 40 + c) << x << "," << y;
        }
}

TEST(Differentiate, TwinsLeaveAPictureOfTheOtherDepthAlone) {
    CPicture0 pic8 = PictureFromRows({{0, 200}, {200, 0}});
    CPicture0 pic24 = MakePicture(24, 2, 2);
    testing_support::FillRandom(pic24, 5);
    const auto before8 = PixelBytes(pic8), before24 = PixelBytes(pic24);
    // Each function handles only its own depth; called on the other depth it leaves every byte
    // unchanged.
    DifferentiatePicture24(pic8, 1.0f);
    DifferentiatePicture8(pic24, 1.0f);
    DifferentiateWhole8(pic24, 1.0f);
    EXPECT_EQ(PixelBytes(pic8), before8);
    EXPECT_EQ(PixelBytes(pic24), before24);
}

TEST(FirstEdgeSum, MatchesTheGradientComparisonForEveryThreshold) {
    const float thresholds[] = {-1.0f,  0.0f,    0.5f,     1.0f,   10.7f, 141.0f,       141.42f,
                                142.0f, 360.62f, 360.625f, 361.0f, 1e9f,  std::nanf("")};
    for (float t : thresholds) {
        // Every sum 0..kMaxSumOfSquares must sit on the same side of the edge as its gradient does
        // of t. For NaN no comparison holds, so the edge must lie above every sum.
        const std::int32_t edge = FirstEdgeSum(t);
        for (std::int32_t s = 0; s <= kMaxSumOfSquares; ++s)
            ASSERT_EQ(s >= edge, GradientOfSquares(s) > t) << "threshold " << t << " sum " << s;
    }
}

TEST(InvertPicture, WorksOnTheRectangleOnly) {
    CPicture0 pic = Levels({0, 1, 128, 254, 255});
    testing_support::SetRect(pic, 1, 0, 4, 1);
    // Rectangle x 1..3: 1, 128, 254 become 254, 127, 1, and the ends stay.
    InvertPicture(pic);
    EXPECT_EQ(Row0(pic), (std::vector<int>{0, 254, 127, 1, 255}));
}

TEST(RunningMean1D, WindowShrinksAtBothEnds) {
    std::vector<unsigned char> s = {10, 20, 30, 40, 50};
    // For n = 4 the window of entry i is i - 1..i + 2, cut to the row. Entry 0 averages 10, 20, 30
    // to 20, entry 1 averages the first four to 25, and entry 4 averages 40, 50 to 45.
    ASSERT_TRUE(RunningMean1D(s.data(), 4, 5));
    EXPECT_EQ(s, (std::vector<unsigned char>{20, 25, 35, 40, 45}));
}

TEST(RunningMean1D, WindowWiderThanTheRowReadsOnlyTheRow) {
    // Heap blocks of the exact length: a read past the end would be caught.
    for (int n : {6, 7, 10, 100, 1 << 30}) {
        std::unique_ptr<unsigned char[]> s(new unsigned char[5]{10, 20, 30, 40, 50});
        // Widths up to 2^30 must still read only the five bytes.
        ASSERT_TRUE(RunningMean1D(s.get(), n, 5));
        // h >= 3: every window from 0 on covers what exists up to i + h.
        const std::vector<unsigned char> got(s.get(), s.get() + 5);
        EXPECT_EQ(got, reference::RunningMean1D({10, 20, 30, 40, 50}, n)) << "n " << n;
    }
    std::unique_ptr<unsigned char[]> one(new unsigned char[1]{77});
    // A one-entry row keeps its value.
    ASSERT_TRUE(RunningMean1D(one.get(), 8, 1));
    EXPECT_EQ(one[0], 77);
}

TEST(RunningMean1D, WidthBelowTwoChangesNothing) {
    for (int n : {1, 0, -1, -4}) {
        std::vector<unsigned char> s = {10, 20, 30};
        // Widths of 1 and below succeed without changing the row.
        EXPECT_TRUE(RunningMean1D(s.data(), n, 3));
        EXPECT_EQ(s, (std::vector<unsigned char>{10, 20, 30})) << "n " << n;
    }
}

TEST(BoxSmooth, WidthOneLeavesThePictureAndWidthsBelowOneDoNothing) {
    for (int n : {1, 0, -3, -4}) {
        CPicture0 pic = MakePicture(8, 7, 6);
        testing_support::FillRandom(pic, 3);
        const auto before = PixelBytes(pic);
        // Widths of 1 and below return true and leave every byte.
        EXPECT_TRUE(BoxSmooth(pic, n));
        EXPECT_EQ(PixelBytes(pic), before) << "n " << n;
    }
}

TEST(BoxSmooth, ThreeLeavesAOnePixelFrameWhateverTheRectangle) {
    CPicture0 pic = MakePicture(8, 6, 5);
    testing_support::Fill(pic, [](int x, int y, int) { return x == 2 && y == 2 ? 90 : 0; });
    testing_support::SetRect(pic, 2, 2, 3, 3);  // the box works on the whole picture anyway
    // A 3 × 3 mean spreads 90 as 90 / 9 = 10 over the cells within 1 of (2, 2); the outer
    // one-pixel frame is not computed and keeps its levels.
    ASSERT_TRUE(BoxSmooth(pic, 3));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool frame = x == 0 || y == 0 || x == 5 || y == 4;
            const bool near = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1;
            EXPECT_EQ(At(pic, x, y), frame ? (x == 2 && y == 2 ? 90 : 0) : (near ? 10 : 0))
                << x << "," << y;
        }
}

TEST(RowRunningMean, RowsThenColumnsOfTheRectangle) {
    CPicture0 pic = MakePicture(8, 5, 3);
    // Row 1 holds 110..150, and rows 0 and 2 hold 10..50.
    testing_support::Fill(pic, [](int x, int y, int) { return 10 * (x + 1) + 100 * (y == 1); });
    testing_support::SetRect(pic, 0, 1, 5, 2);
    // n = 4 on row 1 only, with the same windows as RunningMean1D: 110, 120, 130 average to 120.
    ASSERT_TRUE(RowRunningMean(pic, 4));
    std::vector<int> row1;
    for (int x = 0; x < 5; ++x) row1.push_back(At(pic, x, 1));
    EXPECT_EQ(row1, (std::vector<int>{120, 125, 135, 140, 145}));
    EXPECT_EQ(At(pic, 0, 0), 10) << "rows outside the rectangle stay";
    testing_support::SetRect(pic, 0, 0, 5, 3);
    // Columns over all three rows, after the row pass: column 0 now holds 10, 120, 10.
    ASSERT_TRUE(ColumnRunningMean(pic, 2));
    // n = 2: the window of row i is rows i and i + 1.
    EXPECT_EQ(At(pic, 0, 0), (10 + 120) / 2);
    EXPECT_EQ(At(pic, 0, 1), (120 + 10) / 2);
    EXPECT_EQ(At(pic, 0, 2), 10);
}

TEST(RotatePicture90, ThreeByTwoTurnsClockwiseAndBack) {
    // Top row first: 1 2 3 / 4 5 6; the bottom row is 4 5 6.
    CPicture0 pic = PictureFromRows({{1, 2, 3}, {4, 5, 6}});
    // Direction 1 turns clockwise; y counts from the bottom row.
    ASSERT_TRUE(RotatePicture90(pic, 1));
    ASSERT_EQ(pic.nWidth, 2);
    ASSERT_EQ(pic.nHeight, 3);
    // The new bottom row is the old right column read from bottom to top: 6, 3.
    EXPECT_EQ(At(pic, 0, 0), 6);
    EXPECT_EQ(At(pic, 1, 0), 3);
    EXPECT_EQ(At(pic, 0, 2), 4);
    EXPECT_EQ(At(pic, 1, 2), 1);
    EXPECT_EQ(pic.pbi->bmiHeader.biWidth, 2);
    EXPECT_EQ(pic.pbi->bmiHeader.biHeight, 3);
    // Two 8-bit bytes per row pad to a 4-byte stride, so 3 rows take 12 bytes.
    EXPECT_EQ(pic.pbi->bmiHeader.biSizeImage, 4u * 3u);
    EXPECT_EQ(pic.pBits.size(), 12u);
    ASSERT_TRUE(RotatePicture90(pic, 0));
    EXPECT_EQ(PixelBytes(pic), PixelBytes(PictureFromRows({{1, 2, 3}, {4, 5, 6}})));
}

TEST(RotatePicture90, FourTurnsEitherWayRestoreThePicture) {
    for (int bits : {8, 24})
        for (int direction : {0, 1}) {
            CPicture0 pic = MakePicture(bits, 5, 3);
            testing_support::FillRandom(pic, 11);
            const auto before = PixelBytes(pic);
            for (int i = 0; i < 4; ++i) {
                ASSERT_TRUE(RotatePicture90(pic, direction));
                // The width alternates 3, 5, 3, 5 as the 5 × 3 picture turns.
                EXPECT_EQ(pic.nWidth, i % 2 ? 5 : 3);
                // Padding bytes of every new row are zero.
                const std::int64_t stride = pic.Stride(bits);
                for (int y = 0; y < pic.nHeight; ++y)
                    for (std::int64_t k = pic.nWidth * bits / 8; k < stride; ++k)
                        EXPECT_EQ(pic.pBits[static_cast<std::size_t>(y * stride + k)], 0);
            }
            EXPECT_EQ(PixelBytes(pic), before) << bits << " bits, direction " << direction;
        }
}

TEST(RotatePicture90, NothingKeepsTheOldGeometry) {
    CPicture0 pic = MakePicture(24, 6, 4);
    testing_support::FillRandom(pic, 2);
    testing_support::SetRect(pic, 1, 0, 3, 2);
    // A full-size adjusted copy (levels view) and a display copy of the old size.
    pic.pAdjustedBits.Allocate(pic.pBits.size());
    for (std::size_t i = 0; i < pic.pAdjustedBits.size(); ++i)
        pic.pAdjustedBits[i] = static_cast<unsigned char>(255 - pic.pBits[i]);
    pic.pDispInfo.Allocate(1);
    pic.pDispBits.Allocate(24);
    pic.nDispWidth = 3;
    pic.nDispHeight = 2;
    CPicture0 adjusted = testing_support::ClonePicture(pic);
    std::copy(pic.pAdjustedBits.begin(), pic.pAdjustedBits.end(), adjusted.pBits.begin());

    // The whole picture turns, taking the rectangle and the adjusted copy with it, while the
    // display copy and its size are dropped.
    ASSERT_TRUE(RotatePicture90(pic, 1));
    // The rectangle [1, 3) x [0, 2) turns to [0, 2) x [6 - 3, 6 - 1).
    EXPECT_EQ((std::vector<int>{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2}),
              (std::vector<int>{0, 3, 2, 5}));
    // The adjusted copy turned with the picture.
    const CPicture0 expected = reference::Rotate90(adjusted, 1);
    ASSERT_EQ(pic.pAdjustedBits.size(), expected.pBits.size());
    EXPECT_TRUE(
        std::equal(pic.pAdjustedBits.begin(), pic.pAdjustedBits.end(), expected.pBits.begin()));
    EXPECT_TRUE(pic.pDispInfo.empty());
    EXPECT_TRUE(pic.pDispBits.empty());
    EXPECT_EQ(pic.nDispWidth, 0);

    // An adjusted copy of a reduced preview is replaced by the turned pixels at full size.
    pic.pAdjustedBits.Allocate(10);
    ASSERT_TRUE(RotatePicture90(pic, 0));
    ASSERT_EQ(pic.pAdjustedBits.size(), pic.pBits.size());
    EXPECT_TRUE(std::equal(pic.pBits.begin(), pic.pBits.end(), pic.pAdjustedBits.begin()));
}

TEST(RotatePicture90, SquarePictureTurnsInPlaceWithItsAdjustedCopy) {
    CPicture0 pic = MakePicture(8, 5, 5);
    testing_support::FillRandom(pic, 8);
    pic.pAdjustedBits.Allocate(pic.pBits.size());
    for (std::size_t i = 0; i < pic.pBits.size(); ++i)
        pic.pAdjustedBits[i] = static_cast<unsigned char>(pic.pBits[i] ^ 0x5A);
    CPicture0 adjusted = testing_support::ClonePicture(pic);
    std::copy(pic.pAdjustedBits.begin(), pic.pAdjustedBits.end(), adjusted.pBits.begin());
    // The expected results come from the whole picture before the rectangle is set, since the
    // rectangle does not limit the turn.
    const CPicture0 expected = reference::Rotate90(pic, 0);
    const CPicture0 expectedAdjusted = reference::Rotate90(adjusted, 0);
    testing_support::SetRect(pic, 0, 1, 2, 5);
    ASSERT_TRUE(RotatePicture90(pic, 0));
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
    CPicture0 gotAdjusted = testing_support::ClonePicture(pic);
    std::copy(pic.pAdjustedBits.begin(), pic.pAdjustedBits.end(), gotAdjusted.pBits.begin());
    EXPECT_EQ(PixelBytes(gotAdjusted), PixelBytes(expectedAdjusted));
    // Counter-clockwise, x' = 4 - y, y' = x: [0, 2) x [1, 5) becomes [0, 4) x [0, 2).
    EXPECT_EQ((std::vector<int>{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2}),
              (std::vector<int>{0, 0, 4, 2}));
}

TEST(RotatePicture90, WithoutPixelsDoesNothing) {
    CPicture0 pic;
    // An empty picture is not an error: the call returns true and the picture stays empty.
    EXPECT_TRUE(RotatePicture90(pic, 1));
    EXPECT_EQ(pic.nWidth, 0);
}

}  // namespace
