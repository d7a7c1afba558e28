#include "picture/contour_fill.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "picture/fig_create.h"
#include "picture/global_state.h"
#include "picture/mask_fill.h"
#include "picture/varneldoc.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

class ContourFill : public ::testing::Test {
  protected:
    void SetContour(const Points& points) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            g_->nContourX[i] = points[i].first;
            g_->nContourY[i] = points[i].second;
        }
        g_->nContourPoints = static_cast<std::int32_t>(points.size());
    }

    // The covered pixels of the record, in picture coordinates.
    std::set<std::pair<int, int>> Covered() const {
        std::set<std::pair<int, int>> out;
        const PolygonFill& r = g_->objPolygon;
        for (int k = 0; k < r.nPixels; ++k) {
            out.insert({r.pPixels[k].x + r.nLeft, r.pPixels[k].y + r.nBottom});
        }
        return out;
    }

    std::unique_ptr<CGlobalState> g_ = std::make_unique<CGlobalState>();
};

struct AreaCase {
    Points contour;
    int result;
    int count;
};

TEST_F(ContourFill, CountsTheCoveredPixels) {
    const AreaCase cases[] = {
        {{{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 1, 100},
        {{{0, 0}, {10, 0}, {0, 10}}, 1, 66},
        {{{0, 0}, {20, 0}, {20, 10}, {0, 10}}, 1, 231},
        {{{100, 50}, {120, 50}, {120, 60}, {100, 60}}, 1, 231},  // placed anywhere
        {{{5, 5}, {-5, 5}, {-5, -5}, {5, -5}}, 1, 121},          // drawn the other way round
        // An L: a concave outline.
        {{{0, 0}, {20, 0}, {20, 6}, {6, 6}, {6, 20}, {0, 20}}, 1, 21 * 7 + 7 * 14},
        {{{3, 3}}, 0, 0},          // one pixel: the seed lies outside the mask
        {{{0, 4}, {1, 4}}, 0, 0},  // two pixels on a row
        {{{0, 0}, {7, 0}}, 1, 8},  // one row: only the outline
        // Two rows: the seed lands on the last column, so the fill fails; the outline counts.
        {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0, 6},
        {{{0, 0}, {3, 0}, {3, 1}, {0, 1}}, 1, 8},
    };
    for (const AreaCase& c : cases) {
        SetContour(c.contour);
        std::int32_t count = -1;
        EXPECT_EQ(ContourToObject(g_->objPolygon, *g_, count), c.result) << c.contour[0].first;
        EXPECT_EQ(count, c.count) << c.contour[0].first;
        EXPECT_EQ(g_->objPolygon.nPixels, c.count);  // a fill not run leaves no stale list
    }
}

TEST_F(ContourFill, TheSquaresOutlineAndBox) {
    SetContour({{0, 0}, {9, 0}, {9, 9}, {0, 9}});
    std::vector<unsigned char> mask(100, 0);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        DrawLineInMask(mask.data(), 10, 10, g_->nContourX[i], g_->nContourY[i], g_->nContourX[j],
                       g_->nContourY[j], 255);
    }
    int outline = 0;
    for (unsigned char b : mask) outline += b != 0;
    EXPECT_EQ(outline, 36);

    std::int32_t count = 0;
    ASSERT_EQ(ContourToObject(g_->objPolygon, *g_, count), 1);
    EXPECT_EQ(g_->nContourPoints, 5);  // closed in place
    EXPECT_EQ(g_->nContourX[4], 0);
    EXPECT_EQ(g_->nContourY[4], 0);
    const PolygonFill& r = g_->objPolygon;
    EXPECT_EQ(r.nLeft, 0);
    EXPECT_EQ(r.nBottom, 0);
    EXPECT_EQ(r.nWidth, 10);
    EXPECT_EQ(r.nHeight, 10);
    // Bottom row first, left to right.
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(r.pPixels[k].x, k % 10);
        EXPECT_EQ(r.pPixels[k].y, k / 10);
    }
}

TEST_F(ContourFill, RecordsTheBoxOfTheContour) {
    SetContour({{30, 12}, {44, 17}, {37, 40}, {25, 22}});
    std::int32_t count = 0;
    ASSERT_EQ(ContourToObject(g_->objPolygon, *g_, count), 1);
    EXPECT_EQ(g_->rcContourBox[0], 25);
    EXPECT_EQ(g_->rcContourBox[1], 44);
    EXPECT_EQ(g_->rcContourBox[2], 12);
    EXPECT_EQ(g_->rcContourBox[3], 40);
    EXPECT_EQ(g_->objPolygon.nLeft, 25);
    EXPECT_EQ(g_->objPolygon.nBottom, 12);
    EXPECT_EQ(g_->objPolygon.nWidth, 20);
    EXPECT_EQ(g_->objPolygon.nHeight, 29);
    EXPECT_EQ(g_->nContourPoints, 5);
}

TEST_F(ContourFill, ANewFillReplacesThePixelList) {
    SetContour({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    std::int32_t count = 0;
    ContourToObject(g_->objPolygon, *g_, count);
    SetContour({{0, 0}, {9, 0}, {9, 9}, {0, 9}});
    ContourToObject(g_->objPolygon, *g_, count);
    EXPECT_EQ(g_->objPolygon.pPixels.size(), 100u);
    EXPECT_EQ(g_->objPolygon.nPixels, 100);
}

TEST_F(ContourFill, AFullContourIsClosedWithoutWritingPastItsArrays) {
    // kMaxContourPoints points along the outline of a 2500 x 2500 square: no room for a copy
    // of the first point, whose edge is drawn all the same.
    Points points;
    for (int i = 0; i < 2500; ++i) points.push_back({i, 0});
    for (int i = 0; i < 2500; ++i) points.push_back({2500, i});
    for (int i = 0; i < 2500; ++i) points.push_back({2500 - i, 2500});
    for (int i = 0; i < 2500; ++i) points.push_back({0, 2500 - i});
    ASSERT_EQ(points.size(), static_cast<std::size_t>(kMaxContourPoints));
    SetContour(points);
    const std::int32_t afterArrays = g_->nContourY[0];
    std::int32_t count = 0;
    EXPECT_EQ(ContourToObject(g_->objPolygon, *g_, count), 1);
    EXPECT_EQ(count, 2501 * 2501);
    EXPECT_EQ(g_->nContourPoints, kMaxContourPoints);
    EXPECT_EQ(g_->nContourY[0], afterArrays);
}

TEST_F(ContourFill, RefusesABoxTooLargeToCount) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const Points huge[] = {
        {{kMin, 0}, {kMax, 0}, {kMax, 5}},     // wider than an int32
        {{0, 0}, {70000, 0}, {70000, 70000}},  // more pixels than an int32 counts
    };
    for (const Points& p : huge) {
        SetContour(p);
        std::int32_t count = -1;
        EXPECT_EQ(ContourToObject(g_->objPolygon, *g_, count), 0);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(g_->objPolygon.nPixels, 0);
    }
    g_->nContourPoints = -3;
    std::int32_t count = -1;
    EXPECT_EQ(ContourToObject(g_->objPolygon, *g_, count), 0);
    EXPECT_EQ(g_->nContourPoints, -3);
}

TEST_F(ContourFill, ASeedOutsideTheFigureFailsInsteadOfCountingTheOutside) {
    // A U with arms one pixel thin: the seed lands in the open cavity between them.
    SetContour({{0, 0}, {10, 0}, {10, 10}, {9, 10}, {9, 1}, {1, 1}, {1, 10}, {0, 10}});
    std::int32_t count = 0;
    EXPECT_EQ(ContourToObject(g_->objPolygon, *g_, count), 0);
    EXPECT_EQ(FillClosedContour(*g_), -1);
}

// Even-odd inside test of a pixel centre, exactly, in integers: the reference for convex
// figures. `onEdge` is set when the pixel lies on an edge.
bool StrictlyInsideConvex(const Points& p, int x, int y) {
    int sign = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto [x1, y1] = p[i];
        const auto [x2, y2] = p[(i + 1) % p.size()];
        const std::int64_t cross =
            std::int64_t{x2 - x1} * (y - y1) - std::int64_t{y2 - y1} * (x - x1);
        if (cross == 0) return false;
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// Convex hull (monotone chain) of random points: random convex figures of 3 to 12 vertices.
Points Hull(Points pts) {
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return pts;
    auto cross = [](auto o, auto a, auto b) {
        return std::int64_t{a.first - o.first} * (b.second - o.second) -
               std::int64_t{a.second - o.second} * (b.first - o.first);
    };
    Points h(2 * pts.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    return h;
}

TEST_F(ContourFill, ConvexFiguresCoverTheirOutlineAndWhatItEncloses) {
    std::mt19937 rng(3);
    int succeeded = 0;
    for (int n = 0; n < 300; ++n) {
        Points pts(3 + rng() % 10);
        for (auto& p : pts) p = {static_cast<int>(rng() % 60), static_cast<int>(rng() % 60)};
        if (n % 4 == 0) pts.resize(3);  // triangles
        const Points hull = Hull(pts);
        if (hull.size() < 3) continue;
        SetContour(hull);
        std::int32_t count = 0;
        if (ContourToObject(g_->objPolygon, *g_, count) == 0) continue;
        ++succeeded;
        // The outline by itself, drawn in a mask of the same box.
        const PolygonFill& r = g_->objPolygon;
        std::vector<unsigned char> outline(static_cast<std::size_t>(r.nWidth) * r.nHeight, 0);
        for (std::size_t i = 0; i < hull.size(); ++i) {
            const auto [x1, y1] = hull[i];
            const auto [x2, y2] = hull[(i + 1) % hull.size()];
            DrawLineInMask(outline.data(), r.nWidth, r.nHeight, x1 - r.nLeft, y1 - r.nBottom,
                           x2 - r.nLeft, y2 - r.nBottom, 1);
        }
        const auto covered = Covered();
        auto isCovered = [&](int x, int y) { return covered.count({x + r.nLeft, y + r.nBottom}); };
        auto onOutline = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < r.nWidth && y < r.nHeight &&
                   outline[static_cast<std::size_t>(y) * r.nWidth + x] != 0;
        };
        for (int y = 0; y < r.nHeight; ++y) {
            for (int x = 0; x < r.nWidth; ++x) {
                const bool inside = StrictlyInsideConvex(hull, x + r.nLeft, y + r.nBottom);
                if (onOutline(x, y)) {
                    ASSERT_TRUE(isCovered(x, y)) << n << ": " << x << "," << y;
                } else if (!inside) {
                    ASSERT_FALSE(isCovered(x, y)) << n << ": " << x << "," << y;
                } else if (!isCovered(x, y)) {
                    // Only a sliver the outline cuts off (at a sharp corner) stays empty.
                    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_FALSE(isCovered(nx[k], ny[k]) && !onOutline(nx[k], ny[k]))
                            << n << ": " << x << "," << y;
                    }
                }
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(count), covered.size());
    }
    EXPECT_GT(succeeded, 200);
}

TEST_F(ContourFill, SelfIntersectingFiguresFillTheSeedsRegion) {
    // A bow tie crossing at (10, 10): the seed lies in the left wing, the right wing stays
    // empty apart from its outline.
    SetContour({{0, 0}, {20, 20}, {20, 0}, {0, 20}});
    std::int32_t count = 0;
    ASSERT_EQ(ContourToObject(g_->objPolygon, *g_, count), 1);
    const auto covered = Covered();
    EXPECT_TRUE(covered.count({3, 10}));
    EXPECT_FALSE(covered.count({17, 10}));
    EXPECT_TRUE(covered.count({20, 10}));  // right wing's outline
}

TEST(AddFigureCommand, APolygonGetsItsFilledArea) {
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    ASSERT_TRUE(doc.AddNewPicture(24, 100, 80));
    const Points square = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    const Points thinU = {{0, 0}, {12, 0}, {12, 10}, {11, 10}, {11, 1}, {1, 1}, {1, 10}, {0, 10}};
    const struct {
        int type;
        const Points& contour;
        float area;
    } cases[] = {
        {kFigPolygon, square, 100.0f},  // the box area would be 81
        {kFigClosedCurve, square, 100.0f},
        {kFigPolygon, thinU, 120.0f},  // the fill fails: the box area stays
        {kFigPolyline, square, 0.0f},  // not closed: no fill
    };
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < c.contour.size(); ++i) {
            g->nContourX[i] = c.contour[i].first;
            g->nContourY[i] = c.contour[i].second;
        }
        g->nContourPoints = static_cast<std::int32_t>(c.contour.size());
        g->nFigureType = c.type;
        g->bDrawMode = 1;
        doc.OnAddFigure();
        const CPicture0& pic = g->pPictures[g->nCurPicture];
        ASSERT_GT(pic.nFigs, 0);
        EXPECT_EQ(pic.pFigs[pic.nFigs - 1].fArea, c.area) << c.type;
    }
}

}  // namespace
