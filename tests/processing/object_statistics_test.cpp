/*
 * Checks ObjectStatistics, which fills a CGist2 record with the object count, mean, population
 * standard deviation and per-interval percentages of one size (diameter, width, height, S1 or S2,
 * chosen by nKind) over a picture's object list. Each test builds a list with ObjectBox and loads
 * it into a CPicture0 through Refill. It prepares the record as Prepared does, then compares the
 * outputs with hand-worked numbers or with TablePercent, a direct count-table binning. The
 * expected values are computed in the same float steps and compared exactly, so any change in
 * rounding order shows up.
 */
#include "processing/object_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "processing/object_list.h"
#include "support/object_maker.h"

namespace {

using testing_support::ObjectBox;

// Box from x 10 to 10 + w and y 20 to 25, so its width is w and its height 5; w may be 0 or
// negative.
CObjRect OfWidth(int w) {
    return ObjectBox(10, 20, 10 + w, 25);
}

// Makes `list` the picture's object list; a loop refills one picture rather than allocating a
// block of kMaxObjects records a round.
void Refill(CPicture0& pic, const std::vector<CObjRect>& list) {
    // The block must exist before AppendObject; resetting nObjects then drops the previous round's
    // records, so each call leaves just `list`, in order.
    EXPECT_TRUE(EnsureObjectBlock(pic));
    pic.nObjects = 0;
    for (const CObjRect& r : list) EXPECT_TRUE(AppendObject(pic, r));
}

CPicture0 WithList(const std::vector<CObjRect>& list) {
    CPicture0 pic;
    Refill(pic, list);
    return pic;
}

// A record as the statistics page prepares it.
CGist2 Prepared(int kind, int intervals) {
    CGist2 g;
    g.nKind = kind;
    g.nIntervals = intervals;
    // Only a positive count gets storage; NoIntervalsWithoutRoomForThem builds its records by hand
    // to reach other combinations.
    if (intervals > 0) {
        EXPECT_TRUE(g.pPercent.Allocate(intervals));
    }
    return g;
}

// Copies the percentage entries so a whole result compares with one EXPECT_EQ.
std::vector<float> Percent(const CGist2& g) {
    return std::vector<float>(g.pPercent.data(), g.pPercent.data() + g.pPercent.size());
}

// The binning written straight from its definition: a float count table over the integer
// sizes 0..T and sums over each interval's range of entries.
std::vector<float> TablePercent(const std::vector<CObjRect>& list, int kind, int intervals) {
    std::vector<float> size;
    for (const CObjRect& r : list) {
        std::int32_t w, h;
        float d;
        ObjectGeometry(r, &w, &h, &d);
        // Indexed by kind in the order diameter, width, height, S1, S2, the order the random test
        // cycles through with round % 5.
        const float v[] = {d, float(w), float(h), float(r.S1), float(r.S2)};
        size.push_back(v[kind]);
    }
    // size[0] needs at least one object, and int(v) as a table index needs every size
    // non-negative, which the random lists give since all their sizes are drawn from 0 up.
    float top = size[0];
    for (float v : size) top = std::max(top, v);
    // With largest size 10 the bound is 10.5, so `last` is 10 and the table holds entries 0..10.
    const float topHalf = top + 0.5f;
    const int last = static_cast<int>(topHalf);
    std::vector<float> table(last + 1, 0.0f);
    for (float v : size) table[static_cast<int>(v)] += 1.0f;
    // Interval b covers the integer sizes from int(b * bw) up to, but not including, int((b + 1) *
    // bw); the products are taken in long double before truncation.
    const float bw = topHalf / intervals;
    std::vector<float> out(intervals);
    for (int b = 0; b < intervals; ++b) {
        const int from = static_cast<int>(static_cast<long double>(b) * bw);
        int to = static_cast<int>(static_cast<long double>(b + 1) * bw);
        // The last interval runs to the table's end, so the top entry is counted even when (b + 1)
        // * bw truncates below it.
        if (b == intervals - 1) to = last + 1;
        float s = 0;
        for (int j = from; j < to && j <= last; ++j) s += table[j];
        // Share of all objects in percent, e.g. 3 of 4 gives 75.
        out[b] = s / list.size() * 100;
    }
    return out;
}

TEST(ObjectStatistics, WorkedExampleOfFourWidths) {
    // Widths 2, 3, 3, 10: top 10.5 over 4 intervals is 2.625, with edges 0, 2, 5, 7 and end 11. So
    // 2, 3, 3 fall in interval 1 (75%) and 10 in interval 3 (25%); the mean is 18 / 4 = 4.5.
    const CPicture0 pic = WithList({OfWidth(2), OfWidth(3), OfWidth(3), OfWidth(10)});
    CGist2 g = Prepared(kGist2Width, 4);
    g.bHidden = 1;
    ObjectStatistics(pic, g);
    EXPECT_EQ(g.nObjects, 4);
    EXPECT_EQ(g.fIntervalWidth, 2.625f);
    EXPECT_EQ(g.fMean, 4.5f);
    // The deviation divides by n: squared differences 6.25, 2.25, 2.25, 30.25 sum to 41, and 41 /
    // 4 = 10.25.
    EXPECT_EQ(g.fStdDev, static_cast<float>(std::sqrt(10.25)));
    EXPECT_EQ(Percent(g), (std::vector<float>{0, 75, 0, 25}));
    // bHidden is not an output; the routine leaves it as set.
    EXPECT_EQ(g.bHidden, 1);
}

TEST(ObjectStatistics, DiameterOfThreeByFourIsFive) {
    struct Case {
        CObjRect obj;
        std::int32_t w, h;
        float d;
    } cases[] = {
        {ObjectBox(0, 0, 3, 4), 3, 4, 5.0f},
        {ObjectBox(7, 7, 7, 7), 0, 0, 0.0f},
        {ObjectBox(1, 1, 2, 2), 1, 1, static_cast<float>(std::sqrt(2.0))},
        {ObjectBox(10, 5, 7, 9), -3, 4, 5.0f},
        // Squares beyond 32 bits still sum exactly.
        {ObjectBox(0, 0, 50000, 50000), 50000, 50000, static_cast<float>(std::sqrt(5e9))},
        // A damaged record's corners wrap instead of overflowing.
        {ObjectBox(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 0), -1, 0,
         1.0f},
    };
    for (const Case& c : cases) {
        // Preset to -9 so each output is seen to be written.
        std::int32_t w = -9, h = -9;
        float d = -9;
        // Width and height are x2 - x1 and y2 - y1, negative when the corners are crossed, and d
        // is the diagonal length.
        ObjectGeometry(c.obj, &w, &h, &d);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(d, c.d) << c.w << " x " << c.h;
    }
}

TEST(ObjectStatistics, EveryKindMeasuresItsOwnSize) {
    // Boxes 3 x 4 and 6 x 8 (diameters 5 and 10), S1 7 and 21, S2 12 and 48.
    const CPicture0 pic = WithList({ObjectBox(0, 0, 3, 4, {.s1 = 7, .s2 = 12}),
                                    ObjectBox(5, 5, 11, 13, {.s1 = 21, .s2 = 48})});
    // Two intervals split at int(top / 2): diameter 5.25 gives 5, width 3.25 gives 3 and height
    // 4.25 gives 4, so the smaller size sits on the edge and falls in interval 1. S1 10.75 gives
    // 10 and S2 24.25 gives 24, leaving 7 and 12 in interval 0.
    struct Case {
        int kind;
        float mean, dev, width;
        std::vector<float> percent;  // the smaller size lies on the middle edge or below it
    } cases[] = {
        {kGist2Diameter, 7.5f, 2.5f, 10.5f / 2, {0, 100}},
        {kGist2Width, 4.5f, 1.5f, 6.5f / 2, {0, 100}},
        {kGist2Height, 6.0f, 2.0f, 8.5f / 2, {0, 100}},
        {kGist2S1, 14.0f, 7.0f, 21.5f / 2, {50, 50}},
        {kGist2S2, 30.0f, 18.0f, 48.5f / 2, {50, 50}},
    };
    for (const Case& c : cases) {
        CGist2 g = Prepared(c.kind, 2);
        ObjectStatistics(pic, g);
        EXPECT_EQ(g.fMean, c.mean) << c.kind;
        EXPECT_EQ(g.fStdDev, c.dev) << c.kind;
        EXPECT_EQ(g.fIntervalWidth, c.width) << c.kind;
        EXPECT_EQ(Percent(g), c.percent) << c.kind;
    }
}

TEST(ObjectStatistics, SingleObjectFallsIntoTheLastInterval) {
    const CPicture0 pic = WithList({ObjectBox(0, 0, 4, 6, {.s1 = 17, .s2 = 24})});
    const float sizes[] = {0, 4, 6, 17, 24};
    for (int kind = kGist2Width; kind <= kGist2S2; ++kind) {
        // A lone size v has top v + 0.5. For v = 4 and 3 intervals the width is 1.5 and the last
        // interval runs from int(3.0) = 3 to 5, holding 4; the deviation of one object is 0.
        CGist2 g = Prepared(kind, 3);
        ObjectStatistics(pic, g);
        EXPECT_EQ(g.nObjects, 1);
        EXPECT_EQ(g.fMean, sizes[kind]);
        EXPECT_EQ(g.fStdDev, 0.0f);
        EXPECT_EQ(Percent(g), (std::vector<float>{0, 0, 100})) << kind;
    }
}

TEST(ObjectStatistics, AllSizesZeroGoIntoTheLastInterval) {
    // S2 = 0, as for objects placed by hand.
    const CPicture0 pic =
        WithList({ObjectBox(0, 0, 1, 5, {.s1 = 5}), ObjectBox(3, 3, 4, 9, {.s1 = 6})});
    // Top 0 gives a width of 0.5 / 4 = 0.125; every edge truncates to 0, so only the last
    // interval, forced to end past entry 0, holds anything.
    CGist2 g = Prepared(kGist2S2, 4);
    ObjectStatistics(pic, g);
    EXPECT_EQ(g.fIntervalWidth, 0.5f / 4);
    EXPECT_EQ(g.fMean, 0.0f);
    EXPECT_EQ(Percent(g), (std::vector<float>{0, 0, 0, 100}));
}

TEST(ObjectStatistics, LargestWidthTenInTenIntervals) {
    std::vector<CObjRect> list;
    // Widths 0..10 plus a second 10 make 12 objects with top 10.5 and width 1.05. The edges int(b
    // * 1.05) are 0..9, so interval b holds width b and the last one holds 9, 10, 10.
    for (int w = 0; w <= 10; ++w) list.push_back(OfWidth(w));
    list.push_back(OfWidth(10));
    const CPicture0 pic = WithList(list);
    CGist2 g = Prepared(kGist2Width, 10);
    ObjectStatistics(pic, g);
    EXPECT_EQ(g.fIntervalWidth, 1.05f);
    const float one = 1.0f / 12 * 100;
    const float three = 3.0f / 12 * 100;  // widths 9, 10 and 10
    EXPECT_EQ(Percent(g), (std::vector<float>{one, one, one, one, one, one, one, one, one, three}));
}

TEST(ObjectStatistics, IntervalsNarrowerThanOneSizeShareIt) {
    // Top 1.5 in 4 intervals of 0.375: edges 0, 0, 0, 1, 1; size 0 belongs to interval 2 and
    // size 1 to the last one, the others stay empty.
    const CPicture0 pic = WithList({OfWidth(0), OfWidth(1), OfWidth(1), OfWidth(0)});
    CGist2 g = Prepared(kGist2Width, 4);
    ObjectStatistics(pic, g);
    EXPECT_EQ(Percent(g), (std::vector<float>{0, 0, 50, 50}));
}

TEST(ObjectStatistics, MeanAccumulatesInFloatInListOrder) {
    // 2^24 + 1 rounds back to 2^24, so the two ones are lost in this order.
    const int big = 1 << 24;
    CGist2 g = Prepared(kGist2S1, 1);
    ObjectStatistics(WithList({ObjectBox(0, 0, 1, 1, {.s1 = big}), ObjectBox(0, 0, 1, 1, {.s1 = 1}),
                               ObjectBox(0, 0, 1, 1, {.s1 = 1})}),
                     g);
    EXPECT_EQ(g.fMean, static_cast<float>(big) / 3.0f);
    // Reversed, 1 + 1 = 2 is summed first and 2^24 + 2 is exact in float, so the mean is (2^24 +
    // 2) / 3.
    CGist2 h = Prepared(kGist2S1, 1);
    ObjectStatistics(WithList({ObjectBox(0, 0, 1, 1, {.s1 = 1}), ObjectBox(0, 0, 1, 1, {.s1 = 1}),
                               ObjectBox(0, 0, 1, 1, {.s1 = big})}),
                     h);
    EXPECT_EQ(h.fMean, static_cast<float>(big + 2) / 3.0f);
}

TEST(ObjectStatistics, MatchesTheCountTableOnRandomLists) {
    // A fixed seed makes the 120 rounds the same on every run; one picture is refilled each round.
    std::mt19937 rng(7);
    CPicture0 pic;
    for (int round = 0; round < 120; ++round) {
        std::vector<CObjRect> list;
        const int n = 1 + static_cast<int>(rng() % 60);
        const int span = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < n; ++i) {
            const int x = static_cast<int>(rng() % 100), y = static_cast<int>(rng() % 100);
            const int w = static_cast<int>(rng() % span), h = static_cast<int>(rng() % span);
            // S1 is drawn from 0..w*h and S2 is w*h, so every size is non-negative, as
            // TablePercent requires.
            list.push_back(ObjectBox(x, y, x + w, y + h,
                                     {.s1 = static_cast<int>(rng() % (w * h + 1)), .s2 = w * h}));
        }
        // round % 5 cycles through the five kind indices.
        const int kind = round % 5;
        const int intervals = 1 + static_cast<int>(rng() % 40);
        CGist2 g = Prepared(kind, intervals);
        Refill(pic, list);
        ObjectStatistics(pic, g);
        EXPECT_EQ(Percent(g), TablePercent(list, kind, intervals)) << round;
        // The percentages are float quotients, so their sum is only near 100.
        const float total = std::accumulate(g.pPercent.begin(), g.pPercent.end(), 0.0f);
        EXPECT_NEAR(total, 100.0f, 1e-3f);
    }
}

TEST(ObjectStatistics, DeviationTakesTheFloatStepsOnRandomLists) {
    // Each difference from the mean and each square is a float, as is the running sum.
    std::mt19937 rng(11);
    CPicture0 pic;
    for (int round = 0; round < 400; ++round) {
        std::vector<CObjRect> list;
        std::vector<float> size;
        const int n = 2 + static_cast<int>(rng() % 50);
        const int kind = round % 2 == 0 ? kGist2Diameter : kGist2S1;
        for (int i = 0; i < n; ++i) {
            const int w = static_cast<int>(rng() % 400), h = static_cast<int>(rng() % 400);
            list.push_back(ObjectBox(0, 0, w, h, {.s1 = w * h + static_cast<int>(rng() % 7)}));
            std::int32_t gw, gh;
            float d;
            ObjectGeometry(list.back(), &gw, &gh, &d);
            size.push_back(kind == kGist2Diameter ? d : static_cast<float>(list.back().S1));
        }
        // Only the division by n and the root run in double, before the cast back to float; any
        // other order of steps would change the last bits and fail EXPECT_EQ.
        float sum = 0;
        for (float v : size) sum += v;
        const float mean = sum / static_cast<float>(n);
        float squares = 0;
        for (float v : size) {
            const float d = v - mean;
            squares += d * d;
        }
        CGist2 g = Prepared(kind, 5);
        Refill(pic, list);
        ObjectStatistics(pic, g);
        EXPECT_EQ(g.fMean, mean) << round;
        EXPECT_EQ(g.fStdDev, static_cast<float>(std::sqrt(static_cast<double>(squares) / n)))
            << round;
    }
}

TEST(ObjectStatistics, KindOutsideTheTableSetsOnlyTheCount) {
    // For kinds outside the five sizes only nObjects is written, so the preset 7, 8, 9 and the
    // percent entry 3 must survive.
    for (int kind : {5, 17, -1}) {
        CGist2 g = Prepared(kind, 2);
        g.fMean = 7;
        g.fStdDev = 8;
        g.fIntervalWidth = 9;
        g.pPercent[0] = 3;
        ObjectStatistics(WithList({OfWidth(4), OfWidth(6)}), g);
        EXPECT_EQ(g.nObjects, 2);
        EXPECT_EQ(g.fMean, 7.0f);
        EXPECT_EQ(g.fStdDev, 8.0f);
        EXPECT_EQ(g.fIntervalWidth, 9.0f);
        EXPECT_EQ(Percent(g), (std::vector<float>{3, 0}));
    }
}

// Mended: the routine assumed objects, B >= 1 and non-negative sizes within the float top.
TEST(ObjectStatistics, EmptyListGivesZeros) {
    CPicture0 none;  // no object block at all
    CGist2 g = Prepared(kGist2Width, 3);
    g.fMean = 1;
    g.fStdDev = 1;
    g.fIntervalWidth = 1;
    g.pPercent[1] = 5;
    // With no objects every output, each percent entry included, is set to 0 rather than left as
    // preset.
    ObjectStatistics(none, g);
    EXPECT_EQ(g.nObjects, 0);
    EXPECT_EQ(g.fMean, 0.0f);
    EXPECT_EQ(g.fStdDev, 0.0f);
    EXPECT_EQ(g.fIntervalWidth, 0.0f);
    EXPECT_EQ(Percent(g), (std::vector<float>{0, 0, 0}));
}

TEST(ObjectStatistics, NoIntervalsWithoutRoomForThem) {
    const CPicture0 pic = WithList({OfWidth(2), OfWidth(4)});
    // Binning needs a positive nIntervals with storage for it. The cases 0, -3, 5 with room for 2,
    // and 1 with none all skip it and leave fIntervalWidth at its -1 marker. The mean 3 and
    // deviation 1 of widths 2 and 4 are still computed.
    struct Case {
        int intervals, allocated;
    } cases[] = {{0, 0}, {-3, 0}, {5, 2}, {1, 0}};
    for (const Case& c : cases) {
        CGist2 g;
        g.nKind = kGist2Width;
        g.nIntervals = c.intervals;
        g.fIntervalWidth = -1;
        if (c.allocated) {
            ASSERT_TRUE(g.pPercent.Allocate(c.allocated));
        }
        ObjectStatistics(pic, g);
        EXPECT_EQ(g.nObjects, 2);
        EXPECT_EQ(g.fMean, 3.0f);
        EXPECT_EQ(g.fStdDev, 1.0f);
        EXPECT_EQ(g.fIntervalWidth, -1.0f) << c.intervals;
        // Any storage that exists stays at zero.
        for (float p : g.pPercent) EXPECT_EQ(p, 0.0f);
    }
}

TEST(ObjectStatistics, NegativeSizesCountAsZero) {
    // x2 < x1: a damaged record. Its width -4 is averaged as it is and binned as size 0.
    const CPicture0 pic = WithList({ObjectBox(10, 0, 6, 1), OfWidth(5), OfWidth(1)});
    // Top 5 gives width 5.5 / 2 = 2.75 and edges 0, 2, 6. Sizes 0 (from -4) and 1 make interval 0
    // two thirds and 5 makes interval 1 one third, while the mean (-4 + 5 + 1) / 3 = 2/3 keeps the
    // negative value.
    CGist2 g = Prepared(kGist2Width, 2);
    ObjectStatistics(pic, g);
    EXPECT_EQ(g.fMean, 2.0f / 3.0f);
    EXPECT_EQ(g.fIntervalWidth, 2.75f);
    EXPECT_EQ(Percent(g), (std::vector<float>{2.0f / 3 * 100, 1.0f / 3 * 100}));

    // Every size negative: the top is below 0 and everything lands in the last interval.
    CGist2 h = Prepared(kGist2Width, 3);
    // Widths -4 and -2 average -3.
    ObjectStatistics(WithList({ObjectBox(10, 0, 6, 1), ObjectBox(10, 0, 8, 1)}), h);
    EXPECT_EQ(h.fMean, -3.0f);
    EXPECT_EQ(Percent(h), (std::vector<float>{0, 0, 100}));
}

TEST(ObjectStatistics, AreaAboveTheFloatTopStaysInTheLastInterval) {
    // 2^24 + 1 as a float is 2^24, so the top entry lies one below the largest area.
    const int big = (1 << 24) + 1;
    const CPicture0 pic =
        WithList({ObjectBox(0, 0, 1, 1, {.s1 = big}), ObjectBox(0, 0, 1, 1, {.s1 = 1})});
    // 2^24 + 0.5 is 2^24 again in float, so each interval is 2^23 wide: size 1 falls in interval 0
    // and the large area in interval 1.
    CGist2 g = Prepared(kGist2S1, 2);
    ObjectStatistics(pic, g);
    EXPECT_EQ(Percent(g), (std::vector<float>{50, 50}));

    // An area near 2^31 needs no table of that length.
    CGist2 h = Prepared(kGist2S1, 3);
    // INT_MAX as a float is 2^31; as the only object it falls in the last of 3 intervals.
    ObjectStatistics(WithList({ObjectBox(0, 0, 1, 1, {.s1 = std::numeric_limits<int>::max()})}), h);
    EXPECT_EQ(Percent(h), (std::vector<float>{0, 0, 100}));
}

}  // namespace
