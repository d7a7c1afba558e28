// The slider previews: source, area, results in the adjusted copy, and the picture untouched.
#include "processing/previews.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "picture/state/levels_state.h"
#include "processing/reference_ops.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;

// Copies the first n bytes of the preview's adjusted copy, so n must not exceed that copy's size;
// the tests pass the picture's own byte count, which assumes the copy is at least that large.
std::vector<unsigned char> Adjusted(const CPicture0& pic, std::size_t n) {
    return std::vector<unsigned char>(pic.pAdjustedBits.begin(), pic.pAdjustedBits.begin() + n);
}

// gtest builds a fresh fixture for each test, so each test starts from a default-constructed
// LevelsState.
class Previews : public ::testing::Test {
  protected:
    std::unique_ptr<LevelsState> g = std::make_unique<LevelsState>();
};

TEST_F(Previews, BandIncludesTheUpperThresholdOnly) {
    CPicture0 pic = testing_support::PictureFromRows({{0, 79, 80, 81, 200, 255}});
    const auto before = PixelBytes(pic);
    // The band is exclusive below and inclusive above: with 80 and 255, levels 0, 79 and 80 go
    // black and 81, 200 and 255 go white.
    g->nThreshold1 = 80;
    g->nThreshold2 = 255;
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    EXPECT_EQ(Adjusted(pic, 6), (std::vector<unsigned char>{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(PixelBytes(pic), before) << "the picture itself stays";
    // Equal thresholds: everything black. Only the low byte of a slider counts.
    g->nThreshold1 = 256 + 100;
    g->nThreshold2 = 100;
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    EXPECT_EQ(Adjusted(pic, 6), (std::vector<unsigned char>(6, 0)));
}

TEST_F(Previews, MovingASliderBackGivesTheEarlierPreview) {
    CPicture0 pic = MakePicture(24, 9, 7);
    testing_support::FillRandom(pic, 4);
    testing_support::SetRect(pic, 2, 1, 8, 6);
    g->nThreshold1 = 40, g->nThreshold2 = 200;
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    const auto first = Adjusted(pic, pic.pBits.size());
    g->nThreshold1 = 10, g->nThreshold2 = 20;
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    // Each preview is computed afresh from the picture's bytes rather than from the previous
    // adjusted copy, so returning to 40 and 200 reproduces the first result exactly.
    EXPECT_NE(Adjusted(pic, pic.pBits.size()), first);
    g->nThreshold1 = 40, g->nThreshold2 = 200;
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    EXPECT_EQ(Adjusted(pic, pic.pBits.size()), first);
    // Outside the rectangle the copy holds the picture.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pic.pAdjustedBits[static_cast<std::size_t>(c)], At(pic, 0, 0, c));
}

// Both depths are checked, and each preview must match the reference operation run over a whole
// clone with the same rectangle.
TEST_F(Previews, DifferentiationAndAveragingMatchTheOperationsOnACopy) {
    for (int bits : {8, 24}) {
        CPicture0 pic = MakePicture(bits, 13, 9);
        testing_support::Fill(
            pic, [](int x, int y, int c) { return (x * 37 + y * y * 11 + c * 50) % 256; });
        testing_support::SetRect(pic, 1, 2, 12, 9);

        g->nDifferentiation = 60;
        ASSERT_TRUE(PreviewDifferentiation(*g, pic));
        CPicture0 expected = testing_support::ClonePicture(pic);
        reference::Differentiate(expected, 60.0f);
        EXPECT_EQ(Adjusted(pic, pic.pBits.size()),
                  std::vector<unsigned char>(expected.pBits.begin(), expected.pBits.end()));

        g->nAveraging = 4;
        ASSERT_TRUE(PreviewAveraging(*g, pic));
        expected = testing_support::ClonePicture(pic);
        reference::RowRunningMean(expected, 4);
        reference::ColumnRunningMean(expected, 4);
        EXPECT_EQ(Adjusted(pic, pic.pBits.size()),
                  std::vector<unsigned char>(expected.pBits.begin(), expected.pBits.end()));

        ASSERT_TRUE(PreviewRowAveraging(*g, pic));
        expected = testing_support::ClonePicture(pic);
        // The expected clone widens its rectangle to the full 13 x 9 before the row mean, so this
        // asserts that the row-averaging preview covers the whole picture rather than only the set
        // rectangle.
        testing_support::SetRect(expected, 0, 0, 13, 9);
        reference::RowRunningMean(expected, 4);
        EXPECT_EQ(Adjusted(pic, pic.pBits.size()),
                  std::vector<unsigned char>(expected.pBits.begin(), expected.pBits.end()));
    }
}

TEST_F(Previews, AveragingBelowWidthTwoAndWhole8OnColourDoNothing) {
    CPicture0 pic = MakePicture(24, 5, 4);
    testing_support::FillRandom(pic, 9);
    // The copy is allocated before the calls, and the test expects it to read as all zeros; a
    // width of 1, or the whole-8 averaging on a 24-bit picture, still returns true but must leave
    // every byte as it was.
    pic.pAdjustedBits.Allocate(pic.pBits.size());
    g->nAveraging = 1;
    EXPECT_TRUE(PreviewAveraging(*g, pic));
    EXPECT_EQ(Adjusted(pic, pic.pBits.size()), std::vector<unsigned char>(pic.pBits.size(), 0));
    g->nAveraging = 4;
    EXPECT_TRUE(PreviewAveragingWhole8(*g, pic));
    EXPECT_EQ(Adjusted(pic, pic.pBits.size()), std::vector<unsigned char>(pic.pBits.size(), 0));
}

TEST_F(Previews, WithoutASourceNothingHappens) {
    CPicture0 pic = MakePicture(24, 4, 4);
    pic.fZoom = 0.5f;  // the display copy is the source, and there is none
    g->nThreshold2 = 200;
    // A missing source is not reported as failure: the call returns true and the adjusted copy
    // stays empty.
    EXPECT_TRUE(PreviewThresholdBand(*g, pic));
    EXPECT_TRUE(pic.pAdjustedBits.empty());
    pic.fZoom = 1.0f;
    pic.nChannel = 2;  // a channel view previews its display copy too
    EXPECT_TRUE(PreviewDifferentiation(*g, pic));
    EXPECT_TRUE(pic.pAdjustedBits.empty());
}

// Zoom 0.5: the reduced copy is the source and the area is the rectangle halved. The copy is
// narrower than half the picture (its width is rounded down to a multiple of 4), so the area is
// cut at the copy's edge rather than read past it.
TEST_F(Previews, ZoomedOutPreviewsTheReducedCopyWithinItsEdges) {
    CPicture0 pic = MakePicture(8, 14, 6);
    pic.fZoom = 0.5f;
    testing_support::SetRect(pic, 2, 0, 14, 6);  // halved: [1, 7) x [0, 3), copy is 4 wide
    // 14 halved is 7, rounded down to a multiple of 4 gives 4, so the halved area [1, 7) is cut to
    // [1, 4).
    const int w = 4, h = 3;
    pic.pDispInfo.Allocate(1);
    pic.pDispInfo[0].bmiHeader.biWidth = w;
    pic.pDispInfo[0].bmiHeader.biHeight = h;
    pic.pDispInfo[0].bmiHeader.biBitCount = 8;
    pic.pDispBits.Allocate(w * h);
    for (int i = 0; i < w * h; ++i)
        pic.pDispBits[static_cast<std::size_t>(i)] = static_cast<unsigned char>(100 + i);
    g->nThreshold1 = 0, g->nThreshold2 = 255;
    // With thresholds 0 and 255 every level from 100 upward lies in (0, 255], so columns 1 to 3
    // become 255, while column 0, outside the area, keeps its display byte 100 + y * 4.
    ASSERT_TRUE(PreviewThresholdBand(*g, pic));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(pic.pAdjustedBits[static_cast<std::size_t>(y * w + x)],
                      x >= 1 ? 255 : 100 + y * w + x)
                << x << "," << y;
    // These previews only have to succeed on the narrow copy; their bytes are not checked, which
    // leaves the edge cut as the only behaviour under test here.
    g->nDifferentiation = 0;
    ASSERT_TRUE(PreviewDifferentiation(*g, pic));
    g->nAveraging = 8;
    ASSERT_TRUE(PreviewAveraging(*g, pic));
}

}  // namespace
