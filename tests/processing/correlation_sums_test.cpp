// The sums of s t from transforms: equal to the direct sums at every placement, the direct sum
// wherever the rounding is not sure, and no transform where its error bound is too wide.
#include "processing/correlation_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "processing/coarse_to_fine.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

enum class Fill { kRandom, kBright, kLevels };

struct SumsCase {
    const char* name;
    int bits;
    int width, height;  // the picture
    PixelRect win;      // the window searched
    int tx, ty, w, h;   // where the template is cut from the same picture
    Fill fill;
};

void PrintTo(const SumsCase& k, std::ostream* os) {
    *os << k.name;
}

std::vector<unsigned char> Cut(const CPicture0& pic, int x0, int y0, int w, int h) {
    const int bpp = pic.nBpp / 8;
    std::vector<unsigned char> t;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            for (int c = 0; c < bpp; ++c) t.push_back(At(pic, x0 + i, y0 + j, c));
    return t;
}

std::int64_t PlainCross(const CPicture0& pic, const std::vector<unsigned char>& t, int w, int h,
                        int x0, int y0, int c) {
    const int bpp = pic.nBpp / 8;
    std::int64_t v = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            v += std::int64_t{At(pic, x0 + i, y0 + j, c)} * t[(j * w + i) * bpp + c];
    return v;
}

class TransformSums : public ::testing::TestWithParam<SumsCase> {};

TEST_P(TransformSums, EqualTheDirectSums) {
    const SumsCase& k = GetParam();
    CPicture0 pic = MakePicture(k.bits, k.width, k.height);
    if (k.fill == Fill::kRandom) testing_support::FillRandom(pic, 77);
    if (k.fill == Fill::kBright) testing_support::Fill(pic, [](int, int, int) { return 255; });
    if (k.fill == Fill::kLevels)
        testing_support::Fill(pic,
                              [](int x, int y, int c) { return 255 - (x * 7 + y * 3 + c) % 5; });
    const std::vector<unsigned char> t = Cut(pic, k.tx, k.ty, k.w, k.h);
    const PixelBlock px = PicturePixels(pic);
    std::int64_t direct = 0;
    const auto exact = [&](std::int32_t c, std::int32_t x, std::int32_t y) {
        ++direct;
        return PlainCross(pic, t, k.w, k.h, k.win.x1 + x, k.win.y1 + y, c);
    };
    for (int threads : {1, 0}) {
        SetProcessingThreads(threads);
        direct = 0;
        const CorrelationSums sums = TransformCorrelationSums(px, k.win, t.data(), k.w, k.h, exact);
        ASSERT_TRUE(sums);
        ASSERT_EQ(sums.cols, k.win.Width() - k.w + 1);
        ASSERT_EQ(sums.rows, k.win.Height() - k.h + 1);
        EXPECT_EQ(sums.recomputed, 0);
        EXPECT_EQ(direct, 0);
        int wrong = 0;
        for (int c = 0; c < k.bits / 8; ++c)
            for (int y = 0; y < sums.rows; ++y)
                for (int x = 0; x < sums.cols; ++x)
                    wrong += sums.At(c, x, y) !=
                             PlainCross(pic, t, k.w, k.h, k.win.x1 + x, k.win.y1 + y, c);
        EXPECT_EQ(wrong, 0);
    }
    SetProcessingThreads(0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformSums,
    ::testing::Values(
        SumsCase{"Grey", 8, 100, 70, {0, 0, 100, 70}, 40, 30, 17, 9, Fill::kRandom},
        SumsCase{"Colour", 24, 129, 65, {3, 2, 129, 65}, 10, 20, 33, 17, Fill::kRandom},
        // Odd sizes, the window not at the corner; a one-pixel template.
        SumsCase{"OddWindowOffCorner", 8, 97, 83, {5, 7, 42, 60}, 1, 1, 5, 31, Fill::kRandom},
        SumsCase{"OnePixelTemplate", 24, 31, 29, {0, 0, 31, 29}, 3, 3, 1, 1, Fill::kRandom},
        // Every value 255, where the sums and the error are largest.
        SumsCase{"GreyAllBright", 8, 300, 200, {0, 0, 300, 200}, 0, 0, 60, 40, Fill::kBright},
        SumsCase{"ColourAllBright", 24, 96, 64, {0, 0, 96, 64}, 0, 0, 48, 32, Fill::kBright},
        SumsCase{"NearWhiteLevels", 8, 200, 150, {10, 5, 200, 150}, 30, 30, 41, 37, Fill::kLevels},
        // A window one pixel high or wide: transforms of one sample on that side.
        SumsCase{"OneRowWindow", 24, 50, 1, {0, 0, 50, 1}, 3, 0, 7, 1, Fill::kRandom},
        SumsCase{"OneColumnWindow", 8, 1, 40, {0, 0, 1, 40}, 0, 5, 1, 9, Fill::kBright},
        // The template as large as the window: one placement.
        SumsCase{"GreyTemplateFillsWindow", 8, 64, 48, {0, 0, 64, 48}, 0, 0, 64, 48, Fill::kRandom},
        SumsCase{
            "ColourTemplateFillsWindow", 24, 33, 17, {0, 0, 33, 17}, 0, 0, 33, 17, Fill::kLevels}),
    [](const ::testing::TestParamInfo<SumsCase>& info) { return std::string(info.param.name); });

// A value farther from its integer than the bound, beyond 2^51 or giving a negative sum with the
// offset is not rounded: the caller sums that placement directly.
TEST(TransformSums, RoundingOnlyWithinTheBound) {
    struct Case {
        double v;
        bool rounded;
        std::int64_t want;  // with the offset 5
    };
    const Case cases[] = {
        {12.0, true, 17},
        {11.93, true, 17},
        {12.07, true, 17},
        {12.3, false, 0},
        {12.5, false, 0},
        {-0.02, true, 5},
        {-5.0, true, 0},
        {-6.0, false, 0},
        {1125899906842624.0, true, 1125899906842629},  // 2^50
        {2251799813685248.0, false, 0},                // 2^51
        {-2251799813685248.0, false, 0},
        {NAN, false, 0},
        {INFINITY, false, 0},
        {-INFINITY, false, 0},
    };
    // Every position of a row, in vector steps and in the row's tail.
    for (int shift = 0; shift < 4; ++shift) {
        std::vector<double> approx(shift, 4.0 * 1024);
        for (const Case& k : cases) approx.push_back(k.v * 1024);
        std::vector<std::int64_t> out(approx.size(), -7);
        std::vector<int> asked;
        const std::int32_t n = RoundCorrelationRow(
            approx.data(), static_cast<std::int32_t>(approx.size()), 1.0 / 1024, 0.1, 5, out.data(),
            [&](std::int32_t x) { return asked.push_back(x), std::int64_t{1000} + x; });
        int unsure = 0;
        for (int x = 0; x < shift; ++x) EXPECT_EQ(out[x], 9);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const int x = shift + static_cast<int>(i);
            EXPECT_EQ(out[x], cases[i].rounded ? cases[i].want : 1000 + x) << cases[i].v;
            unsure += !cases[i].rounded;
        }
        EXPECT_EQ(n, unsure);
        EXPECT_EQ(static_cast<int>(asked.size()), unsure);
    }
}

// Where the bound reaches a quarter, the transform is refused (the search then sums every
// placement directly) instead of trusting a rounding that might be wrong.
TEST(TransformSums, WideBoundTakesNoTransform) {
    const std::int64_t side = 512;
    const std::int64_t bright = 255 * 255 * side * side;
    EXPECT_LT(CorrelationErrorBound(18, bright, 255 * 64 * 64), 0.25);
    EXPECT_GE(CorrelationErrorBound(18, bright, 255 * side * side), 0.25);
    EXPECT_GT(CorrelationErrorBound(20, bright, 255 * 64 * 64),
              CorrelationErrorBound(18, bright, 255 * 64 * 64));
    // Levels 0 and 255, as far from their mean as they can be, and a bright template as large.
    CPicture0 pic = MakePicture(8, 512, 512);
    testing_support::Fill(pic, [](int x, int y, int) { return (x + y) % 2 * 255; });
    const std::vector<unsigned char> t(512 * 512, 255);
    int direct = 0;
    const CorrelationSums sums = TransformCorrelationSums(
        PicturePixels(pic), PixelRect{0, 0, 512, 512}, t.data(), 512, 512,
        [&](std::int32_t, std::int32_t, std::int32_t) { return ++direct, std::int64_t{0}; });
    EXPECT_FALSE(sums);
    EXPECT_EQ(direct, 0);
}

// A search large enough for the transforms finds the placement and score a scan of every
// placement with the directly summed correlation finds, ties (few levels) included.
TEST(TransformSums, SearchFindsWhatTheDirectScanFinds) {
    // One placement, or a thin template over a window just past a power of two, is summed
    // directly.
    EXPECT_FALSE(TransformCorrelationPays(64, 64, 64, 64, 1));
    EXPECT_FALSE(TransformCorrelationPays(520, 520, 16, 1, 1));
    FiltersFramesState g{};
    for (int bits : {8, 24})
        for (bool levels : {false, true}) {
            ASSERT_TRUE(TransformCorrelationPays(160, 160, 40, 40, bits / 8));
            CPicture0 a = MakePicture(bits, 200, 200), b = MakePicture(bits, 200, 200);
            testing_support::FillRandom(a, 5);
            if (levels)
                testing_support::Fill(b,
                                      [](int x, int y, int c) { return (x / 9 + y / 7 + c) % 2; });
            else
                testing_support::FillRandom(b, 6);
            g.alignWork.rectA = {80, 120, 80, 120};
            const MatchResult<float> r = CoarseToFineNcc(g, a, b, 3.0f);
            ASSERT_TRUE(r.found);
            ASSERT_EQ(r.area, (PixelRect{20, 20, 180, 180}));
            const std::vector<unsigned char> t = Cut(a, 80, 80, 40, 40);
            bool found = false;
            float best = 0;
            int bx = 0, by = 0;
            for (int y = 20; y + 40 <= 180; ++y)
                for (int x = 20; x + 40 <= 180; ++x) {
                    const float v = NccWindowRgb(b, t.data(), 40, 40, x, y);
                    if (!found || v > best) found = true, best = v, bx = x, by = y;
                }
            EXPECT_EQ(r.best, best) << bits << " " << levels;
            EXPECT_EQ(r.area.x1 + r.x, bx) << bits << " " << levels;
            EXPECT_EQ(r.area.y1 + r.y, by) << bits << " " << levels;
        }
}

}  // namespace
