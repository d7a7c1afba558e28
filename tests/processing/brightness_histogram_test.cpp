// Brightness histograms: samples per view, the rectangle, the divisor, the adjusted copy, the
// slots, large pictures, and the counting loop against a plain float loop.
#include "processing/brightness_histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "processing/filter_compare.h"
#include "processing/grey_rows.h"
#include "processing/levels.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

// Fixture giving each test a fresh CGlobalState; Bins copies gistWork's bins into a vector so that
// a whole histogram compares against Expect in one assertion.
class Histogram : public ::testing::Test {
  protected:
    std::vector<float> Bins() const {
        return std::vector<float>(g->gistWork.pBins.begin(), g->gistWork.pBins.end());
    }
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
};

// Bins that are zero except the listed ones.
std::vector<float> Expect(std::initializer_list<std::pair<int, float>> nonZero) {
    // Always 256 entries, the bin count ComputeHistogram leaves in pBins, so the compared vectors
    // have equal length.
    std::vector<float> b(256, 0.0f);
    for (auto [v, f] : nonZero) b[static_cast<std::size_t>(v)] = f;
    return b;
}

TEST_F(Histogram, WorkedCases) {
    // Each picture repeats one colour, so the bins are shares of that value; in the grey case 0.3
    // x 10 + 0.59 x 20 + 0.11 x 30 = 18.1, truncated to 18.
    const struct {
        const char* what;
        int bits, channel;
        int b, gr, r;  // the one pixel (blue, green, red; b alone at 8 bits)
        std::vector<float> bins;
    } cases[] = {
        {"8 bits", 8, 0, 7, 0, 0, Expect({{7, 1.0f}})},
        {"RGB view: each byte a third", 24, 0, 30, 20, 10,
         Expect({{10, 1.0f / 3}, {20, 1.0f / 3}, {30, 1.0f / 3}})},
        {"red view", 24, 1, 30, 20, 10, Expect({{10, 1.0f}})},
        {"green view", 24, 2, 30, 20, 10, Expect({{20, 1.0f}})},
        {"blue view", 24, 3, 30, 20, 10, Expect({{30, 1.0f}})},
        {"grey view: 0.3 R + 0.59 G + 0.11 B truncated", 24, 4, 30, 20, 10, Expect({{18, 1.0f}})},
        {"grey of white is 255 in float", 24, 4, 255, 255, 255, Expect({{255, 1.0f}})},
    };
    for (const auto& c : cases) {
        CPicture0 pic = MakePicture(c.bits, 5, 4);
        // Byte 0 is blue, 1 green and 2 red; an 8-bit picture has only byte 0, which takes c.b.
        testing_support::Fill(
            pic, [&](int, int, int k) { return k == 0 ? c.b : (k == 1 ? c.gr : c.r); });
        // Views: 0 counts every byte of a pixel, 1 red, 2 green, 3 blue, 4 grey.
        pic.nChannel = c.channel;
        g->gistWork.pBins.Allocate(kGistBins);
        ASSERT_TRUE(ComputeHistogram(*g, pic, false)) << c.what;
        EXPECT_EQ(Bins(), c.bins) << c.what;
    }
}

// Float products and sums: 0.59 x 100 is just below 59, 0.3 + 0.59 + 0.11 just above 1.
TEST(GreyOfPixel, FloatRuleAtTheEdges) {
    const struct {
        int r, g, b, grey;
    } cases[] = {{255, 255, 255, 255}, {0, 0, 0, 0},    {10, 20, 30, 18}, {100, 0, 0, 30},
                 {0, 100, 0, 58},      {0, 0, 100, 11}, {1, 1, 1, 1},     {200, 150, 100, 159}};
    // For 200, 150, 100: 60 + 88.5 + 11 = 159.5, and truncation gives 159, not the rounded 160.
    for (auto c : cases) {
        const unsigned char bgr[3] = {static_cast<unsigned char>(c.b),
                                      static_cast<unsigned char>(c.g),
                                      static_cast<unsigned char>(c.r)};
        EXPECT_EQ(GreyOfPixel(bgr), c.grey) << c.r << "," << c.g << "," << c.b;
    }
}

TEST_F(Histogram, CountsTheProcessingRectangleOnly) {
    CPicture0 pic = MakePicture(8, 10, 10);
    testing_support::Fill(pic, [](int x, int y, int) { return x < 5 && y < 2 ? 9 : 200; });
    testing_support::SetRect(pic, 0, 0, 5, 4);  // 10 of value 9, 10 of value 200
    // The last argument picks the processing rectangle when true and the whole picture when false,
    // as the two results show.
    ASSERT_TRUE(ComputeHistogram(*g, pic, true));
    EXPECT_EQ(Bins(), Expect({{9, 0.5f}, {200, 0.5f}}));
    ASSERT_TRUE(ComputeHistogram(*g, pic, false));  // whole picture: 10 of 100
    EXPECT_EQ(Bins(), Expect({{9, 0.1f}, {200, 0.9f}}));
}

TEST_F(Histogram, EmptyRectangleGivesZeroBins) {
    CPicture0 pic = MakePicture(24, 6, 6);
    testing_support::FillRandom(pic, 1);
    // A zero-width, a zero-height and a reversed rectangle: each holds no pixel, so the divisor is
    // 0, and the bins must still come out as zeros rather than 0/0.
    for (auto [x1, y1, x2, y2] :
         {std::array{2, 2, 2, 5}, std::array{1, 3, 4, 3}, std::array{5, 5, 1, 1}}) {
        testing_support::SetRect(pic, x1, y1, x2, y2);
        ASSERT_TRUE(ComputeHistogram(*g, pic, true));
        for (float b : Bins()) ASSERT_EQ(b, 0.0f) << "no division by zero";
    }
}

TEST_F(Histogram, BinsAreMadeWhenMissingAndOverwritten) {
    CPicture0 pic = MakePicture(8, 3, 3);
    testing_support::Fill(pic, [](int, int, int) { return 4; });
    ASSERT_TRUE(ComputeHistogram(*g, pic, false));
    ASSERT_EQ(g->gistWork.pBins.size(), 256u);
    // A second count over the same bins still gives 1.0 at value 4, so the bins are cleared before
    // counting rather than added to.
    ASSERT_TRUE(ComputeHistogram(*g, pic, false));
    EXPECT_EQ(Bins(), Expect({{4, 1.0f}}));
}

TEST_F(Histogram, WithoutPixelsTheBinsAreZero) {
    CPicture0 pic = MakePicture(8, 3, 3);
    pic.pBits.Reset();
    g->gistWork.pBins.Allocate(kGistBins);
    // A planted value shows that even a call failing for lack of pixels zeroes the bins.
    g->gistWork.pBins[3] = 0.5f;
    EXPECT_FALSE(ComputeHistogram(*g, pic, false));
    EXPECT_EQ(Bins(), Expect({}));
}

// A float bin adding 1.0 per sample stops at 2^24; the counts here go past it.
TEST_F(Histogram, LargeUniformPicturesGiveOne) {
    // At 8 bits, 4200 x 4200 gives 17,640,000 samples; the RGB view of 2400 x 2400 gives 3 x
    // 5,760,000 = 17,280,000; both pass 16,777,216.
    const struct { int bits, side, channel; } cases[] = {{8, 4200, 0}, {24, 2400, 0}};
    for (auto c : cases) {
        CPicture0 pic = MakePicture(c.bits, c.side, c.side);
        std::memset(pic.pBits.data(), 77, pic.pBits.size());
        pic.nChannel = c.channel;
        ASSERT_TRUE(ComputeHistogram(*g, pic, false));
        EXPECT_EQ(Bins(), Expect({{77, 1.0f}})) << c.bits << " bits";
    }
}

// The counting loop against one float addition per sample, as the bins were first defined.
void PlainHistogram(CPicture0& pic, bool grey, float* bins) {
    for (int v = 0; v < 256; ++v) bins[v] = 0.0f;
    // The rectangle is clipped to the picture; an empty result leaves every bin at zero and avoids
    // dividing by 0.
    const int x1 = std::max(pic.nRoiX1, 0), y1 = std::max(pic.nRoiY1, 0);
    const int x2 = std::min(pic.nRoiX2, pic.nWidth), y2 = std::min(pic.nRoiY2, pic.nHeight);
    if (x1 >= x2 || y1 >= y2) return;
    int n = (x2 - x1) * (y2 - y1);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            if (pic.nBpp == 8) {
                bins[At(pic, x, y)] += 1.0f;
                continue;
            }
            // The view chooses the samples: every byte for 0, the grey value for 4, and otherwise
            // the byte at 3 - view (red 2, green 1, blue 0).
            switch (pic.nChannel) {
                case 0:
                    for (int c = 0; c < 3; ++c) bins[At(pic, x, y, c)] += 1.0f;
                    break;
                case 4:
                    // With grey unset nothing is counted, yet n stays the pixel count, so all bins
                    // end as zero, as the slot test expects for the grey view.
                    if (grey) {
                        float v = 0.3f * At(pic, x, y, 2) + 0.59f * At(pic, x, y, 1) +
                                  0.11f * At(pic, x, y, 0);
                        // For white the float sum lands just above 255, so it is held at 255 to
                        // stay inside the 256 bins.
                        if (v >= 255.0f) v = 255.0f;
                        bins[static_cast<int>(v)] += 1.0f;
                    }
                    break;
                default:
                    bins[At(pic, x, y, 3 - pic.nChannel)] += 1.0f;
            }
        }
    // The RGB view counts three samples per pixel, so the divisor triples and the bins still sum
    // to 1.
    if (pic.nBpp == 24 && pic.nChannel == 0) n *= 3;
    for (int v = 0; v < 256; ++v) bins[v] /= n;
}

// The bins as the bytes of a picture, so that the comparison helper can set them side by side.
void BinsAsPicture(CPicture0& pic, const float* bins) {
    CPicture0 out = MakePicture(8, 1024, 1);
    // 256 floats are 1024 bytes, one row of the 1024-wide picture, so the comparison sees the
    // bins' exact bit patterns.
    std::memcpy(out.pBits.data(), bins, 1024);
    pic = std::move(out);
}

TEST_F(Histogram, SameBinsAsThePlainLoop) {
    CGlobalState& state = *g;
    // Both sides count the rectangle with the grey view counted; any rounding difference in a bin
    // shows up in its bytes.
    const std::string diff = filter_compare::Compare(
        [&state](CPicture0& pic) {
            ComputeHistogram(state, pic, true);
            BinsAsPicture(pic, state.gistWork.pBins.data());
        },
        [](CPicture0& pic) {
            float bins[256];
            PlainHistogram(pic, true, bins);
            BinsAsPicture(pic, bins);
        });
    EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(Histogram, SlotsTakeFreshBinsAndSkipTheGreyView) {
    CPicture0 pic = MakePicture(24, 4, 4);
    // Byte k of column x holds 10k + x; the green view (byte 1) gives 10 to 13, four pixels of 16
    // each.
    testing_support::Fill(pic, [](int x, int, int k) { return 10 * k + x; });
    pic.nChannel = 2;
    ASSERT_TRUE(ComputeHistogramToSlot(*g, pic, 3, false));
    ASSERT_EQ(g->histSlotLength[3], 256);
    std::vector<float> bins(g->histSlots[3].begin(), g->histSlots[3].end());
    EXPECT_EQ(bins, Expect({{10, 0.25f}, {11, 0.25f}, {12, 0.25f}, {13, 0.25f}}));
    pic.nChannel = 4;
    // The slot version counts nothing for the grey view, leaving all 256 bins zero.
    ASSERT_TRUE(ComputeHistogramToSlot(*g, pic, 3, false));
    bins.assign(g->histSlots[3].begin(), g->histSlots[3].end());
    EXPECT_EQ(bins, Expect({}));
    // Slots run from 0 to kHistSlots - 1; a slot below that range, or at or past its end, makes
    // the call fail.
    for (int slot : {-1, kHistSlots, 1000})
        EXPECT_FALSE(ComputeHistogramToSlot(*g, pic, slot, false));
    const std::string diff = filter_compare::Compare(
        [this](CPicture0& p) {
            // The plain loop runs with grey off, matching the slot version's skipping of the grey
            // view.
            ComputeHistogramToSlot(*g, p, 7, true);
            BinsAsPicture(p, g->histSlots[7].data());
        },
        [](CPicture0& p) {
            float b[256];
            PlainHistogram(p, false, b);
            BinsAsPicture(p, b);
        });
    EXPECT_TRUE(diff.empty()) << diff;
}

// The adjusted copy: counted in the layout it was made in, over a half-open rectangle.
TEST(AdjustedHistogram, CountsTheAdjustedCopyOverTheRectangle) {
    CPicture0 pic = MakePicture(8, 8, 6);
    testing_support::Fill(pic, [](int x, int, int) { return x < 4 ? 10 : 20; });
    pic.nVisX2 = 8, pic.nVisY2 = 6;
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, LevelsParams{0, 0, 255, 255, 0, 1.0f, 0}));  // inverted
    CGist gist;
    // Columns 2..5, rows 1..2: half 245, half 235.
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{2, 6, 1, 3, 4, 2}));
    std::vector<float> bins(gist.pBins.begin(), gist.pBins.end());
    EXPECT_EQ(bins, Expect({{245, 0.5f}, {235, 0.5f}}));
    // Twice into the same record: the same bins.
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{2, 6, 1, 3, 4, 2}));
    EXPECT_EQ(std::vector<float>(gist.pBins.begin(), gist.pBins.end()), bins);
    // A rectangle reaching past the copy is limited to it.
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{6, 50, 0, 50, 44, 50}));
    EXPECT_EQ(std::vector<float>(gist.pBins.begin(), gist.pBins.end()), Expect({{235, 1.0f}}));
}

TEST(AdjustedHistogram, RgbCopyCountsThreeBytesAChannelCopyOne) {
    CPicture0 pic = MakePicture(24, 4, 4);
    testing_support::Fill(pic, [](int, int, int k) { return 10 * (k + 1); });
    // Differs from the inverted parameters only in its fourth and fifth values, 0 and 255, so each
    // byte passes through unchanged.
    const LevelsParams identity{0, 0, 255, 0, 255, 1.0f, 0};
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, identity));
    CGist gist;
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{0, 4, 0, 4, 4, 4}));
    EXPECT_EQ(std::vector<float>(gist.pBins.begin(), gist.pBins.end()),
              Expect({{10, 1.0f / 3}, {20, 1.0f / 3}, {30, 1.0f / 3}}));
    pic.nChannel = 1;  // red: the channel copy
    // The display copy is rebuilt for the red view and the levels are applied to it again, so the
    // count reads the new one-byte copy.
    UpdateDisplayCopy(pic);
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, identity));
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{0, 4, 0, 4, 4, 4}));
    EXPECT_EQ(std::vector<float>(gist.pBins.begin(), gist.pBins.end()), Expect({{30, 1.0f}}));
}

// Below zoom 1 the copy is the reduced picture, with its own (shorter) rows.
TEST(AdjustedHistogram, ZoomedOutCountsTheReducedRows) {
    CPicture0 pic = MakePicture(8, 64, 8);
    // The value changes only at row 4 and column 32, both even, so every 2 x 2 block is uniform
    // and the halved copy keeps 50, 60 and 70 however it reduces.
    testing_support::Fill(pic, [](int x, int y, int) { return y < 4 ? 50 : (x < 32 ? 60 : 70); });
    pic.fZoom = 0.5f;
    UpdateDisplayCopy(pic);
    ASSERT_TRUE(ApplyLevelsToDisplay(pic, LevelsParams{0, 0, 255, 0, 255, 1.0f, 0}));
    CGist gist;
    // The reduced copy is 32 x 4: rows 0..1 hold 50, rows 2..3 hold 60 then 70.
    ASSERT_TRUE(ComputeAdjustedHistogram(pic, gist, PictureRect{0, 32, 2, 4, 32, 2}));
    EXPECT_EQ(std::vector<float>(gist.pBins.begin(), gist.pBins.end()),
              Expect({{60, 0.5f}, {70, 0.5f}}));
}

TEST(AdjustedHistogram, WithoutACopyTheBinsAreZero) {
    CPicture0 pic = MakePicture(8, 4, 4);
    CGist gist;
    // No levels were applied, so there is no adjusted copy to count: the call fails yet leaves 256
    // zero bins.
    EXPECT_FALSE(ComputeAdjustedHistogram(pic, gist, PictureRect{0, 4, 0, 4, 4, 4}));
    ASSERT_EQ(gist.pBins.size(), 256u);
    for (float b : gist.pBins) EXPECT_EQ(b, 0.0f);
}

}  // namespace
