// The live preview's single pass gives the adjusted copy and the histogram that the levels on
// the display and the adjusted histogram give one after the other, for every kind of source.
#include "processing/levels_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture/display_copy.h"
#include "picture/work_rect.h"
#include "processing/brightness_histogram.h"
#include "processing/levels.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

// One source for the preview: bit depth, size, the view channel, the zoom set before the display
// copy is built, and the processing rectangle as x1, y1 to x2, y2, exclusive at the far edge.
struct Case {
    const char* name;
    int bits, width, height;
    int channel;
    float zoom;
    int x1, y1, x2, y2;  // processing rectangle
};

// EmptyRect has x1 equal to x2, so its rectangle has no width; Rgb24ZoomedOut puts its rectangle
// on a half-size display copy.
const Case kCases[] = {
    {"Grey8Whole", 8, 37, 21, 0, 1.0f, 0, 0, 37, 21},
    {"Grey8Inside", 8, 37, 21, 0, 1.0f, 5, 3, 30, 17},
    {"Rgb24Inside", 24, 33, 19, 0, 1.0f, 2, 1, 31, 18},
    {"Rgb24ZoomedOut", 24, 40, 20, 0, 0.5f, 10, 4, 30, 20},
    {"Green24Channel", 24, 30, 12, 2, 1.0f, 3, 2, 25, 11},
    {"Grey24Channel", 24, 30, 12, 4, 1.0f, 0, 0, 30, 12},
    {"EmptyRect", 8, 16, 8, 0, 1.0f, 4, 4, 4, 8},
};

// Fields in LevelsParams order: brightness, input low and high, output low and high, gamma,
// rectangle flag. The brightness differs in each set (12, -40, 0), so SCOPED_TRACE tells them
// apart.
const LevelsParams kLevels[] = {
    {12, 20, 230, 5, 250, 1.4f, 1},
    {-40, 0, 255, 255, 0, 0.5f, 1},
    {0, 100, 101, 0, 255, 1.0f, 1},
};

CPicture0 Picture(const Case& c, std::uint32_t seed) {
    CPicture0 pic = MakePicture(c.bits, c.width, c.height);
    testing_support::FillRandom(pic, seed);
    pic.nChannel = c.channel;
    pic.fZoom = c.zoom;
    // The display copy is built after the channel and zoom are set, so it follows this view and
    // zoom.
    UpdateDisplayCopy(pic);
    testing_support::SetRect(pic, c.x1, c.y1, c.x2, c.y2);
    return pic;
}

class LevelsPreviewTest : public ::testing::TestWithParam<Case> {};

TEST_P(LevelsPreviewTest, SameCopyAndHistogramAsTheTwoSteps) {
    const Case& c = GetParam();
    std::uint32_t seed = 1;
    for (const LevelsParams& levels : kLevels) {
        SCOPED_TRACE(levels.brightness);
        // Both pictures use the same seed and so start alike; the seed moves on only after the
        // second.
        CPicture0 fused = Picture(c, seed);
        CPicture0 steps = Picture(c, seed++);
        CGist live, reference;
        ASSERT_TRUE(PreviewLevels(fused, levels, live));
        ASSERT_TRUE(ApplyLevelsToDisplay(steps, levels));
        // The reference histogram is read from the adjusted copy that the display step has just
        // written.
        ComputeAdjustedHistogram(steps, reference, GetWorkRect(steps, true));
        ASSERT_EQ(fused.pAdjustedBits.size(), steps.pAdjustedBits.size());
        EXPECT_EQ(std::memcmp(fused.pAdjustedBits.data(), steps.pAdjustedBits.data(),
                              steps.pAdjustedBits.size()),
                  0);
        ASSERT_EQ(live.pBins.size(), 256u);
        for (int v = 0; v < 256; ++v) ASSERT_EQ(live.pBins[v], reference.pBins[v]) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, LevelsPreviewTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
