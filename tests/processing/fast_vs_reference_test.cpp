// The routines give the same bytes as their plain versions on random pictures, rectangles,
// channel views and parameters, on one thread and on all of them, with and without the wide
// vector loops.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/filter_compare.h"
#include "processing/invert_picture.h"
#include "processing/mean_divider.h"
#include "processing/reference_ops.h"
#include "processing/rotate90.h"
#include "processing/row_parallel.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"
#include "support/picture_maker.h"

namespace {

using testing_support::Lcg;

using filter_compare::Describe;
using filter_compare::Shape;

// Small shapes at random, and pictures large enough to be split over threads.
std::vector<Shape> Shapes(bool large) {
    std::vector<Shape> shapes;
    Lcg rng(7);
    for (int i = 0; i < 40; ++i) {
        Shape s{};
        s.bits = i % 2 ? 24 : 8;
        s.width = rng.Uniform(1, 70);
        s.height = rng.Uniform(1, 40);
        s.channel = s.bits == 24 ? rng.Uniform(0, 4) : 0;
        s.x1 = rng.Uniform(0, s.width);
        s.x2 = rng.Uniform(s.x1, s.width);
        s.y1 = rng.Uniform(0, s.height);
        s.y2 = rng.Uniform(s.y1, s.height);
        if (i % 5 == 0) s.x1 = s.y1 = 0, s.x2 = s.width, s.y2 = s.height;
        shapes.push_back(s);
    }
    // Square pictures (turned in place), with odd and even sides.
    shapes.push_back({8, 33, 33, 0, 3, 4, 30, 31});
    shapes.push_back({24, 32, 32, 2, 0, 0, 32, 32});
    shapes.push_back({8, 1, 1, 0, 0, 0, 1, 1});
    if (!large) return shapes;
    shapes.push_back({8, 600, 600, 0, 0, 0, 600, 600});
    shapes.push_back({24, 401, 401, 0, 0, 0, 401, 401});
    shapes.push_back({8, 900, 500, 0, 0, 0, 900, 500});
    shapes.push_back({8, 901, 499, 0, 13, 7, 880, 491});
    shapes.push_back({24, 641, 333, 0, 0, 0, 641, 333});
    shapes.push_back({24, 640, 330, 2, 5, 9, 600, 320});
    return shapes;
}

CPicture0 Make(const Shape& s, std::uint32_t seed) {
    CPicture0 pic = testing_support::MakePicture(s.bits, s.width, s.height);
    // Smooth areas as well as noise, so that thresholds and gradients meet both.
    Lcg rng(seed);
    const int bpp = s.bits / 8;
    for (int y = 0; y < s.height; ++y) {
        unsigned char* row = pic.pBits.data() + y * pic.Stride(s.bits);
        for (int x = 0; x < s.width; ++x)
            for (int c = 0; c < bpp; ++c) {
                const int noise = static_cast<int>(rng.Next() % 256);
                row[x * bpp + c] = static_cast<unsigned char>(
                    (x + y) % 37 < 18 ? (3 * x + 5 * y + 40 * c + noise % 5) % 256 : noise);
            }
    }
    pic.nChannel = s.channel;
    testing_support::SetRect(pic, s.x1, s.y1, s.x2, s.y2);
    return pic;
}

// Runs `plain` once on a copy of each random picture, and `fast` on copies of it with 1 thread
// and with all, in the baseline and in the wide vector copies.
void Compare(const std::function<void(CPicture0&)>& fast,
             const std::function<void(CPicture0&)>& plain, const std::string& what,
             bool large = true) {
    std::uint32_t seed = 1;
    for (const Shape& s : Shapes(large)) {
        const std::string diff = filter_compare::CompareOne(Make(s, seed++), fast, plain);
        ASSERT_TRUE(diff.empty()) << what << ", " << Describe(s) << ", " << diff;
    }
}

TEST(FastVersusPlain, Threshold) {
    for (int t : {-7, 0, 1, 77, 128, 254, 255, 300})
        Compare([t](CPicture0& p) { ThresholdPicture(p, t, 1); },
                [t](CPicture0& p) { reference::Threshold(p, t); },
                "threshold " + std::to_string(t));
}

TEST(FastVersusPlain, Band) {
    const std::pair<int, int> bands[] = {{50, 100},  {-1, 256}, {0, 255}, {100, 101},
                                         {100, 102}, {200, 20}, {-10, 3}};
    for (const auto& band : bands) {
        const int lo = band.first, hi = band.second;
        Compare([=](CPicture0& p) { ThresholdBand(p, lo, hi, 1); },
                [=](CPicture0& p) { reference::Band(p, lo, hi); },
                "band " + std::to_string(lo) + "," + std::to_string(hi));
    }
}

TEST(FastVersusPlain, Invert) {
    Compare([](CPicture0& p) { InvertPicture(p); }, [](CPicture0& p) { reference::Invert(p); },
            "invert");
}

TEST(FastVersusPlain, Differentiate) {
    for (float t : {-1.0f, 0.0f, 3.5f, 10.7f, 60.0f, 141.42f, 400.0f, std::nanf("")}) {
        Compare(
            [t](CPicture0& p) {
                if (p.nBpp == 8)
                    DifferentiatePicture8(p, t);
                else
                    DifferentiatePicture24(p, t);
            },
            [t](CPicture0& p) { reference::Differentiate(p, t); },
            "differentiate " + std::to_string(t));
    }
    Compare([](CPicture0& p) { DifferentiateWhole8(p, 20.0f); },
            [](CPicture0& p) {
                if (p.nBpp == 8) reference::Differentiate(p, 20.0f, false);
            },
            "whole picture");
}

TEST(FastVersusPlain, BoxSmooth) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 14, 16, 17}) {
        Compare([n](CPicture0& p) { ASSERT_TRUE(BoxSmooth(p, n)); },
                [n](CPicture0& p) {
                    if (p.nBpp == 24 && p.nChannel == 4) p.nChannel = 0;  // grey view: every byte
                    reference::BoxSmooth(p, n);
                },
                "box " + std::to_string(n), n <= 7);
    }
}

TEST(FastVersusPlain, RunningMeans) {
    for (int n : {2, 3, 4, 6, 8, 9, 12, 28, 33, 257, 259, 5000}) {
        Compare(
            [n](CPicture0& p) {
                ASSERT_TRUE(RowRunningMean(p, n));
                ASSERT_TRUE(ColumnRunningMean(p, n));
            },
            [n](CPicture0& p) {
                reference::RowRunningMean(p, n);
                reference::ColumnRunningMean(p, n);
            },
            "running means " + std::to_string(n));
    }
}

TEST(FastVersusPlain, Rotate) {
    for (int direction : {0, 1})
        Compare([direction](CPicture0& p) { ASSERT_TRUE(RotatePicture90(p, direction)); },
                [direction](CPicture0& p) { p = reference::Rotate90(p, direction); },
                "turn " + std::to_string(direction));
}

// The quotient through one float division equals the integer quotient for every window sum:
// checked over every sum of every divisor up to 1024 and of the largest divisors.
TEST(MeanOf, EqualsIntegerDivisionForEverySum) {
    std::vector<std::uint32_t> divisors;
    for (std::uint32_t d = 1; d <= 1024; ++d) divisors.push_back(d);
    for (std::uint32_t d : {4096u, 30000u, 65519u, 65535u}) divisors.push_back(d);
    for (std::uint32_t d : divisors)
        for (std::uint32_t s = 0; s <= 255 * d; ++s)
            if (MeanOf(s, d) != s / d) FAIL() << s << " / " << d;
}

}  // namespace

// The 16-bit multiplication gives the integer quotient for every mean it takes on (every sum of
// every divisor it accepts), and so does DivideSums16 in both vector copies and its tail.
TEST(MeanDivider, EqualsIntegerDivisionForEverySum) {
    int accepted = 0;
    for (std::uint32_t d = 1; d <= 300; ++d) {
        MeanDivider div;
        if (!div.Set(d)) continue;
        ++accepted;
        for (std::uint32_t s = 0; s <= 255 * d; ++s)
            if (div(static_cast<std::uint16_t>(s)) != s / d) FAIL() << s << " / " << d;
    }
    EXPECT_GE(accepted, 160);
    for (bool wide : {true, false}) {
        SetWideVectors(wide);
        for (std::uint32_t d : {2u, 8u, 36u, 49u, 144u, 169u, 196u, 256u, 257u}) {
            std::vector<std::uint16_t> sums;
            for (std::uint32_t s = 0; s <= 255 * d; ++s)
                sums.push_back(static_cast<std::uint16_t>(s));
            std::vector<unsigned char> means(sums.size());
            DivideSums16(sums.data(), means.data(), static_cast<std::int64_t>(sums.size()), d);
            for (std::uint32_t s = 0; s <= 255 * d; ++s)
                ASSERT_EQ(means[s], s / d) << s << " / " << d << (wide ? " wide" : " base");
        }
    }
    SetWideVectors(true);
}
