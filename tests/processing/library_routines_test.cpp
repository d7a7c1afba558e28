// The routines of the family that no command invokes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "picture/state/profile_state.h"
#include "platform/text.h"
#include "processing/intensity_profiles.h"
#include "processing/reference_ops.h"
#include "processing/running_mean.h"
#include "processing/subtract_clamped.h"
#include "processing/thresholds.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PictureFromRows;
using testing_support::PixelBytes;

// Builds a one-pixel 24-bit picture whose bytes are stored blue, green, red, so r goes to channel
// 2 and b to channel 0.
CPicture0 Pixel24(int r, int g, int b) {
    CPicture0 pic = MakePicture(24, 1, 1);
    At(pic, 0, 0, 0) = static_cast<unsigned char>(b);
    At(pic, 0, 0, 1) = static_cast<unsigned char>(g);
    At(pic, 0, 0, 2) = static_cast<unsigned char>(r);
    return pic;
}

// Reads channel 0 of pixel (0, 0): the blue byte of a colour picture, or the only byte of a grey
// one.
int Blue(const CPicture0& pic) {
    return At(pic, 0, 0, 0);
}

// With threshold 100 a level must be strictly above it to become 240: 100 stays 100, while 101 and
// 255 become 240. The 24-bit pixel keeps its 200, because the routine changes 8-bit pictures only.
TEST(MarkAboveThreshold, LevelsAboveBecome240OthersStay) {
    CPicture0 pic = PictureFromRows({{0, 100, 101, 255}});
    MarkAboveThreshold(pic, 100, 1);
    EXPECT_EQ(PixelBytes(pic), (std::vector<unsigned char>{0, 100, 240, 240}));
    CPicture0 colour = Pixel24(200, 200, 200);
    MarkAboveThreshold(colour, 100, 1);
    EXPECT_EQ(Blue(colour), 200) << "8 bits only";
}

// Ranges are r (10, 60), g (20, 60), b (30, 60), bounds excluded. {10, 50, 50} fails on r = 10,
// {50, 60, 50} on g = 60 and {50, 50, 20} on b below 30. {11, 21, 31}, one above each lower bound,
// is inside. All three channels get the same 0 or 255.
TEST(ThresholdColourBox, InsideEveryOpenRangeBlackElseWhite) {
    struct Case {
        int r, g, b, out;
    } cases[] = {
        {50, 50, 50, 0}, {10, 50, 50, 255}, {50, 60, 50, 255}, {50, 50, 20, 255}, {11, 21, 31, 0}};
    for (const Case& c : cases) {
        CPicture0 pic = Pixel24(c.r, c.g, c.b);
        ThresholdColourBox(pic, 10, 60, 20, 60, 30, 60, 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(At(pic, 0, 0, k), c.out) << c.r << "," << c.g << "," << c.b;
    }
}

// Ratio 2. 100 / 40 = 2.5 is black and 80 / 40 = 2 is not above, so it is white. 100 / 30 passes
// the ratio, but a green of 30 is too little, while 255 / 31 shows that 31 is enough. Zero green
// is white. Blue starts at 7 so that a written result shows.
TEST(ThresholdRedGreenRatio, BlackWhereRedOverGreenExceedsTheRatioOnEnoughGreen) {
    struct Case {
        int r, g, out;
    } cases[] = {{100, 40, 0},  {80, 40, 255}, {100, 30, 255},
                 {100, 0, 255}, {0, 0, 255},   {255, 31, 0}};
    for (const Case& c : cases) {
        CPicture0 pic = Pixel24(c.r, c.g, 7);
        ThresholdRedGreenRatio(pic, 2.0f, 1);
        EXPECT_EQ(Blue(pic), c.out) << c.r << "/" << c.g;
    }
}

// The expected picture applies the rule on a copy. The background is the running mean of each row
// with a 32-wide window. Below 201, a pixel is black when it is at or under its background;
// otherwise it is black when at or under 240. Row 2 (230 .. 249) pushes the background above 200,
// which exercises the threshold branch.
TEST(ThresholdRowBackground, ComparesWithTheRowMeanOrTheThreshold) {
    CPicture0 pic = MakePicture(8, 70, 3);
    testing_support::FillRandom(pic, 21);
    for (int x = 0; x < 70; ++x)
        At(pic, x, 2) = static_cast<unsigned char>(230 + x % 20);  // bright row
    CPicture0 expected = testing_support::ClonePicture(pic);
    for (int y = 0; y < 3; ++y) {
        std::vector<unsigned char> row;
        for (int x = 0; x < 70; ++x) row.push_back(At(expected, x, y));
        const auto bg = reference::RunningMean1D(row, 32);
        for (int x = 0; x < 70; ++x) {
            const int v = row[static_cast<std::size_t>(x)], b = bg[static_cast<std::size_t>(x)];
            At(expected, x, y) = (b < 201 ? v <= b : v <= 240) ? 0 : 255;
        }
    }
    // Expected bytes were taken from the clone before this call changes pic.
    ASSERT_TRUE(ThresholdRowBackground(pic, 240));
    EXPECT_EQ(PixelBytes(pic), PixelBytes(expected));
}

// Per byte a - b, held at 0: 10 - 20, 5 - 5 and 6 - 7 all give 0. The second call passes a picture
// of a different size and must leave a unchanged.
TEST(SubtractClamped8, DifferenceHeldAtZero) {
    CPicture0 a = PictureFromRows({{10, 200, 0}, {255, 5, 6}});
    CPicture0 b = PictureFromRows({{20, 100, 0}, {1, 5, 7}});
    SubtractClamped8(a, b);
    EXPECT_EQ(PixelBytes(a), PixelBytes(PictureFromRows({{0, 100, 0}, {254, 0, 0}})));
    CPicture0 small = PictureFromRows({{1, 1}});
    const auto before = PixelBytes(a);
    SubtractClamped8(a, small);
    EXPECT_EQ(PixelBytes(a), before) << "sizes differ";
}

// Packed buffers: rows filled to a multiple of four bytes, the filler never touched.
TEST(RunningMeanBuffers, EveryRowOrColumnOfAPackedBuffer) {
    // A width of 5 rounds up to a stride of 8. The three filler bytes per row start at 99 and must
    // still be 99 afterwards.
    const int w = 5, h = 4, stride = 8;
    std::vector<unsigned char> buffer(stride * h, 99);
    testing_support::Lcg rng(3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buffer[static_cast<std::size_t>(y * stride + x)] =
                static_cast<unsigned char>(rng.Next());
    // Each routine gets its own copy, so both are compared against the untouched buffer.
    std::vector<unsigned char> rows = buffer, cols = buffer;
    ASSERT_TRUE(RowRunningMeanBuffer(rows.data(), w, h, 4));
    ASSERT_TRUE(ColumnRunningMeanBuffer(cols.data(), w, h, 2));
    for (int y = 0; y < h; ++y) {
        std::vector<unsigned char> line(buffer.begin() + y * stride,
                                        buffer.begin() + y * stride + w);
        EXPECT_EQ(
            std::vector<unsigned char>(rows.begin() + y * stride, rows.begin() + y * stride + w),
            reference::RunningMean1D(line, 4));
        // The row pass must not write past the width into the filler.
        for (int k = w; k < stride; ++k)
            EXPECT_EQ(rows[static_cast<std::size_t>(y * stride + k)], 99);
    }
    for (int x = 0; x < w; ++x) {
        std::vector<unsigned char> line, got;
        for (int y = 0; y < h; ++y)
            line.push_back(buffer[static_cast<std::size_t>(y * stride + x)]);
        for (int y = 0; y < h; ++y) got.push_back(cols[static_cast<std::size_t>(y * stride + x)]);
        EXPECT_EQ(got, reference::RunningMean1D(line, 2));
    }
}

// Each test gets a fresh ProfileState and a picture whose level at (x, y) is 10 x + y.
class Profiles : public ::testing::Test {
  protected:
    std::unique_ptr<ProfileState> g = std::make_unique<ProfileState>();
    // Levels 10 x + y on a 5 x 4 picture.
    CPicture0 pic = [] {
        CPicture0 p = MakePicture(8, 5, 4);
        testing_support::Fill(p, [](int x, int y, int) { return 10 * x + y; });
        return p;
    }();

    // Copies the samples of profile i so they can be compared as a vector.
    std::vector<float> Samples(int i) const {
        const IntensityProfile& p = g->profileWork.profiles[static_cast<std::size_t>(i)];
        return std::vector<float>(p.pSamples.begin(), p.pSamples.end());
    }
};

// Flags are (horizontal, replace, use rectangle). The rectangle is x 1 .. 4 and y 0 .. 4 with
// exclusive ends. The horizontal profile reads row y = 3, giving 13, 23, 33, and the vertical one
// reads column x = 1, giving 10 .. 13. The captions show the bounds as given, and the newest
// profile becomes current.
TEST_F(Profiles, HorizontalReadsTheTopRowOfTheRectangleAndVerticalItsLeftColumn) {
    testing_support::SetRect(pic, 1, 0, 4, 4);  // up to the top row: the row read stays inside
    ASSERT_TRUE(CreateProfile(*g, pic, 1, 0, 1));
    ASSERT_TRUE(CreateProfile(*g, pic, 0, 0, 1));
    ASSERT_EQ(g->profileWork.nProfiles, 2);
    EXPECT_EQ(g->profileWork.nCurProfile, 1);
    const IntensityProfile& h = g->profileWork.profiles[0];
    EXPECT_EQ(Samples(0), (std::vector<float>{13, 23, 33}));
    EXPECT_EQ(h.nSamples, 3);
    EXPECT_EQ(h.bHorizontal, 1);
    EXPECT_EQ(h.bInUse, 1);
    EXPECT_STREQ(h.szCaption1, "x1 = 1  x2 = 4  y = 3");
    EXPECT_EQ(platform::FixedUtf8(h.szCaption2), "горизонталь");
    const IntensityProfile& v = g->profileWork.profiles[1];
    EXPECT_EQ(Samples(1), (std::vector<float>{10, 11, 12, 13}));
    EXPECT_STREQ(v.szCaption1, "x = 1  y1 = 0  y2 = 4");
    EXPECT_EQ(platform::FixedUtf8(v.szCaption2), "вертикаль");
}

// With the rectangle flag 0 the whole picture is read: row 3 gives 3 .. 43. A replace targets the
// current profile, so the count stays 2. Deleting index 0 shifts the rest down and moves current
// to 0, and index 5 is ignored. FreeProfile empties one slot but keeps the count, and
// ClearProfiles drops every slot.
TEST_F(Profiles, ReplaceDeleteFreeAndClear) {
    ASSERT_TRUE(CreateProfile(*g, pic, 1, 0, 0));  // whole picture: row 3
    ASSERT_TRUE(CreateProfile(*g, pic, 0, 0, 0));
    ASSERT_TRUE(CreateProfile(*g, pic, 1, 1, 0));  // replaces the current (second) one
    ASSERT_EQ(g->profileWork.nProfiles, 2);
    EXPECT_EQ(Samples(1), (std::vector<float>{3, 13, 23, 33, 43}));
    DeleteProfile(*g, 0);
    ASSERT_EQ(g->profileWork.nProfiles, 1);
    EXPECT_EQ(g->profileWork.nCurProfile, 0);
    EXPECT_EQ(Samples(0), (std::vector<float>{3, 13, 23, 33, 43}));
    DeleteProfile(*g, 5);
    EXPECT_EQ(g->profileWork.nProfiles, 1);
    FreeProfile(g->profileWork.profiles[0]);
    EXPECT_TRUE(g->profileWork.profiles[0].pSamples.empty());
    EXPECT_EQ(g->profileWork.profiles[0].bInUse, 0);
    ClearProfiles(*g);
    EXPECT_EQ(g->profileWork.nProfiles, 0);
    EXPECT_TRUE(g->profileWork.profiles.empty());
}

// Colour samples are the grey level truncated: 0.3 R + 0.59 G + 0.11 B gives 255 for white and 60
// for (100, 50, 10). The rectangle with x from 2 to 2 is empty, so creation fails and adds
// nothing.
TEST_F(Profiles, ColourPixelsGiveTheirGreyAndAnEmptyRectangleNothing) {
    CPicture0 colour = Pixel24(255, 255, 255);
    ASSERT_TRUE(CreateProfile(*g, colour, 1, 0, 0));
    EXPECT_EQ(Samples(0), (std::vector<float>{255}));
    CPicture0 mixed = Pixel24(100, 50, 10);  // 30 + 29.5 + 1.1 = 60.6
    ASSERT_TRUE(CreateProfile(*g, mixed, 0, 0, 0));
    EXPECT_EQ(Samples(1), (std::vector<float>{60}));
    testing_support::SetRect(pic, 2, 2, 2, 4);
    EXPECT_FALSE(CreateProfile(*g, pic, 1, 0, 1));
    EXPECT_EQ(g->profileWork.nProfiles, 2);
}

}  // namespace
