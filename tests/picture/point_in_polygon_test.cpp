#include "picture/point_in_polygon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

struct PointCase {
    int x, y;
    int inside;
};

TEST(PointInPolygon, Square) {
    const FigPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const PointCase cases[] = {
        {5, 5, 1},   {1, 1, 1},  {9, 9, 1}, {-1, 5, 0}, {11, 5, 0},
        {5, -1, 0},  {5, 11, 0}, {0, 5, 1},  // on the left edge: the right edge lies to its right
        {10, 5, 0},                          // on the right edge: nothing to its right
        {5, 0, 0},    // the bottom row: both side edges have their lower end on it
        {5, 10, 1},   // the top row: one upper end (10, 10) lies to the right
        {-3, 10, 0},  // left of the top row: both upper ends to the right
    };
    for (const PointCase& c : cases) {
        EXPECT_EQ(PointInPolygon(c.x, c.y, square, 4), c.inside) << c.x << "," << c.y;
    }
}

TEST(PointInPolygon, VerticesOnTheRowCountOnlyToTheRight) {
    // A vertex pointing right at (10, 5): the points to its right lie outside.
    const FigPoint triangle[] = {{0, 0}, {10, 5}, {0, 10}};
    const PointCase cases[] = {{20, 5, 0}, {10, 5, 0}, {5, 5, 1}, {-1, 5, 0},
                               {2, 8, 1},  {2, 2, 1},  {9, 1, 0}};
    for (const PointCase& c : cases) {
        EXPECT_EQ(PointInPolygon(c.x, c.y, triangle, 3), c.inside) << c.x << "," << c.y;
    }
    // A vertex pointing up onto the row y = 10 and one pointing down onto y = 0.
    const FigPoint diamond[] = {{10, 0}, {20, 10}, {10, 20}, {0, 10}};
    EXPECT_EQ(PointInPolygon(10, 10, diamond, 4), 1);
    EXPECT_EQ(PointInPolygon(25, 10, diamond, 4), 0);
    EXPECT_EQ(PointInPolygon(-5, 10, diamond, 4), 0);
    EXPECT_EQ(PointInPolygon(5, 0, diamond, 4), 0);
}

TEST(PointInPolygon, CrossingsAreInterpolatedInFloat) {
    // The edge (0, 0)-(3, 2) crosses y = 1 at x = 1.5.
    const FigPoint p[] = {{0, 0}, {3, 2}, {-5, 2}, {-5, 0}};
    EXPECT_EQ(PointInPolygon(1, 1, p, 4), 1);
    EXPECT_EQ(PointInPolygon(2, 1, p, 4), 0);
}

TEST(PointInPolygon, DegenerateLists) {
    const FigPoint one[] = {{3, 3}};
    EXPECT_EQ(PointInPolygon(3, 3, one, 1), 0);
    EXPECT_EQ(PointInPolygon(3, 3, one, 0), 0);
    EXPECT_EQ(PointInPolygon(3, 3, nullptr, 4), 0);
    const FigPoint flat[] = {{0, 3}, {10, 3}, {20, 3}};
    EXPECT_EQ(PointInPolygon(5, 3, flat, 3), 0);
    const FigPoint far[] = {{-2000000000, -2000000000},
                            {2000000000, -2000000000},
                            {2000000000, 2000000000},
                            {-2000000000, 2000000000}};
    EXPECT_EQ(PointInPolygon(0, 0, far, 4), 1);
}

// Even-odd test in exact integer arithmetic with the same row rules: the reference. `tie` is
// set when a crossing lies exactly on the point, where a float may round either way.
int ReferenceInside(int px, int py, const std::vector<FigPoint>& p, bool& tie) {
    int crossings = 0;
    tie = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        FigPoint a = p[i], b = p[(i + 1) % p.size()];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);  // a low, b high
        if (py <= a.y || py > b.y) continue;
        if (py == b.y) {
            crossings += b.x > px;
            continue;
        }
        // x on the row = a.x + (py - a.y)(b.x - a.x) / (b.y - a.y), compared with px.
        const std::int64_t num =
            std::int64_t{a.x - px} * (b.y - a.y) + std::int64_t{py - a.y} * (b.x - a.x);
        if (num == 0) tie = true;
        crossings += num > 0;
    }
    return crossings % 2;
}

TEST(PointInPolygon, MatchesAnExactReferenceOnRandomPolygons) {
    std::mt19937 rng(5);
    int compared = 0, inside = 0;
    for (int n = 0; n < 200; ++n) {
        std::vector<FigPoint> p(3 + rng() % 12);  // concave and self-intersecting alike
        for (auto& v : p) v = {static_cast<int>(rng() % 50), static_cast<int>(rng() % 50)};
        for (int y = -1; y <= 50; ++y) {
            for (int x = -1; x <= 50; ++x) {
                bool tie = false;
                const int want = ReferenceInside(x, y, p, tie);
                if (tie) continue;
                ASSERT_EQ(PointInPolygon(x, y, p.data(), static_cast<std::int32_t>(p.size())), want)
                    << n << ": " << x << "," << y;
                ++compared;
                inside += want;
            }
        }
    }
    EXPECT_GT(inside, compared / 10);
}

}  // namespace
