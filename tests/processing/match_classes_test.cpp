// The classes of the point-sum maps on each side of every band edge, and the tie rules of the
// searches. A template of one non-zero pixel makes each placement's score the level of picture a
// at that placement, so a row of chosen levels is a row of chosen scores.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "processing/coarse_to_fine.h"
#include "processing/point_match.h"
#include "processing/template_search.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::MakePicture;

struct Scored {
    int score, cls;
};

// Picture a: the scores along row 0, every other pixel 250; b: one pixel of 255.
void RunClasses(const std::vector<Scored>& row, bool marker) {
    const int w = static_cast<int>(row.size()), h = 3;
    FiltersFramesState g{};
    CPicture0 a = MakePicture(8, w, h);
    testing_support::Fill(a, [&](int x, int y, int) { return y == 0 ? row[x].score : 250; });
    CPicture0 b = MakePicture(8, 1, 1);
    At(b, 0, 0) = 255;
    g.alignWork.rectA = {0, w, 0, h};
    g.alignWork.rectB = {0, 1, 0, 1};
    std::vector<std::int32_t> map;
    const MatchResult<std::int64_t> r =
        marker ? MatchPointsSumMarker(g, a, b, 1, map) : MatchPointsSumMap(g, a, b, 1, map);
    ASSERT_TRUE(r.found);
    const int stride = static_cast<int>(a.Stride(8));
    ASSERT_EQ(map.size(), static_cast<std::size_t>(stride * h));
    for (int x = 0; x < w; ++x)
        EXPECT_EQ(map[x], row[x].cls) << "score " << row[x].score << (marker ? " marker" : " map");
    for (int x = 0; x < w; ++x) EXPECT_EQ(map[stride + x], 0) << "a score of 250";
}

TEST(PointSumClasses, MapBandsOnEachSideOfEachEdge) {
    // best 30: [30, 40) 255, [40, 90) 200, [90, 120) 100, from 120 on 0.
    RunClasses({{30, 255},
                {39, 255},
                {40, 200},
                {89, 200},
                {90, 100},
                {119, 100},
                {120, 0},
                {200, 0},
                {31, 255}},
               false);
    // best 31: best / 3 is 10, so the first edge is 41, not 41.33; then 93 and 124.
    RunClasses(
        {{31, 255}, {40, 255}, {41, 200}, {92, 200}, {93, 100}, {123, 100}, {124, 0}, {249, 0}},
        false);
}

TEST(PointSumClasses, MarkerKeepsOneBandUpToItsEdgeIncluded) {
    // best 30: up to 40 included 255, above 0.
    RunClasses({{30, 255}, {40, 255}, {41, 0}, {60, 0}, {35, 255}}, true);
    // best 31: up to 41 included.
    RunClasses({{41, 255}, {42, 0}, {31, 255}, {32, 255}, {90, 0}}, true);
}

// Two placements that score the same: at (5, 2) and at (1, 3). Rows are scanned from the bottom,
// left to right, so (5, 2) comes first and must win, although (1, 3) is further left.
TEST(SearchTies, TheFirstPlacementInScanOrderWins) {
    FiltersFramesState g{};
    CPicture0 mask = MakePicture(8, 12, 8);
    CPicture0 levels = MakePicture(8, 12, 8);
    testing_support::Fill(levels, [](int, int, int) { return 200; });
    for (auto [x0, y0] : {std::pair{5, 2}, {1, 3}})
        for (int y = y0; y < y0 + 2; ++y)
            for (int x = x0; x < x0 + 2; ++x) {
                At(mask, x, y) = 255;
                At(levels, x, y) = 7;
            }
    CPicture0 b = MakePicture(8, 2, 2);
    testing_support::Fill(b, [](int, int, int) { return 255; });
    g.alignWork.rectA = {0, 12, 0, 8};
    g.alignWork.rectB = {0, 2, 0, 2};

    const MatchResult<std::int64_t> m = MatchTemplateMask(g, mask, b);
    const MatchResult<std::int64_t> pm = MatchPointsMask(g, mask, b);
    const MatchResult<std::int64_t> ps = MatchPointsSum(g, levels, b);
    std::vector<std::int32_t> classes;
    const MatchResult<std::int64_t> map = MatchPointsSumMap(g, levels, b, 1, classes);
    const MatchResult<std::int64_t> sad = MatchTemplateSad(g, mask, b);
    const struct {
        const char* name;
        MatchResult<std::int64_t> r;
        std::int64_t best;
    } cases[] = {
        {"mask agreement", m, 4},
        {"point mask", pm, 4},
        {"point sum", ps, 28},
        {"point sum map", map, 28},
        {"absolute differences", sad, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.r.found) << c.name;
        EXPECT_EQ(c.r.best, c.best) << c.name;
        EXPECT_EQ(c.r.x, 5) << c.name;
        EXPECT_EQ(c.r.y, 2) << c.name;
    }
    // Both tied placements are in the best class of the map.
    EXPECT_EQ(classes[2 * levels.Stride(8) + 5], 255);
    EXPECT_EQ(classes[3 * levels.Stride(8) + 1], 255);
}

// A template found only at the last placement of a row and of a column (the area's far corner).
TEST(SearchTies, TheLastPlacementInEachDirectionIsSearched) {
    FiltersFramesState g{};
    CPicture0 mask = MakePicture(8, 12, 8);
    CPicture0 levels = MakePicture(8, 12, 8);
    testing_support::Fill(levels, [](int, int, int) { return 90; });
    // Rectangle A is columns 2 .. 9 and rows 1 .. 6; the block sits in its top right corner.
    for (int y = 5; y < 7; ++y)
        for (int x = 8; x < 10; ++x) {
            At(mask, x, y) = 255;
            At(levels, x, y) = 1;
        }
    CPicture0 b = MakePicture(8, 2, 2);
    testing_support::Fill(b, [](int, int, int) { return 255; });
    g.alignWork.rectA = {2, 10, 1, 7};
    g.alignWork.rectB = {0, 2, 0, 2};
    std::vector<std::int32_t> classes;
    const struct {
        const char* name;
        MatchResult<std::int64_t> r;
    } cases[] = {
        {"mask agreement", MatchTemplateMask(g, mask, b)},
        {"point mask", MatchPointsMask(g, mask, b)},
        {"point sum", MatchPointsSum(g, levels, b)},
        {"point sum map", MatchPointsSumMap(g, levels, b, 1, classes)},
        {"point sum marker", MatchPointsSumMarker(g, levels, b, 1, classes)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.r.found) << c.name;
        EXPECT_EQ(c.r.x, 6) << c.name;
        EXPECT_EQ(c.r.y, 4) << c.name;
    }
}

}  // namespace

// The widened searches on two equal matches: (40, 12) and (21, 28) in b, inside the window
// (20, 12)-(60, 44) that rectangle A (30, 20)-(50, 36) widened by 1 gives. (40, 12) lies in an
// earlier row and wins, although (21, 28) is further left.
TEST(SearchTies, WidenedSearchesKeepTheFirstOfEqualMatches) {
    FiltersFramesState g{};
    CPicture0 a = MakePicture(24, 80, 60), b = MakePicture(24, 80, 60);
    testing_support::FillRandom(a, 31);
    testing_support::FillRandom(b, 32);
    for (const auto& at : {std::pair{40, 12}, {21, 28}}) {
        const int x0 = at.first, y0 = at.second;
        testing_support::Fill(b, [&](int x, int y, int c) {
            const bool inside = x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 16;
            return inside ? At(a, 30 + x - x0, 20 + y - y0, c) : At(b, x, y, c);
        });
    }
    g.alignWork.rectA = {30, 50, 20, 36};
    const MatchResult<std::int64_t> sad = CoarseToFineSad(g, a, b, 1.0f);
    ASSERT_TRUE(sad.found);
    EXPECT_EQ(sad.area, (PixelRect{20, 12, 60, 44}));
    EXPECT_EQ(sad.best, 0);
    EXPECT_EQ(sad.area.x1 + sad.x, 40);
    EXPECT_EQ(sad.area.y1 + sad.y, 12);
    const MatchResult<float> ncc = CoarseToFineNcc(g, a, b, 1.0f);
    ASSERT_TRUE(ncc.found);
    EXPECT_EQ(ncc.area.x1 + ncc.x, 40);
    EXPECT_EQ(ncc.area.y1 + ncc.y, 12);

    // Two windows of red pixels at the same places: the same rule.
    testing_support::Fill(b, [](int x, int y, int c) {
        const bool red =
            (x >= 40 && x < 60 && y >= 12 && y < 28) || (x >= 21 && x < 41 && y >= 28 && y < 44);
        return red && c == 2 ? 200 : 40;
    });
    const MatchResult<std::int64_t> reddest = FindReddestWindow(g, a, b, 1.0f);
    ASSERT_TRUE(reddest.found);
    EXPECT_EQ(reddest.best, 20 * 16);
    EXPECT_EQ(reddest.area.x1 + reddest.x, 40);
    EXPECT_EQ(reddest.area.y1 + reddest.y, 12);
}
