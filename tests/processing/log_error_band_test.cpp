// A pixel whose sigma = 5 response is exactly 0 while the factored (row, then column) sum of the
// same taps comes out a rounding error above 0: only the direct sum may decide it. At sigma = 5
// the taps at (1, 7) and (7, 1) are exactly 0 (r^2 = 50 = 2 sigma^2), but their factors R(1) G(7)
// + G(1) R(7) are not, so a dark window holding levels only there sums to exactly 0 directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "picture/global_state.h"
#include "processing/log_kernels.h"
#include "processing/multi_resolution_log.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

constexpr int kSize = 64;
constexpr int kX = 24, kY = 32;
// Levels at offsets from (kX, kY) where the sigma = 5 taps are 0; with them every neighbour of
// the pixel has a negative response at sigma = 5.
const std::map<std::pair<int, int>, int> kZeroTapLevels = {
    {{-7, 1}, 180}, {{-1, -7}, 92}, {{7, 1}, 178},  {{-1, 7}, 44},
    {{5, 5}, 255},  {{-5, 5}, 255}, {{5, -5}, 255}, {{-5, -5}, 255},
};

// Dark, with a bright band at columns kX + 16 and kX + 17: outside the sigma = 5 windows of the
// pixel and its neighbours (offsets -15 .. 14), inside the sigma = 6 and 5.5 ones, where it makes
// the pixel's right neighbour black, so the pixel is a candidate at sigma = 5.
CPicture0 BandPicture() {
    CPicture0 pic = MakePicture(8, kSize, kSize);
    testing_support::Fill(pic,
                          [](int x, int, int) { return x == kX + 16 || x == kX + 17 ? 255 : 0; });
    for (const auto& [at, level] : kZeroTapLevels) At(pic, kX + at.first, kY + at.second) = level;
    return pic;
}

TEST(LogErrorBand, AResponseOfExactlyZeroIsWhiteWhateverTheFactoredSumSays) {
    // The case's premise, from the kernel's taps and factors.
    const LogKernel k = MakeLogKernel(7);
    ASSERT_EQ(k.size, 30);
    const int half = k.size / 2;
    double direct = 0, factored = 0;
    for (int a = 0; a < k.size; ++a) {
        double ramp = 0, bell = 0;
        for (int b = 0; b < k.size; ++b) {
            const auto it = kZeroTapLevels.find({b - half, a - half});
            const double v = it == kZeroTapLevels.end() ? 0.0 : it->second;
            direct += v * k.At(a, b);
            ramp += v * k.ramp[b];
            bell += v * k.bell[b];
        }
        factored += ramp * k.bell[a] + bell * k.ramp[a];
    }
    EXPECT_EQ(direct, 0.0);
    EXPECT_GT(factored, 0.0);
    EXPECT_LT(factored, k.separableError);

    for (int threads : {1, 0}) {
        SetProcessingThreads(threads);
        CPicture0 src = BandPicture();
        CGlobalState g{};
        // Through sigma = 5.5 the pixel is a candidate (black) and so is everything to its right;
        // at sigma = 5 it and its neighbours turn white, and its right neighbours are black again
        // only as the rim of the pixels beyond them. A factored sign would have kept the pixel
        // black and its left neighbours with it.
        for (int levels : {2, 3}) {
            CPicture0 dst = MakePicture(8, kSize, kSize);
            ASSERT_EQ(MultiResolutionLog(g, src, dst, levels), LogSegmentation::kDone);
            const int firstBlack = levels == 2 ? 0 : 1;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    EXPECT_EQ(At(dst, kX + dx, kY + dy), dx >= firstBlack ? 0 : 255)
                        << "levels " << levels << " at " << dx << " " << dy << ", threads "
                        << threads;
        }
        CPicture0 two = MakePicture(8, kSize, kSize);
        ASSERT_EQ(MultiResolutionLog(g, src, two, 2), LogSegmentation::kDone);
        // The chunk is dense in candidates (the black regions left of the band and right of it).
        int black = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) black += At(two, x, y) == 0;
        EXPECT_GT(black, kSize * kSize / 2) << threads;
    }
    SetProcessingThreads(0);
}

}  // namespace
