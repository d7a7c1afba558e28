// The threshold search on histograms with all their weight in one bin: the step sequences, no
// steps at all, and starts at the ends of the bins.
#include "processing/iterative_threshold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> OneBin(int bin) {
    std::vector<float> h(256, 0.0f);
    h[bin] = 1.0f;
    return h;
}

// The thresholds after 1, 2, ... steps from t0.
std::vector<int> Steps(const std::vector<float>& h, int t0, int n) {
    std::vector<int> out;
    std::int32_t t = t0;
    for (int i = 0; i < n; ++i) out.push_back(IterativeThresholdStep(h.data(), t, &t));
    return out;
}

TEST(IterativeThreshold, MovesHalfwayTowardTheMeanEachStep) {
    EXPECT_EQ(Steps(OneBin(100), 125, 7), (std::vector<int>{112, 106, 103, 101, 100, 100, 100}));
    std::int32_t t = -1;
    IterativeThreshold(OneBin(100).data(), 125, 10, &t);
    EXPECT_EQ(t, 100);
}

TEST(IterativeThreshold, BinTwoHundredFiftyFiveNeverEntersTheUpperSum) {
    EXPECT_EQ(Steps(OneBin(255), 125, 10), (std::vector<int>{62, 31, 15, 7, 3, 1, 0, 0, 0, 0}));
}

TEST(IterativeThreshold, NoStepsLeavesTheStart) {
    std::int32_t t = -1;
    IterativeThreshold(OneBin(10).data(), 125, 0, &t);
    EXPECT_EQ(t, 125);
}

TEST(IterativeThreshold, StartsOutsideTheBinsReadOnlyTheBins) {
    const std::vector<float> h = OneBin(255);
    std::int32_t t = 0;
    // From 256 the lower sum holds every bin: (255 + 256) / 2.
    EXPECT_EQ(IterativeThresholdStep(h.data(), 256, &t), 255);
    EXPECT_EQ(IterativeThresholdStep(h.data(), 1000, &t), (255 + 1000) / 2);
    EXPECT_EQ(IterativeThresholdStep(OneBin(100).data(), -50, &t), (100 - 50) / 2);
}

}  // namespace
