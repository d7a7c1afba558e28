// Template matching: the window scores against their sums written out, the searches against a
// scan of every placement, the widened-window searches and the reddish count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "platform/simd_dispatch.h"
#include "processing/coarse_to_fine.h"
#include "processing/correlation_sums.h"
#include "processing/row_parallel.h"
#include "processing/template_search.h"
#include "processing/window_scores.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::Lcg;
using testing_support::MakePicture;

std::int64_t PlainSad(const CPicture0& s, const CPicture0& t, int x0, int y0, int tx, int ty,
                      int tw, int th) {
    std::int64_t v = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) v += std::abs(At(s, x0 + i, y0 + j) - At(t, tx + i, ty + j));
    return v;
}

// Both copies of the vector kernels, where the processor has the wide one.
class BothKernels : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { SetWideVectors(GetParam()); }
    void TearDown() override { SetWideVectors(true); }
};

TEST_P(BothKernels, SadWindowIsTheSumOfDifferences) {
    Lcg rng(3);
    for (int c = 0; c < 60; ++c) {
        const int tw = rng.Uniform(1, 75), th = rng.Uniform(1, 9);
        const int sw = tw + rng.Uniform(0, 10), sh = th + rng.Uniform(0, 5);
        CPicture0 s = MakePicture(8, sw, sh), t = MakePicture(8, tw, th);
        testing_support::FillRandom(s, c + 1);
        testing_support::FillRandom(t, c + 100);
        const int x = rng.Uniform(0, sw - tw), y = rng.Uniform(0, sh - th);
        const std::int64_t want = PlainSad(s, t, x, y, 0, 0, tw, th);
        EXPECT_EQ(SadWindow(s.pBits.data(), s.Stride(8), t.pBits.data(), t.Stride(8), x, y, tw, th),
                  want)
            << tw;
        EXPECT_EQ(SadWindowBounded(s.pBits.data(), s.Stride(8), t.pBits.data(), t.Stride(8), x, y,
                                   tw, th, want),
                  want);
    }
}

TEST_P(BothKernels, SadSearchFindsTheFirstSmallest) {
    Lcg rng(11);
    FiltersFramesState g{};
    for (int c = 0; c < 30; ++c) {
        const int w = rng.Uniform(1, 90), h = rng.Uniform(1, 40);
        CPicture0 a = MakePicture(c % 3 ? 8 : 24, w, h), b = MakePicture(8, w, h);
        // Few levels, so that ties are common.
        testing_support::Fill(a, [&](int, int, int) { return rng.Uniform(0, 3) * 60; });
        testing_support::Fill(b, [&](int, int, int) { return rng.Uniform(0, 3) * 60; });
        const int ax1 = rng.Uniform(0, w - 1), ay1 = rng.Uniform(0, h - 1);
        const int ax2 = rng.Uniform(ax1 + 1, w), ay2 = rng.Uniform(ay1 + 1, h);
        const int tw = rng.Uniform(1, ax2 - ax1), th = rng.Uniform(1, ay2 - ay1);
        const int bx1 = rng.Uniform(0, w - tw), by1 = rng.Uniform(0, h - th);
        g.alignWork.rectA = {ax1, ax2, ay1, ay2};
        g.alignWork.rectB = {bx1, bx1 + tw, by1, by1 + th};
        bool found = false;
        std::int64_t best = 0;
        int bx = 0, by = 0;
        for (int y = 0; y <= ay2 - ay1 - th; ++y)
            for (int x = 0; x <= ax2 - ax1 - tw; ++x) {
                // Byte 0 of each pixel (blue at 24 bits).
                std::int64_t v = 0;
                for (int j = 0; j < th; ++j)
                    for (int i = 0; i < tw; ++i)
                        v += std::abs(At(a, ax1 + x + i, ay1 + y + j) - At(b, bx1 + i, by1 + j));
                if (!found || v < best) found = true, best = v, bx = x, by = y;
            }
        for (int threads : {1, 0}) {
            SetProcessingThreads(threads);
            const MatchResult<std::int64_t> r = MatchTemplateSad(g, a, b);
            ASSERT_TRUE(r.found);
            EXPECT_EQ(r.best, best) << c;
            EXPECT_EQ(r.x, bx) << c;
            EXPECT_EQ(r.y, by) << c;
            EXPECT_EQ(r.area, (PixelRect{ax1, ay1, ax2, ay2}));
        }
        SetProcessingThreads(0);
    }
}

// The correlation of CoarseToFineNcc with its sums written out: per byte of a pixel, sum s t,
// s s and t t in 64 bits, then (st / n) / sqrt((ss / n)(tt / n)), averaged over the bytes.
float PlainNccRgb(const CPicture0& s, const CPicture0& t, int x0, int y0, int tx, int ty, int w,
                  int h) {
    const int bpp = s.nBpp / 8;
    const double n = static_cast<double>(w) * h;
    double total = 0;
    for (int c = 0; c < bpp; ++c) {
        std::int64_t st = 0, ss = 0, tt = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const std::int64_t a = At(s, x0 + i, y0 + j, c), b = At(t, tx + i, ty + j, c);
                st += a * b;
                ss += a * a;
                tt += b * b;
            }
        const double spread = (static_cast<double>(ss) / n) * (static_cast<double>(tt) / n);
        if (spread > 0) total += (static_cast<double>(st) / n) / std::sqrt(spread);
    }
    return static_cast<float>(total / bpp);
}

// With factor 0 the search has one placement, rectangle A of b against rectangle A of a: its
// score is checked exactly at random rectangles (rows with and without a partial last chunk of
// sixteen bytes), and for a large bright template whose sums pass 32 bits.
TEST_P(BothKernels, CorrelationScoreIsTheWrittenOutOne) {
    Lcg rng(21);
    FiltersFramesState g{};
    for (int bits : {8, 24}) {
        CPicture0 a = MakePicture(bits, 90, 40), b = MakePicture(bits, 90, 40);
        testing_support::FillRandom(a, 31);
        testing_support::FillRandom(b, 32);
        for (int c = 0; c < 80; ++c) {
            const int w = rng.Uniform(1, 60), h = rng.Uniform(1, 12);
            const int x = rng.Uniform(0, 90 - w), y = rng.Uniform(0, 40 - h);
            g.alignWork.rectA = {x, x + w, y, y + h};
            const MatchResult<float> r = CoarseToFineNcc(g, a, b, 0.0f);
            ASSERT_TRUE(r.found);
            EXPECT_EQ(r.best, PlainNccRgb(b, a, x, y, x, y, w, h))
                << bits << " bits, " << w << " x " << h << " at " << x << ", " << y;
        }
    }
    CPicture0 a = MakePicture(24, 700, 300), b = MakePicture(24, 700, 300);
    testing_support::Fill(a, [](int x, int y, int c) { return 255 - (x + y + c) % 7; });
    testing_support::Fill(b, [](int x, int y, int c) { return 250 - (x * y + c) % 11; });
    g.alignWork.rectA = {3, 3 + 697, 1, 1 + 299};
    const MatchResult<float> r = CoarseToFineNcc(g, a, b, 0.0f);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.best, PlainNccRgb(b, a, 3, 1, 3, 1, 697, 299));
}

// A widened search finds the placement a scan of every placement with the written-out score
// finds (the first best, rows upward, left to right), with the same score.
TEST_P(BothKernels, CorrelationSearchFindsTheFirstBest) {
    Lcg rng(5);
    FiltersFramesState g{};
    for (int c = 0; c < 12; ++c) {
        const int bits = c % 2 ? 24 : 8;
        CPicture0 a = MakePicture(bits, 70, 50), b = MakePicture(bits, 70, 50);
        testing_support::FillRandom(a, c + 40);
        // Few levels, so that many placements score alike and ties decide.
        testing_support::Fill(b, [&](int x, int y, int ch) { return (x / 3 + y / 2 + ch) % 4; });
        const int w = rng.Uniform(2, 19), h = rng.Uniform(2, 9);
        const int x = rng.Uniform(15, 50 - w), y = rng.Uniform(10, 38 - h);
        g.alignWork.rectA = {x, x + w, y, y + h};
        const MatchResult<float> r = CoarseToFineNcc(g, a, b, 1.0f);
        ASSERT_TRUE(r.found);
        bool found = false;
        float best = 0;
        int bx = 0, by = 0;
        for (int py = r.area.y1; py + h <= r.area.y2; ++py)
            for (int px = r.area.x1; px + w <= r.area.x2; ++px) {
                const float v = PlainNccRgb(b, a, px, py, x, y, w, h);
                if (!found || v > best) found = true, best = v, bx = px, by = py;
            }
        EXPECT_EQ(r.area.x1 + r.x, bx) << c;
        EXPECT_EQ(r.area.y1 + r.y, by) << c;
        EXPECT_EQ(r.best, best) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BothKernels, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "wide" : "base"; });

TEST(WindowScores, IdenticalAndNegativeWindows) {
    CPicture0 s = MakePicture(8, 20, 6), n = MakePicture(8, 20, 6);
    testing_support::FillRandom(s, 5);
    testing_support::Fill(n, [&](int x, int y, int) { return 255 - At(s, x, y); });
    std::int64_t want = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x) want += std::abs(2 * At(s, x, y) - 255);
    EXPECT_EQ(SadWindow(s.pBits.data(), s.Stride(8), s.pBits.data(), s.Stride(8), 0, 0, 20, 6), 0);
    EXPECT_EQ(SadWindow(s.pBits.data(), s.Stride(8), n.pBits.data(), n.Stride(8), 0, 0, 20, 6),
              want);
}

TEST(WindowScores, FlatWindowsCorrelateWithNothing) {
    CPicture0 flat = MakePicture(8, 8, 8), t = MakePicture(8, 8, 8);
    testing_support::Fill(flat, [](int, int, int) { return 90; });
    testing_support::FillRandom(t, 9);
    float mean = 0, variance = 0;
    TemplateMeanVariance(t.pBits.data(), t.Stride(8), 8, 8, mean, variance);
    EXPECT_EQ(NccWindow(flat.pBits.data(), flat.Stride(8), t.pBits.data(), t.Stride(8), 0, 0, 8, 8,
                        mean, variance),
              0.0f);
    EXPECT_NEAR(NccWindow(t.pBits.data(), t.Stride(8), t.pBits.data(), t.Stride(8), 0, 0, 8, 8,
                          mean, variance),
                1.0f, 1e-5);
    EXPECT_EQ(NccWindow(t.pBits.data(), t.Stride(8), flat.pBits.data(), flat.Stride(8), 0, 0, 8, 8,
                        90.0f, 0.0f),
              0.0f);
}

TEST(WindowScores, MaskAgreementAndDistances) {
    CPicture0 s = MakePicture(8, 4, 1), t = MakePicture(8, 4, 1);
    const int sv[4] = {0, 9, 0, 3}, tv[4] = {0, 0, 7, 1};
    for (int x = 0; x < 4; ++x) At(s, x, 0) = sv[x], At(t, x, 0) = tv[x];
    // both zero 0, one -1, one -1, both +1.
    EXPECT_EQ(MaskAgreement(s.pBits.data(), 4, t.pBits.data(), 4, 0, 0, 4, 1), -1);
    EXPECT_EQ(CityBlockDistance(3, 4, -2, 10), 11);
    const std::int32_t points[] = {100000, 0, 5, 5, 7, 1};
    // A point farther than any picture width is still a distance.
    EXPECT_EQ(MinCityBlockDistance(200000, 0, points, 1), 100000);
    EXPECT_EQ(MinCityBlockDistance(6, 2, points, 3), 2);
    EXPECT_EQ(MinCityBlockDistance(6, 2, points, 0), -1);
}

TEST(TemplateSearch, TemplateCutFromTheAreaFindsItself) {
    FiltersFramesState g{};
    CPicture0 a = MakePicture(8, 120, 90);
    testing_support::FillRandom(a, 21);
    g.alignWork.rectA = {10, 110, 5, 85};
    // The template is the area's top right corner: the last placement in both directions.
    g.alignWork.rectB = {110 - 16, 110, 85 - 12, 85};
    const MatchResult<std::int64_t> sad = MatchTemplateSad(g, a, a);
    ASSERT_TRUE(sad.found);
    EXPECT_EQ(sad.best, 0);
    EXPECT_EQ(sad.x, 100 - 16);
    EXPECT_EQ(sad.y, 80 - 12);
    const MatchResult<float> ncc = MatchTemplateNcc(g, a, a);
    ASSERT_TRUE(ncc.found);
    EXPECT_EQ(ncc.x, 100 - 16);
    EXPECT_EQ(ncc.y, 80 - 12);
    EXPECT_NEAR(ncc.best, 1.0f, 1e-5);
    testing_support::Fill(a, [&](int x, int y, int) { return At(a, x, y) > 128 ? 255 : 0; });
    const MatchResult<std::int64_t> mask = MatchTemplateMask(g, a, a);
    ASSERT_TRUE(mask.found);
    EXPECT_EQ(mask.x, 100 - 16);
    EXPECT_EQ(mask.y, 80 - 12);
}

// The normalised correlation written out with the means removed, in double.
double PlainNcc(const CPicture0& s, const CPicture0& t, int x0, int y0, int tx, int ty, int tw,
                int th) {
    const double n = static_cast<double>(tw) * th;
    double ms = 0, mt = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) ms += At(s, x0 + i, y0 + j), mt += At(t, tx + i, ty + j);
    ms /= n, mt /= n;
    double ss = 0, tt = 0, st = 0;
    for (int j = 0; j < th; ++j)
        for (int i = 0; i < tw; ++i) {
            const double a = At(s, x0 + i, y0 + j) - ms, b = At(t, tx + i, ty + j) - mt;
            ss += a * a, tt += b * b, st += a * b;
        }
    return ss * tt > 0 ? st / std::sqrt(ss * tt) : 0.0;
}

// The exhaustive correlation search, large enough for its transforms, against a scan of every
// placement by NccWindow (the first best wins), its score map against NccWindow bit for bit, and
// every score against the written-out one:
// templates cut from the area, foreign ones, a periodic picture whose placements tie exactly, and
// flat patches that correlate with nothing.
TEST_P(BothKernels, CorrelationSearchEqualsTheScanOfEveryPlacement) {
    struct Case {
        int sw, sh, tw, th;
        int kind;  // 0 random, 1 periodic (ties), 2 random with a flat half, 3 foreign template
    };
    const Case cases[] = {{200, 150, 24, 20, 0},
                          {257, 130, 17, 33, 1},
                          {180, 160, 40, 9, 2},
                          {220, 140, 31, 26, 3},
                          {130, 300, 12, 12, 1}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TransformCorrelationPays(c.sw, c.sh, c.tw, c.th, 1)) << c.sw;
        CPicture0 a = MakePicture(8, c.sw + 6, c.sh + 4);
        testing_support::FillRandom(a, c.sw + c.kind);
        if (c.kind == 1)
            testing_support::Fill(a, [](int x, int y, int) { return (x % 7) * 30 + (y % 5) * 9; });
        if (c.kind == 2)
            testing_support::Fill(
                a, [&](int x, int y, int) { return x < c.sw / 2 ? 77 : At(a, x, y); });
        CPicture0 b = testing_support::ClonePicture(a);
        if (c.kind == 3) testing_support::FillRandom(b, 99);
        FiltersFramesState g{};
        g.alignWork.rectA = {3, 3 + c.sw, 2, 2 + c.sh};
        const int tx = 3 + c.sw / 3, ty = 2 + c.sh / 4;
        g.alignWork.rectB = {tx, tx + c.tw, ty, ty + c.th};
        const MatchResult<float> r = MatchTemplateNcc(g, a, b);
        ASSERT_TRUE(r.found);
        float mean = 0, variance = 0;
        std::vector<unsigned char> tmpl(static_cast<std::size_t>(c.tw) * c.th);
        for (int j = 0; j < c.th; ++j)
            for (int i = 0; i < c.tw; ++i) tmpl[j * c.tw + i] = At(b, tx + i, ty + j);
        TemplateMeanVariance(tmpl.data(), c.tw, c.tw, c.th, mean, variance);
        const unsigned char* search = a.pBits.data() + 2 * a.Stride(8) + 3;
        const int cols = c.sw - c.tw + 1, rows = c.sh - c.th + 1;
        std::vector<float> map(static_cast<std::size_t>(cols) * rows);
        ASSERT_TRUE(
            NccScoreMap(NccPlanes{search, a.Stride(8), c.sw, c.sh, tmpl.data(), c.tw, c.tw, c.th},
                        variance, map.data()));
        bool found = false;
        float best = 0;
        int bx = 0, by = 0, ties = 0;
        for (int y = 0; y + c.th <= c.sh; ++y)
            for (int x = 0; x + c.tw <= c.sw; ++x) {
                const float v = NccWindow(search, a.Stride(8), tmpl.data(), c.tw, x, y, c.tw, c.th,
                                          mean, variance);
                ASSERT_NEAR(v, PlainNcc(a, b, 3 + x, 2 + y, tx, ty, c.tw, c.th), 1e-5)
                    << c.sw << " " << x << " " << y;
                ASSERT_EQ(map[static_cast<std::size_t>(y) * cols + x], v)
                    << c.sw << " " << x << " " << y;
                if (found && v == best) ++ties;
                if (!found || v > best) found = true, best = v, bx = x, by = y, ties = 0;
            }
        EXPECT_EQ(r.x, bx) << c.sw;
        EXPECT_EQ(r.y, by) << c.sw;
        EXPECT_EQ(r.best, best) << c.sw;
        if (c.kind == 1) {
            EXPECT_GT(ties, 0) << c.sw;
        }
    }
}

// The exhaustive mask search, large enough for its transforms: its score map against
// MaskAgreement at every placement, and the search against a scan of every placement (the first
// best wins): random masks, a periodic one whose placements tie, levels other than 255, and a
// template from another picture.
TEST(TemplateSearch, MaskSearchEqualsTheScanOfEveryPlacement) {
    struct Case {
        int sw, sh, tw, th;
        int kind;  // 0 random, 1 periodic (ties), 2 random levels, 3 foreign template
    };
    const Case cases[] = {
        {200, 150, 24, 20, 0}, {257, 130, 17, 33, 1}, {180, 160, 40, 9, 2}, {220, 140, 31, 26, 3}};
    for (const Case& c : cases) {
        ASSERT_TRUE(TransformCorrelationPays(c.sw, c.sh, c.tw, c.th, 1)) << c.sw;
        CPicture0 a = MakePicture(8, c.sw + 6, c.sh + 4);
        Lcg rng(static_cast<std::uint32_t>(c.sw + c.kind));
        testing_support::Fill(a, [&](int x, int y, int) {
            if (c.kind == 1) return (x % 6 < 2) != (y % 4 == 0) ? 255 : 0;
            if (c.kind == 2) return rng.Uniform(0, 2) == 0 ? 0 : rng.Uniform(1, 255);
            return rng.Uniform(0, 1) * 255;
        });
        CPicture0 b = testing_support::ClonePicture(a);
        if (c.kind == 3)
            testing_support::Fill(b, [&](int, int, int) { return rng.Uniform(0, 1) * 9; });
        FiltersFramesState g{};
        g.alignWork.rectA = {3, 3 + c.sw, 2, 2 + c.sh};
        const int tx = 3 + c.sw / 3, ty = 2 + c.sh / 4;
        g.alignWork.rectB = {tx, tx + c.tw, ty, ty + c.th};
        std::vector<unsigned char> tmpl(static_cast<std::size_t>(c.tw) * c.th);
        for (int j = 0; j < c.th; ++j)
            for (int i = 0; i < c.tw; ++i) tmpl[j * c.tw + i] = At(b, tx + i, ty + j);
        const unsigned char* search = a.pBits.data() + 2 * a.Stride(8) + 3;
        const int cols = c.sw - c.tw + 1, rows = c.sh - c.th + 1;
        std::vector<std::int64_t> map(static_cast<std::size_t>(cols) * rows);
        ASSERT_TRUE(MaskScoreMap(
            NccPlanes{search, a.Stride(8), c.sw, c.sh, tmpl.data(), c.tw, c.tw, c.th}, map.data()));
        bool found = false;
        std::int64_t best = 0;
        int bx = 0, by = 0, ties = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const std::int64_t v =
                    MaskAgreement(search, a.Stride(8), tmpl.data(), c.tw, x, y, c.tw, c.th);
                ASSERT_EQ(map[static_cast<std::size_t>(y) * cols + x], v)
                    << c.sw << " " << x << " " << y;
                if (found && v == best) ++ties;
                if (!found || v > best) found = true, best = v, bx = x, by = y, ties = 0;
            }
        const MatchResult<std::int64_t> r = MatchTemplateMask(g, a, b);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.x, bx) << c.sw;
        EXPECT_EQ(r.y, by) << c.sw;
        EXPECT_EQ(r.best, best) << c.sw;
        if (c.kind == 1) {
            EXPECT_GT(ties, 0) << c.sw;
        }
    }
}

TEST(TemplateSearch, RectanglesAreLimitedToThePictures) {
    FiltersFramesState g{};
    CPicture0 a = MakePicture(8, 30, 20);
    testing_support::FillRandom(a, 4);
    g.alignWork.rectA = {-50, 500, -9, 400};
    g.alignWork.rectB = {25, 90, 14, 70};  // the template is what lies inside: 5 x 6
    const MatchResult<std::int64_t> r = MatchTemplateSad(g, a, a);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.area, (PixelRect{0, 0, 30, 20}));
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(r.x, 25);
    EXPECT_EQ(r.y, 14);
    // A template larger than the area, or nothing inside the picture: no placement at all.
    g.alignWork.rectA = {0, 4, 0, 4};
    EXPECT_FALSE(MatchTemplateSad(g, a, a).found);
    g.alignWork.rectA = {40, 50, 0, 4};
    EXPECT_FALSE(MatchTemplateNcc(g, a, a).found);
}

TEST(CoarseToFine, FactorZeroSearchesRectangleAAlone) {
    FiltersFramesState g{};
    CPicture0 a = MakePicture(24, 60, 50), b = MakePicture(24, 60, 50);
    testing_support::FillRandom(a, 8);
    testing_support::FillRandom(b, 8);
    g.alignWork.rectA = {20, 35, 10, 22};
    const MatchResult<std::int64_t> r = CoarseToFineSad(g, a, b, 0.0f);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.area, (PixelRect{20, 10, 35, 22}));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.best, 0);
    EXPECT_EQ(g.alignWork.rectB.x1, 20);
    EXPECT_EQ(g.alignWork.rectB.y2, 22);
}

// The widened window rounded in single precision, worked out by hand (w f / 2, then the edge
// plus that, then plus 0.5, each a float): 10 x 0.1f is 1 exactly there, where in double it is
// a little above, and 10 x 0.7f is 7 exactly, where in double it is a little below.
TEST(CoarseToFine, WindowIsWidenedInSinglePrecision) {
    struct Case {
        AlignRect a;
        float factor;
        AlignRect window;
    };
    const Case cases[] = {
        {{20, 30, 40, 50}, 0.1f, {20, 31, 40, 51}}, {{10, 40, 5, 25}, 0.1f, {9, 42, 4, 26}},
        {{12, 22, 30, 60}, 0.3f, {11, 24, 26, 65}}, {{4, 14, 6, 16}, 0.7f, {1, 18, 3, 20}},
        {{25, 35, 25, 45}, 0.9f, {21, 40, 16, 54}}, {{30, 50, 20, 36}, 1.0f, {20, 60, 12, 44}},
    };
    CPicture0 a = MakePicture(24, 80, 80), b = MakePicture(24, 80, 80);
    testing_support::FillRandom(a, 3);
    testing_support::FillRandom(b, 4);
    for (const Case& c : cases) {
        const PixelRect want{c.window.x1, c.window.y1, c.window.x2, c.window.y2};
        FiltersFramesState g{};
        g.alignWork.rectA = c.a;
        EXPECT_EQ(CoarseToFineSad(g, a, b, c.factor).area, want) << c.a.x1 << " " << c.factor;
        EXPECT_EQ(g.alignWork.rectB.x1, c.window.x1);
        EXPECT_EQ(g.alignWork.rectB.x2, c.window.x2);
        EXPECT_EQ(g.alignWork.rectB.y1, c.window.y1);
        EXPECT_EQ(g.alignWork.rectB.y2, c.window.y2);
        EXPECT_EQ(CoarseToFineNcc(g, a, b, c.factor).area, want) << c.a.x1 << " " << c.factor;
        EXPECT_EQ(FindReddestWindow(g, a, b, c.factor).area, want) << c.a.x1 << " " << c.factor;
    }
}

TEST(CoarseToFine, WidenedSearchFindsTheShiftedTemplate) {
    FiltersFramesState g{};
    for (int bits : {8, 24}) {
        CPicture0 a = MakePicture(bits, 80, 60), b = MakePicture(bits, 80, 60);
        testing_support::FillRandom(a, 12);
        // b is a moved 3 right and 2 up.
        testing_support::Fill(
            b, [&](int x, int y, int c) { return x >= 3 && y >= 2 ? At(a, x - 3, y - 2, c) : 0; });
        g.alignWork.rectA = {30, 50, 20, 36};
        const MatchResult<std::int64_t> sad = CoarseToFineSad(g, a, b, 1.0f);
        // Window: 30 - 10, 50 + 10, 20 - 8, 36 + 8.
        EXPECT_EQ(sad.area, (PixelRect{20, 12, 60, 44}));
        ASSERT_TRUE(sad.found);
        EXPECT_EQ(sad.best, 0);
        EXPECT_EQ(sad.area.x1 + sad.x, 33);
        EXPECT_EQ(sad.area.y1 + sad.y, 22);
        const MatchResult<float> ncc = CoarseToFineNcc(g, a, b, 1.0f);
        ASSERT_TRUE(ncc.found);
        EXPECT_EQ(ncc.area.x1 + ncc.x, 33);
        EXPECT_EQ(ncc.area.y1 + ncc.y, 22);
        EXPECT_NEAR(ncc.best, 1.0f, 1e-5);
    }
    // Pictures of different depths are not compared.
    CPicture0 a8 = MakePicture(8, 80, 60), b24 = MakePicture(24, 80, 60);
    EXPECT_FALSE(CoarseToFineSad(g, a8, b24, 1.0f).found);
}

TEST(Reddish, ExactlyTheMarginIsNotCounted) {
    FiltersFramesState g{};
    CPicture0 pic = MakePicture(24, 4, 1);
    // Blue, green, red per pixel.
    const int px[4][3] = {{90, 90, 100}, {90, 89, 101}, {80, 91, 101}, {0, 0, 255}};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c) At(pic, x, 0, c) = px[x][c];
    EXPECT_EQ(CountReddish(pic, 4, 1, 0, 0), 2);
    g.alignWork.rectA = {0, 4, 0, 1};
    EXPECT_EQ(CountReddishInRect(g, pic, 10), 2);
    EXPECT_EQ(CountReddishInRect(g, pic, 0), 4);
    // An 8-bit picture is read through its colour table, one byte a pixel.
    CPicture0 grey = MakePicture(8, 4, 1);
    EXPECT_EQ(CountReddish(grey, 4, 1, 0, 0), 0);
    grey.pbi->bmiColors[7] = platform::RgbQuad{0, 0, 200, 0};
    At(grey, 2, 0) = 7;
    EXPECT_EQ(CountReddish(grey, 4, 1, 0, 0), 1);
    // The window is limited to the picture.
    EXPECT_EQ(CountReddish(pic, 100, 100, -5, -5), 2);
}

TEST(Reddish, ReddestWindowWins) {
    FiltersFramesState g{};
    CPicture0 a = MakePicture(24, 40, 30), b = MakePicture(24, 40, 30);
    testing_support::Fill(b, [](int x, int y, int c) {
        return c == 2 && x >= 22 && x < 26 && y >= 15 && y < 18 ? 200 : 50;
    });
    g.alignWork.rectA = {18, 22, 12, 15};  // 4 x 3
    const MatchResult<std::int64_t> r = FindReddestWindow(g, a, b, 2.0f);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.best, 12);
    EXPECT_EQ(r.area.x1 + r.x, 22);
    EXPECT_EQ(r.area.y1 + r.y, 15);
}

TEST(ThresholdRect, InsideRectangleAOnly) {
    FiltersFramesState g{};
    CPicture0 pic = MakePicture(8, 6, 2);
    testing_support::Fill(pic, [](int x, int, int) { return 40 * x; });
    g.alignWork.rectA = {1, 100, 0, 1};
    ASSERT_TRUE(ThresholdRectInPlace(g, pic, 80));
    const int want[6] = {0, 0, 0, 255, 255, 255};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(At(pic, x, 0), x == 0 ? 0 : want[x]);
        EXPECT_EQ(At(pic, x, 1), 40 * x);
    }
    CPicture0 colour = MakePicture(24, 6, 2);
    EXPECT_FALSE(ThresholdRectInPlace(g, colour, 80));
}

}  // namespace
