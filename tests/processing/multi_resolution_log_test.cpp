// The multi-scale segmentation: the kernel table, hand-worked pictures, the destination's
// shape, and the same bytes as a plain run of the definition (direct sums of the taps, the mask
// of 255 / 0 / 128 in the picture's row layout) on random pictures of every size class.
#include "processing/multi_resolution_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/simd_dispatch.h"
#include "processing/log_kernels.h"
#include "processing/row_parallel.h"
#include "support/log_cases.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::Lcg;
using testing_support::MakePicture;

// Reflection without repeating the edge, applied until the index lies inside.
int Reflect(int i, int n) {
    // A single index maps to 0. Otherwise the loop repeats because one reflection can overshoot on
    // small n: i = -5, n = 3 gives 5, then 2 * 2 - 5 = -1, then 1.
    if (n == 1) return 0;
    while (i < 0 || i > n - 1) i = i < 0 ? -i : 2 * (n - 1) - i;
    return i;
}

// Laplacian-of-Gaussian tap without a normalising factor. It is negative at the centre, 0 where
// r^2 = 2 sigma^2, and positive beyond.
double Tap(double sigma, int dy, int dx) {
    const double r2 = dx * dx + dy * dy;
    const double s2 = sigma * sigma;
    return (r2 / (s2 * s2) - 2.0 / s2) * std::exp(-r2 / (2.0 * s2));
}

// The routine as its steps read, on the picture's own row layout.
std::vector<unsigned char> PlainLog(const CPicture0& src, int levels) {
    // The mask uses the picture's stride, so its layout matches the rows and the filler bytes stay
    // 0.
    const int w = src.nWidth, h = src.nHeight;
    const std::int64_t s = src.Stride(8);
    // Window sizes for scales 0 .. 9, the same values the kernel table test derives from sigma.
    static const int kSize[10] = {10, 12, 14, 18, 20, 24, 26, 30, 32, 36};
    std::vector<unsigned char> mask(static_cast<std::size_t>(s * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask[y * s + x] = 255;
    // Levels outside 1 .. 10 run all ten passes and then repeat scale 0.
    const bool all = levels < 1 || levels > 10;
    int counter = 0;
    // One pass at sigma 1.5 + 0.5 scale: only pixels still at 255 are recomputed, and they stay
    // 255 when the response is positive, otherwise they become 0. Each survivor then marks its
    // zero neighbours 128, reflected at the edges. Only after the whole scan do those marks turn
    // back to 255, so restored pixels cannot spread again within the same pass.
    auto pass = [&](int scale) {
        const double sigma = 1.5 + 0.5 * scale;
        const int k = kSize[scale];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (mask[y * s + x] != 255) continue;
                double r = 0;
                for (int a = 0; a < k; ++a)
                    for (int b = 0; b < k; ++b)
                        r += At(src, Reflect(x - k / 2 + b, w), Reflect(y - k / 2 + a, h)) *
                             Tap(sigma, a - k / 2, b - k / 2);
                mask[y * s + x] = r > 0 ? 255 : 0;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (mask[y * s + x] != 255) continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        unsigned char& n = mask[Reflect(y + dy, h) * s + Reflect(x + dx, w)];
                        if (n == 0) n = 128;
                    }
            }
        for (unsigned char& m : mask)
            if (m == 128) m = 255;
    };
    // Passes run from the coarsest scale, 9, downwards. The counter stops after levels passes, and
    // with levels 0, below 0 or above 10 it never matches, so all ten run.
    for (int scale = 9; scale >= 0; --scale) {
        pass(scale);
        if (++counter == levels) break;
    }
    if (all) pass(0);
    std::vector<unsigned char> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(static_cast<unsigned char>(255 - mask[y * s + x]));
    return out;
}

// Every call uses a fresh global state, expects kDone and returns the destination's bytes.
std::vector<unsigned char> Segment(CPicture0& src, CPicture0& dst, int levels) {
    CGlobalState g{};
    EXPECT_EQ(MultiResolutionLog(g, src, dst, levels), LogSegmentation::kDone);
    return testing_support::PixelBytes(dst);
}

// Size rule: 6 sigma + 1 at scale 0, 6 sigma at odd scales, 6 sigma - 1 at even ones. For example
// scale 2 has sigma 2.5, giving 14, and scale 7 has sigma 5, giving 30. Tap sums stay negative,
// and every tap must equal the sum of its two separable factor products to within 1e-15.
TEST(LogKernels, TableSizesAndTapSums) {
    for (int scale = 0; scale < kLogScales; ++scale) {
        const LogKernel k = MakeLogKernel(scale);
        const double sigma = LogSigma(scale);
        const int rule = scale == 0  ? static_cast<int>(6 * sigma + 1)
                         : scale % 2 ? static_cast<int>(6 * sigma)
                                     : static_cast<int>(6 * sigma - 1);
        EXPECT_EQ(k.size, rule) << scale;
        double sum = 0;
        for (int a = 0; a < k.size; ++a)
            for (int b = 0; b < k.size; ++b) {
                // Exact equality: the table must be built with the same formula as Tap.
                EXPECT_EQ(k.At(a, b), Tap(sigma, a - k.size / 2, b - k.size / 2));
                sum += k.At(a, b);
            }
        EXPECT_LT(sum, -0.16) << scale;
        EXPECT_GT(sum, -0.60) << scale;
        if (scale == 9) {
            EXPECT_NEAR(sum, -0.34, 0.01);
        }
        // The separable responses' bound is far below any response that matters.
        EXPECT_GT(k.separableError, 0.0);
        EXPECT_LT(k.separableError, 1e-6);
        for (int a = 0; a < k.size; ++a)
            for (int b = 0; b < k.size; ++b)
                EXPECT_NEAR(k.At(a, b), k.ramp[b] * k.bell[a] + k.bell[b] * k.ramp[a], 1e-15);
        // The centre is negative, the ring positive.
        EXPECT_LT(k.At(k.size / 2, k.size / 2), 0.0);
        // The centre row's first tap lies about 3 sigma out, past the zero ring at sqrt(2) sigma,
        // so it is positive.
        EXPECT_GT(k.At(k.size / 2, 0), 0.0);
    }
}

// Levels 1 .. 10 give that many passes; anything else gives 11. Pass i uses scale 9 - i, and pass
// 10, the extra one, uses scale 0 again.
TEST(LogKernels, PassesByLevels) {
    EXPECT_EQ(LogPassCount(1), 1);
    EXPECT_EQ(LogPassCount(10), 10);
    for (int levels : {0, -3, 11, 1000}) EXPECT_EQ(LogPassCount(levels), 11);
    EXPECT_EQ(LogPassScale(0), 9);
    EXPECT_EQ(LogPassScale(9), 0);
    EXPECT_EQ(LogPassScale(10), 0);
}

// For n = 40, -1 maps to 1, 40 to 38 and 57 to 2 * 39 - 57 = 21. Small n, where one reflection is
// not enough, are compared with the local Reflect.
TEST(LogKernels, ReflectionRepeatsForSmallPictures) {
    EXPECT_EQ(ReflectedIndex(-1, 40), 1);
    EXPECT_EQ(ReflectedIndex(-18, 40), 18);
    EXPECT_EQ(ReflectedIndex(40, 40), 38);
    EXPECT_EQ(ReflectedIndex(57, 40), 21);
    for (int n : {1, 2, 3, 7})
        for (int i = -40; i < 40; ++i) EXPECT_EQ(ReflectedIndex(i, n), Reflect(i, n)) << i << n;
}

TEST(MultiResolutionLog, UniformPictureIsWhite) {
    // Level 0 gives responses of exactly 0 (not positive): every pixel is decided by the direct
    // sum, as the fast responses cannot tell its sign.
    for (int level : {137, 255, 0})
        for (int levels : {1, 10, 0}) {
            CPicture0 src = MakePicture(8, 130, 90);
            testing_support::Fill(src, [&](int, int, int) { return level; });
            CPicture0 dst = MakePicture(8, 130, 90);
            for (unsigned char v : Segment(src, dst, levels)) ASSERT_EQ(v, 255) << levels;
        }
}

class DarkSquare : public ::testing::TestWithParam<LogSquareCase> {};

// The dark 9 x 9 square covers 16 .. 24 on a background of 200. lo and hi take the smallest and
// largest x or y of any black pixel.
TEST_P(DarkSquare, GivesABlackBlobOfKnownSizeAndSpan) {
    const LogSquareCase c = GetParam();
    CPicture0 src = MakePicture(8, 40, 40);
    testing_support::Fill(
        src, [](int x, int y, int) { return x >= 16 && x <= 24 && y >= 16 && y <= 24 ? 0 : 200; });
    CPicture0 dst = MakePicture(8, 40, 40);
    Segment(src, dst, c.levels);
    int black = 0, lo = 40, hi = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const unsigned char v = At(dst, x, y);
            ASSERT_TRUE(v == 0 || v == 255);
            if (v != 0) continue;
            ++black;
            lo = std::min({lo, x, y});
            hi = std::max({hi, x, y});
        }
    EXPECT_EQ(black, c.black);
    EXPECT_EQ(lo, c.lo);
    EXPECT_EQ(hi, c.hi);
}

// Each case is {levels, black count, lo, hi}. A single coarse pass gives 285 black pixels within
// 11 .. 29. All passes, whether asked for as 10 or as 0, give 121 within 15 .. 25, an 11 x 11
// span, so that box must be filled completely.
INSTANTIATE_TEST_SUITE_P(Levels, DarkSquare,
                         ::testing::Values(LogSquareCase{1, 285, 11, 29},
                                           LogSquareCase{10, 121, 15, 25},
                                           LogSquareCase{0, 121, 15, 25}),
                         [](const auto& info) {
                             return "levels" + std::to_string(info.param.levels);
                         });

// Random blobs over noise, so that every scale keeps some candidates and drops others.
void FillBlobs(CPicture0& pic, std::uint32_t seed) {
    Lcg rng(seed);
    const int w = pic.nWidth, h = pic.nHeight;
    std::vector<int> cx, cy, r, lv;
    // 3 + w h / 300 discs, each with a random centre, a radius of 1 .. 9 and a level; a later disc
    // overwrites an earlier one. The background is noise of 120 .. 159, drawn from the same
    // generator during Fill.
    for (int i = 0; i < 3 + (w * h) / 300; ++i) {
        cx.push_back(rng.Uniform(0, w - 1));
        cy.push_back(rng.Uniform(0, h - 1));
        r.push_back(rng.Uniform(1, 9));
        lv.push_back(rng.Uniform(0, 255));
    }
    testing_support::Fill(pic, [&](int x, int y, int) {
        int v = 120 + static_cast<int>(rng.Next() % 40);
        for (std::size_t i = 0; i < cx.size(); ++i)
            if ((x - cx[i]) * (x - cx[i]) + (y - cy[i]) * (y - cy[i]) <= r[i] * r[i]) v = lv[i];
        return v;
    });
}

class LogAgainstPlain : public ::testing::TestWithParam<LogRandomCase> {};

TEST_P(LogAgainstPlain, SameBytes) {
    const LogRandomCase c = GetParam();
    CPicture0 src = MakePicture(8, c.width, c.height);
    // The seed is derived from the width, height and levels, so each case has its own picture and
    // every run repeats it.
    const std::uint32_t seed = static_cast<std::uint32_t>(c.width * 131 + c.height * 7 + c.levels);
    if (c.blobs)
        FillBlobs(src, seed);
    else
        testing_support::FillRandom(src, seed);
    const std::vector<unsigned char> want = PlainLog(src, c.levels);
    // Blobs leave both classes, so the comparison covers kept and dropped candidates.
    if (c.blobs) {
        EXPECT_NE(std::count(want.begin(), want.end(), 0), 0);
        EXPECT_NE(std::count(want.begin(), want.end(), 255), 0);
    }
    // Each combination of thread setting and vector width must give the plain bytes; both settings
    // are restored afterwards.
    for (int threads : {1, 0})
        for (bool wide : {false, true}) {
            SetProcessingThreads(threads);
            SetWideVectors(wide);
            CPicture0 dst = MakePicture(8, c.width, c.height);
            EXPECT_EQ(Segment(src, dst, c.levels), want) << threads << (wide ? " wide" : " base");
        }
    SetProcessingThreads(0);
    SetWideVectors(true);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LogAgainstPlain,
    ::testing::Values(LogRandomCase{1, 1, 0, false}, LogRandomCase{2, 3, 10, false},
                      LogRandomCase{5, 17, 0, true}, LogRandomCase{17, 9, 4, true},
                      LogRandomCase{37, 29, 0, true}, LogRandomCase{41, 36, 1, false},
                      LogRandomCase{64, 48, 0, true}, LogRandomCase{90, 70, 3, true},
                      LogRandomCase{66, 40, 11, false}, LogRandomCase{77, 33, -2, true},
                      // Tall enough for a band of several chunks, which hand on their row passes.
                      LogRandomCase{48, 290, 2, true},
                      // Wide enough for several bands of columns down a chunk, the last short.
                      LogRandomCase{300, 70, 2, true}),
    [](const auto& info) {
        // Builds names such as 77x33_levelsminus2_blobs. The sign is spelled out because a test
        // name may not contain '-'.
        const LogRandomCase& c = info.param;
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "_levels" +
               (c.levels < 0 ? "minus" + std::to_string(-c.levels) : std::to_string(c.levels)) +
               (c.blobs ? "_blobs" : "_noise");
    });

TEST(MultiResolutionLog, DestinationBecomesGreyOfTheSourceSize) {
    CPicture0 src = MakePicture(8, 40, 40);
    testing_support::Fill(
        src, [](int x, int y, int) { return x >= 16 && x <= 24 && y >= 16 && y <= 24 ? 0 : 200; });
    CPicture0 want = MakePicture(8, 40, 40);
    const std::vector<unsigned char> expected = Segment(src, want, 10);
    for (int bits : {24, 8}) {
        // The destination starts 13 x 70, in 24 or 8 bits, with nX0 set to 25. It must come back
        // as an 8-bit 40 x 40 grey picture with a grey palette (entry 200 has red 200), with nX0
        // kept.
        CPicture0 dst = MakePicture(bits, 13, 70);
        dst.nX0 = 25;
        EXPECT_EQ(Segment(src, dst, 10), expected) << bits;
        EXPECT_EQ(dst.nBpp, 8);
        EXPECT_EQ(dst.nBitCount, 8);
        EXPECT_EQ(dst.nWidth, 40);
        EXPECT_EQ(dst.nHeight, 40);
        ASSERT_NE(dst.pbih, nullptr);
        EXPECT_EQ(dst.pbih->biBitCount, 8);
        EXPECT_EQ(dst.pbih->biWidth, 40);
        EXPECT_EQ(dst.pbi->bmiColors[200].rgbRed, 200);
        EXPECT_EQ(dst.nX0, 25);
    }
    // An empty record is made a picture too; and the source may be its own destination.
    CPicture0 empty;
    EXPECT_EQ(Segment(src, empty, 10), expected);
    EXPECT_EQ(Segment(src, src, 10), expected);
}

// Colour and empty sources are both refused with kNotGrey, and the destination's marked pixel must
// keep its 77.
TEST(MultiResolutionLog, RefusesWhatIsNotGrey) {
    CGlobalState g{};
    CPicture0 colour = MakePicture(24, 20, 20);
    CPicture0 empty;
    CPicture0 dst = MakePicture(8, 20, 20);
    At(dst, 3, 3) = 77;
    EXPECT_EQ(MultiResolutionLog(g, colour, dst, 1), LogSegmentation::kNotGrey);
    EXPECT_EQ(MultiResolutionLog(g, empty, dst, 1), LogSegmentation::kNotGrey);
    EXPECT_EQ(At(dst, 3, 3), 77);
}

}  // namespace
