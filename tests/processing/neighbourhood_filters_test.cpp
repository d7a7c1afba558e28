// Mask filters, median, Roberts and Sobel: the worked cases, the channel rules, the refusals of
// unusable mask records, and every pixel against the plain versions on random pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "platform/messages.h"
#include "processing/apply_mask_filter.h"
#include "processing/capped_root.h"
#include "processing/edge_operators.h"
#include "processing/filter_compare.h"
#include "processing/filter_reference.h"
#include "processing/median_filter.h"
#include "processing/roberts_filter.h"
#include "processing/sobel_filter.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;
using testing_support::PixelBytes;
using testing_support::StepPicture;

std::unique_ptr<FiltersFramesState> StateWithMask(float divisor, const std::vector<float>& kernel,
                                                  int record = 0) {
    auto g = std::make_unique<FiltersFramesState>();
    g->pMaskFilters.Allocate(kMaskFilterCount);
    MaskFilter& m = g->pMaskFilters[static_cast<std::size_t>(record)];
    m.fDivisor = divisor;
    std::copy(kernel.begin(), kernel.end(), m.fKernel);
    return g;
}

TEST(MaskFilter, OnesOverNineSpreadAWhitePixelIntoA3x3PatchOf28) {
    auto g = StateWithMask(9, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    CPicture0 pic = MakePicture(8, 7, 7);
    At(pic, 3, 3) = 255;
    ASSERT_EQ(ApplyMaskFilter(*g, pic, 0), MaskFilterResult::kDone);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool patch = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
            EXPECT_EQ(At(pic, x, y), patch ? 28 : 0) << x << "," << y;
        }
}

TEST(MaskFilter, ElementOneMovesThePictureUpAndElementSevenDown) {
    struct Case {
        int element;
        int fromDx, fromDy;  // each inner pixel takes the level at (x + fromDx, y + fromDy)
    } cases[] = {{1, 0, -1}, {7, 0, +1}, {3, -1, 0}, {5, +1, 0}, {4, 0, 0}};
    for (const Case& c : cases) {
        std::vector<float> kernel(9, 0.0f);
        kernel[static_cast<std::size_t>(c.element)] = 1;
        auto g = StateWithMask(1, kernel);
        CPicture0 pic = MakePicture(8, 6, 6);
        testing_support::FillRandom(pic, 5);
        const CPicture0 before = testing_support::ClonePicture(pic);
        ASSERT_EQ(ApplyMaskFilter(*g, pic, 0), MaskFilterResult::kDone);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool inner = x >= 1 && x <= 4 && y >= 1 && y <= 4;
                const int expected =
                    inner ? At(before, x + c.fromDx, y + c.fromDy) : At(before, x, y);
                EXPECT_EQ(At(pic, x, y), expected)
                    << "element " << c.element << " at " << x << "," << y;
            }
    }
}

TEST(MaskFilter, DivisorZeroGivesWhiteWhereTheSumIsPositiveAndBlackElsewhere) {
    auto g = StateWithMask(0, {0, 0, 0, 0, 1, -1, 0, 0, 0});
    // Rows: the centre minus its right neighbour is positive, zero or negative.
    CPicture0 pic = testing_support::PictureFromRows(
        {{0, 0, 0, 0}, {0, 9, 5, 0}, {0, 5, 5, 0}, {0, 5, 9, 0}, {0, 0, 0, 0}});
    ASSERT_EQ(ApplyMaskFilter(*g, pic, 0), MaskFilterResult::kDone);
    const auto row = [&](int y) { return std::vector<int>{At(pic, 1, y), At(pic, 2, y)}; };
    EXPECT_EQ(row(3), (std::vector<int>{255, 255}));  // 9 - 5 and 5 - 0
    EXPECT_EQ(row(2), (std::vector<int>{0, 255}));    // 0 / 0 is not a number: 0
    EXPECT_EQ(row(1), (std::vector<int>{0, 255}));    // 5 - 9 < 0
}

TEST(MaskFilter, ChannelViewsChangeOnlyTheViewedByteElseEveryByte) {
    auto g = StateWithMask(1, {0, 0, 0, 0, 0, 0, 0, 1, 0});
    for (int view : {0, 1, 2, 3, 4}) {
        CPicture0 pic = MakePicture(24, 5, 5);
        testing_support::FillRandom(pic, 9);
        pic.nChannel = view;
        const CPicture0 before = testing_support::ClonePicture(pic);
        ASSERT_EQ(ApplyMaskFilter(*g, pic, 0), MaskFilterResult::kDone);
        for (int c = 0; c < 3; ++c) {
            const bool changes = view == 0 || view == 4 || c == 3 - view;
            EXPECT_EQ(At(pic, 2, 2, c), changes ? At(before, 2, 3, c) : At(before, 2, 2, c))
                << "view " << view << " byte " << c;
        }
    }
}

TEST(MaskFilter, UnloadedOrEmptyRecordsAreRefusedAndChangeNothing) {
    CPicture0 pic = MakePicture(8, 6, 6);
    testing_support::FillRandom(pic, 3);
    const auto before = PixelBytes(pic);
    auto unloaded = std::make_unique<FiltersFramesState>();
    EXPECT_STREQ(MaskRecordRefusal(*unloaded, 0), platform::msg::kMaskTableMissing);
    EXPECT_EQ(ApplyMaskFilter(*unloaded, pic, 0), MaskFilterResult::kRefused);
    auto empty = StateWithMask(9, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_STREQ(MaskRecordRefusal(*empty, 0), platform::msg::kMaskEmpty);
    EXPECT_EQ(ApplyMaskFilter(*empty, pic, 0), MaskFilterResult::kRefused);
    EXPECT_STREQ(MaskRecordRefusal(*empty, 100), platform::msg::kMaskTableMissing);
    EXPECT_STREQ(MaskRecordRefusal(*empty, -1), platform::msg::kMaskTableMissing);
    EXPECT_EQ(PixelBytes(pic), before);
    auto usable = StateWithMask(0, {0, 0, 0, 0, 0, 0, 0, 0, -1}, 7);
    EXPECT_EQ(MaskRecordRefusal(*usable, 7), nullptr);
}

// Float kernels, exact steps: the routine against the plain float loop.
TEST(MaskFilter, EqualsThePlainFloatLoopOnRandomPictures) {
    const struct {
        float divisor;
        std::vector<float> kernel;
    } masks[] = {
        {9, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
        {1, {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
        {1, {0, -1, 0, -1, 5, -1, 0, -1, 0}},
        {0.7f, {0.1f, -0.33f, 1.7f, 0.25f, 3.14159f, -2.5f, 0.01f, 0.9f, -0.45f}},
        {-3, {1, 1, 1, 0, 0, 0, -1, -1, -1}},
        {0, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
        {3.0f, {1e30f, 0, 0, 0, -1e30f, 0, 0, 0, 1}},
        // Integer kernels summed in 16-bit lanes up to 128 in absolute weight, in floats beyond.
        {1, {128, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-7, {-1, 2, -3, 4, -5, 6, -7, 8, -9}},
        {5, {64, 0, 0, 0, -64, 0, 0, 0, 0}},
        {5, {64, 0, 0, 0, -65, 0, 0, 0, 0}},
        {0.5f, {2, 0, 0, 0, 1.5f, 0, 0, 0, -2}},
        // Small integer kernels whose division may be done by a scaled product: exact shifts,
        // divisors whose rounded-up reciprocal is exact or not, negative, fractional and large.
        {2, {0, 1, 0, 1, -1, 1, 0, 1, 0}},
        {-16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
        {7, {100, 0, 0, 0, 28, 0, 0, 0, 0}},
        {200, {100, 28, 0, 0, 0, 0, 0, 0, 0}},
        {1.5f, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {3, {-1, -1, -1, -1, 20, -1, -1, -1, -1}},
    };
    for (const auto& m : masks) {
        auto g = StateWithMask(m.divisor, m.kernel);
        float k[9];
        std::copy(m.kernel.begin(), m.kernel.end(), k);
        const std::string diff = filter_compare::Compare(
            [&](CPicture0& p) {
                ASSERT_NE(ApplyMaskFilter(*g, p, 0), MaskFilterResult::kNoMemory);
            },
            [&](CPicture0& p) { filter_reference::MaskFilter(p, m.divisor, k); });
        EXPECT_TRUE(diff.empty()) << "divisor " << m.divisor << ": " << diff;
    }
}

// An independent check: a textbook correlation of the picture as seen on the screen (rows top
// first) with the kernel's rows turned over, since the record stores them bottom row first.
TEST(MaskFilter, EqualsAScreenCorrelationWithTheKernelTurnedOver) {
    const float kernel[9] = {1, 2, 3, 0, 1, 0, -2, -1, 0};  // bottom row first
    auto g = StateWithMask(1, std::vector<float>(kernel, kernel + 9));
    CPicture0 pic = MakePicture(8, 31, 23);
    testing_support::FillRandom(pic, 77);
    const int w = 31, h = 23;
    std::vector<int> screen(static_cast<std::size_t>(w * h));  // screen row 0 = top
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            screen[static_cast<std::size_t>(r * w + x)] = At(pic, x, h - 1 - r);
    int screenKernel[3][3];  // [row from top][column]
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) screenKernel[r][c] = static_cast<int>(kernel[(2 - r) * 3 + c]);
    ASSERT_EQ(ApplyMaskFilter(*g, pic, 0), MaskFilterResult::kDone);
    for (int r = 1; r < h - 1; ++r)
        for (int x = 1; x < w - 1; ++x) {
            int sum = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    sum += screenKernel[i + 1][j + 1] *
                           screen[static_cast<std::size_t>((r + i) * w + x + j)];
            EXPECT_EQ(At(pic, x, h - 1 - r), std::clamp(sum, 0, 255)) << x << "," << r;
        }
}

TEST(ApplyKernelAt, AddsDoubleProductsToAFloatAndDivides) {
    CPicture0 pic = testing_support::PictureFromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const float ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    float r = -1;
    ASSERT_TRUE(ApplyKernelAt(pic, 1, 1, ones, 9.0f, r));
    EXPECT_FLOAT_EQ(r, 5.0f);
    const float up[9] = {0, 0, 0, 0, 0, 0, 0, 1, 0};  // element 7: the row above on the screen
    ASSERT_TRUE(ApplyKernelAt(pic, 1, 1, up, 1.0f, r));
    EXPECT_FLOAT_EQ(r, 2.0f);
    EXPECT_FALSE(ApplyKernelAt(pic, 0, 1, ones, 1.0f, r));
    EXPECT_FALSE(ApplyKernelAt(pic, 1, 2, ones, 1.0f, r));
}

TEST(Median, WorkedCases) {
    // 3 x 3 over the levels 1 to 9 gives 5.
    CPicture0 pic = testing_support::PictureFromRows({{9, 2, 7}, {4, 1, 6}, {3, 8, 5}});
    ASSERT_TRUE(MedianFilter8(pic, 3));
    EXPECT_EQ(At(pic, 1, 1), 5);
    EXPECT_EQ(At(pic, 0, 0), 3);  // the frame keeps its levels
    // n = 2: the window of (x, y) is x - 1..x, y - 1..y; the third smallest of four.
    pic = testing_support::PictureFromRows({{0, 0, 0}, {40, 10, 0}, {30, 20, 0}});
    ASSERT_TRUE(MedianFilter8(pic, 2));
    EXPECT_EQ(At(pic, 1, 1), 30);  // window {30, 20, 40, 10}
    EXPECT_EQ(At(pic, 0, 1), 40);  // column 0, the last column and the top row are not computed
    EXPECT_EQ(At(pic, 2, 1), 0);
    EXPECT_EQ(At(pic, 1, 2), 0);
    // n = 1 and n larger than the picture change nothing.
    for (int n : {1, 8, 1000}) {
        CPicture0 p = MakePicture(24, 7, 5);
        testing_support::FillRandom(p, 4);
        const auto before = PixelBytes(p);
        ASSERT_TRUE(MedianFilter24(p, n));
        EXPECT_EQ(PixelBytes(p), before) << "n " << n;
    }
}

TEST(Median, TwentyFourBitsFilterEveryByteWhateverTheView) {
    for (int view : {0, 2, 4}) {
        CPicture0 pic = MakePicture(24, 3, 3);
        testing_support::Fill(pic, [](int x, int y, int c) { return (3 * y + x + 1) * (c + 1); });
        pic.nChannel = view;
        ASSERT_TRUE(MedianFilter24(pic, 3));
        for (int c = 0; c < 3; ++c) EXPECT_EQ(At(pic, 1, 1, c), 5 * (c + 1)) << "view " << view;
    }
}

TEST(Median, EqualsTheHistogramScanOnRandomPictures) {
    for (int n : {2, 3, 4, 5, 7, 8, 9}) {
        const std::string diff = filter_compare::Compare(
            [n](CPicture0& p) {
                ASSERT_TRUE(p.nBpp == 8 ? MedianFilter8(p, n) : MedianFilter24(p, n));
            },
            [n](CPicture0& p) { filter_reference::Median(p, n); }, {.large = n <= 3 || n == 7});
        EXPECT_TRUE(diff.empty()) << "n " << n << ": " << diff;
    }
}

// The 5 x 5 and 7 x 7 networks against every arrangement of 0 and 1 levels over sorted columns
// (by the 0-1 principle, a min-max network that selects the median of all such inputs selects
// it of all inputs): a row of columns whose counts of ones run through a de Bruijn sequence, so
// that every n consecutive columns meet every combination of counts.
std::vector<int> DeBruijn(int k, int n) {
    std::vector<int> a(static_cast<std::size_t>(k * n), 0), sequence;
    std::function<void(int, int)> db = [&](int t, int p) {
        if (t > n) {
            if (n % p == 0)
                for (int j = 1; j <= p; ++j) sequence.push_back(a[static_cast<std::size_t>(j)]);
            return;
        }
        a[static_cast<std::size_t>(t)] = a[static_cast<std::size_t>(t - p)];
        db(t + 1, p);
        for (int j = a[static_cast<std::size_t>(t - p)] + 1; j < k; ++j) {
            a[static_cast<std::size_t>(t)] = j;
            db(t + 1, t);
        }
    };
    db(1, 1);
    return sequence;
}

TEST(Median, NetworksSelectTheMedianOfEveryZeroOneWindow) {
    for (int n : {5, 7}) {
        std::vector<int> counts = DeBruijn(n + 1, n);
        counts.insert(counts.end(), counts.begin(), counts.begin() + n - 1);  // wrap around
        const int w = static_cast<int>(counts.size());
        CPicture0 pic = MakePicture(8, w, n);
        // Column x holds counts[x] ones, spread over its rows in an order that varies.
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < counts[static_cast<std::size_t>(x)]; ++k)
                At(pic, x, (k * 3 + x) % n) = 1;
        const CPicture0 before = testing_support::ClonePicture(pic);
        ASSERT_TRUE(MedianFilter8(pic, n));
        const int h = n / 2;
        for (int x = h; x < w - h; ++x) {
            int ones = 0;
            for (int i = x - h; i <= x + h; ++i) ones += counts[static_cast<std::size_t>(i)];
            ASSERT_EQ(At(pic, x, h), ones > n * n / 2 ? 1 : 0) << "n " << n << " column " << x;
        }
        EXPECT_EQ(At(pic, 0, h), At(before, 0, h));
    }
}

// An independent computation: sort every window and take element n x n / 2.
TEST(Median, EqualsSortedWindowsAlsoThroughTheSortingRoutine) {
    for (int n : {3, 6, 7}) {
        std::string diff =
            filter_compare::Compare([n](CPicture0& p) { ASSERT_TRUE(MedianFilter8(p, n)); },
                                    [n](CPicture0& p) { filter_reference::SortedMedian(p, n); },
                                    {.large = false, .only8 = true});
        EXPECT_TRUE(diff.empty()) << "n " << n << ": " << diff;
        diff =
            filter_compare::Compare([n](CPicture0& p) { ASSERT_TRUE(SortMedianFilter8(p, n, 1)); },
                                    [n](CPicture0& p) { filter_reference::SortedMedian(p, n); },
                                    {.large = false, .only8 = true});
        EXPECT_TRUE(diff.empty()) << "n " << n << ": " << diff;
    }
    // Without the rectangle the whole picture is filtered.
    CPicture0 a = MakePicture(8, 9, 9), b = MakePicture(8, 9, 9);
    testing_support::FillRandom(a, 8);
    testing_support::FillRandom(b, 8);
    testing_support::SetRect(a, 2, 2, 4, 4);
    ASSERT_TRUE(SortMedianFilter8(a, 3, 0));
    filter_reference::SortedMedian(b, 3);
    EXPECT_EQ(PixelBytes(a), PixelBytes(b));
}

TEST(GradientRoots, TheIntegerRootGivesTheFloatingPointLevelForEverySum) {
    for (std::int32_t s = 0; s <= 2 * 255 * 255; ++s)
        ASSERT_EQ(std::min(CappedRoot(s), 255), RobertsLevel(s)) << s;
    for (std::int32_t s = 0; s <= 2 * 1020 * 1020; ++s)
        ASSERT_EQ(CappedRoot(s), SobelLevel(s)) << s;
}

TEST(Roberts, StepsGive141Or255InTheColumnLeftOfTheStep) {
    for (auto [right, expected] : {std::pair{100, 141}, std::pair{255, 255}}) {
        CPicture0 pic = StepPicture(8, 8, 6, 4, 0, right);
        ASSERT_TRUE(RobertsFilter8(pic));
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 7; ++x)
                EXPECT_EQ(At(pic, x, y), x == 3 ? expected : 0) << x << "," << y;
        for (int y = 0; y < 6; ++y) EXPECT_EQ(At(pic, 7, y), right);  // last column kept
    }
}

TEST(Sobel, AStepGives255InTheTwoColumnsBesideIt) {
    CPicture0 pic = StepPicture(24, 8, 6, 4, 0, 100);
    pic.nChannel = 1;  // the view changes nothing
    ASSERT_TRUE(SobelFilter24(pic));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c) {
                const bool border = x == 0 || x == 7 || y == 0 || y == 5;
                const int expected = border ? (x < 4 ? 0 : 100) : (x == 3 || x == 4 ? 255 : 0);
                EXPECT_EQ(At(pic, x, y, c), expected) << x << "," << y;
            }
}

TEST(RobertsAndSobel, EqualThePlainVersionsOnRandomPictures) {
    std::string diff = filter_compare::Compare(
        [](CPicture0& p) { ASSERT_TRUE(p.nBpp == 8 ? RobertsFilter8(p) : RobertsFilter24(p)); },
        [](CPicture0& p) { filter_reference::Roberts(p); });
    EXPECT_TRUE(diff.empty()) << "Roberts: " << diff;
    diff = filter_compare::Compare(
        [](CPicture0& p) { ASSERT_TRUE(p.nBpp == 8 ? SobelFilter8(p) : SobelFilter24(p)); },
        [](CPicture0& p) { filter_reference::Sobel(p); });
    EXPECT_TRUE(diff.empty()) << "Sobel: " << diff;
}

TEST(Filters, TwinsLeavePicturesOfTheOtherDepthAlone) {
    CPicture0 p8 = MakePicture(8, 9, 9), p24 = MakePicture(24, 9, 9);
    testing_support::FillRandom(p8, 1);
    testing_support::FillRandom(p24, 2);
    const auto b8 = PixelBytes(p8), b24 = PixelBytes(p24);
    EXPECT_TRUE(MedianFilter24(p8, 3) && RobertsFilter24(p8) && SobelFilter24(p8));
    EXPECT_TRUE(MedianFilter8(p24, 3) && RobertsFilter8(p24) && SobelFilter8(p24));
    EXPECT_EQ(PixelBytes(p8), b8);
    EXPECT_EQ(PixelBytes(p24), b24);
}

TEST(PrewittEdges, MarksAStepAboveTheThresholdAndClearsTheRest) {
    CPicture0 pic = StepPicture(8, 8, 6, 4, 10, 50);  // |gx| = 120 beside the step
    ASSERT_TRUE(PrewittEdges8(pic, 100.0f, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edge = (x == 3 || x == 4) && y >= 1 && y <= 4;
            EXPECT_EQ(At(pic, x, y), edge ? 255 : 0) << x << "," << y;
        }
    pic = StepPicture(8, 8, 6, 4, 10, 50);
    ASSERT_TRUE(PrewittEdges8(pic, 120.0f, 1));
    EXPECT_EQ(PixelBytes(pic), std::vector<unsigned char>(48, 0));
}

TEST(ZeroCrossingEdges, MarksTheStrongCrossingOfAStep) {
    // Gentle ramps (magnitude 6, Laplacian 0) on both sides of a step (magnitude 546), so the
    // step exceeds 1.5 times the mean magnitude.
    CPicture0 pic = MakePicture(8, 10, 7);
    testing_support::Fill(pic, [](int x, int, int) { return x < 5 ? 20 + x : 200 + x; });
    testing_support::SetRect(pic, 1, 0, 10, 7);
    ASSERT_TRUE(ZeroCrossingEdges8(pic, 0.0f, 1));
    // The Laplacian is negative left of the step and positive right of it: the left column
    // crosses toward its right neighbour.
    for (int y = 1; y < 6; ++y) {
        EXPECT_EQ(At(pic, 4, y), 255) << y;
        EXPECT_EQ(At(pic, 5, y), 0) << y;
        EXPECT_EQ(At(pic, 2, y), 0) << y;
    }
    EXPECT_EQ(At(pic, 0, 3), 20);  // outside the rectangle
}

}  // namespace
