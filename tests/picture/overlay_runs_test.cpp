// The overlay arithmetic over runs of bytes, on the baseline and the AVX2 kernels alike: every
// pair of bytes against the rules written out in float, at several percents, over runs whose
// lengths and starts leave tails of every size, and in place.
#include "picture/overlay_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture/overlay_pair.h"
#include "platform/simd_dispatch.h"

namespace {

// v = a p / 100 + b (1 - p / 100) in 32-bit float, p limited to 0..100 (not a number: 0), v of
// 255 or more gives 255, truncated.
std::uint8_t BlendRule(int a, int b, float percent) {
    float p = percent;
    if (!(p >= 0.0f)) p = 0.0f;
    if (p > 100.0f) p = 100.0f;
    const float alpha = p / 100.0f;
    const float v = static_cast<float>(a) * alpha + static_cast<float>(b) * (1.0f - alpha);
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v);
}

// d = 128 - (a - b) 1.5 in 32-bit float, 255 or more gives 255, below 0 gives 0, truncated.
std::uint8_t DifferenceRule(int a, int b) {
    const float d = 128.0f - static_cast<float>(a - b) * 1.5f;
    if (d >= 255.0f) return 255;
    if (d < 0.0f) return 0;
    return static_cast<std::uint8_t>(d);
}

// Every pair (a, b) once: a = i / 256, b = i % 256.
struct AllPairs {
    std::vector<std::uint8_t> a, b;
    AllPairs() : a(65536), b(65536) {
        for (int i = 0; i < 65536; ++i) {
            a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i / 256);
            b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 256);
        }
    }
};

class OverlayRuns : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { SetWideVectors(GetParam()); }
    void TearDown() override { SetWideVectors(true); }
    const AllPairs pairs;
};

// Runs of the pairs: all at once, then pieces of lengths 1 to 70 at changing starts, so every
// kernel's tail and every alignment is met.
template <typename Run>
void InPieces(std::size_t total, Run run) {
    run(0, total);
    std::size_t at = 0, length = 1;
    while (at < total) {
        const std::size_t n = std::min(length, total - at);
        run(at, n);
        at += n;
        length = length % 70 + 1;
    }
}

TEST_P(OverlayRuns, BlendEqualsTheRuleForEveryPairOfBytes) {
    for (const float percent :
         {50.0f, 0.0f, 100.0f, 25.0f, 30.0f, 33.3f, 75.0f, 99.9f, 0.1f, -20.0f, 400.0f, NAN}) {
        std::vector<std::uint8_t> out(65536, 7);
        InPieces(out.size(), [&](std::size_t at, std::size_t n) {
            BlendRun(pairs.a.data() + at, pairs.b.data() + at, out.data() + at,
                     static_cast<std::int64_t>(n), percent);
        });
        int wrong = 0;
        for (int i = 0; i < 65536; ++i) {
            const int a = i / 256, b = i % 256;
            const std::uint8_t want = BlendRule(a, b, percent);
            ASSERT_EQ(want, BlendByte(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                                      percent));
            if (out[static_cast<std::size_t>(i)] != want && ++wrong < 4)
                ADD_FAILURE() << percent << "% of " << a << " and " << b << ": "
                              << int{out[static_cast<std::size_t>(i)]} << ", not " << int{want};
        }
        EXPECT_EQ(wrong, 0) << percent;
    }
}

TEST_P(OverlayRuns, DifferenceEqualsTheRuleForEveryPairOfBytes) {
    std::vector<std::uint8_t> out(65536, 7);
    InPieces(out.size(), [&](std::size_t at, std::size_t n) {
        DifferenceRun(pairs.a.data() + at, pairs.b.data() + at, out.data() + at,
                      static_cast<std::int64_t>(n));
    });
    for (int i = 0; i < 65536; ++i) {
        const int a = i / 256, b = i % 256;
        const std::uint8_t want = DifferenceRule(a, b);
        ASSERT_EQ(want, DifferenceByte(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)));
        ASSERT_EQ(out[static_cast<std::size_t>(i)], want) << a << " - " << b;
    }
}

TEST_P(OverlayRuns, RunsInPlaceOverPictureZerosBytes) {
    std::vector<std::uint8_t> blend = pairs.a, difference = pairs.a;
    BlendRun(blend.data() + 1, pairs.b.data() + 1, blend.data() + 1, 65533, 40.0f);
    DifferenceRun(difference.data() + 1, pairs.b.data() + 1, difference.data() + 1, 65533);
    EXPECT_EQ(blend[0], pairs.a[0]);
    EXPECT_EQ(blend[65535], pairs.a[65535]);
    for (int i = 1; i < 65534; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        ASSERT_EQ(blend[k], BlendRule(pairs.a[k], pairs.b[k], 40.0f)) << i;
        ASSERT_EQ(difference[k], DifferenceRule(pairs.a[k], pairs.b[k])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, OverlayRuns, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Wide" : "Baseline";
                         });

}  // namespace
