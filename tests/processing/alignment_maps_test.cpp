// Distance maps, point matching and stitching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "processing/chamfer_distance.h"
#include "processing/distance_from_white.h"
#include "processing/plane_extract.h"
#include "processing/point_match.h"
#include "processing/stitch_pictures.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::Lcg;
using testing_support::MakePicture;

// Every 0 pixel: factor x the least city-block distance to a 255 pixel of r, held to 0 .. 255
// (255 without any 255 pixel in r); 255 pixels become 0.
CPicture0 PlainDistanceMap(const CPicture0& in, int factor, int x1, int y1, int x2, int y2) {
    CPicture0 out = testing_support::ClonePicture(in);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            if (At(in, x, y) == 255) {
                At(out, x, y) = 0;
                continue;
            }
            if (At(in, x, y) != 0) continue;
            long best = -1;
            for (int v = y1; v < y2; ++v)
                for (int u = x1; u < x2; ++u)
                    if (At(in, u, v) == 255) {
                        const long d = std::abs(u - x) + std::abs(v - y);
                        if (best < 0 || d < best) best = d;
                    }
            At(out, x, y) = static_cast<unsigned char>(
                best < 0 ? 255 : std::clamp<long>(factor * best, 0, 255));
        }
    return out;
}

TEST(DistanceMap, SweepsGiveTheCityBlockDistance) {
    Lcg rng(5);
    for (int c = 0; c < 40; ++c) {
        const int w = rng.Uniform(1, 60), h = rng.Uniform(1, 50);
        CPicture0 pic = MakePicture(8, w, h);
        const int white = rng.Uniform(0, 30);
        testing_support::Fill(pic, [&](int, int, int) {
            const int r = rng.Uniform(0, 999);
            return r < white ? 255 : (r < 990 ? 0 : 77);
        });
        const int factor = c % 4 == 0 ? 1 : rng.Uniform(-1, 9);
        const int x1 = rng.Uniform(0, w - 1), y1 = rng.Uniform(0, h - 1);
        const int x2 = rng.Uniform(x1 + 1, w), y2 = rng.Uniform(y1 + 1, h);
        const CPicture0 want = PlainDistanceMap(pic, factor, x1, y1, x2, y2);
        CPicture0 got = testing_support::ClonePicture(pic);
        ASSERT_TRUE(DistanceMapFromWhiteRect(got, factor, x1, y1, x2, y2));
        EXPECT_EQ(testing_support::PixelBytes(got), testing_support::PixelBytes(want)) << c;
        // The processing rectangle, and the whole picture.
        testing_support::SetRect(pic, x1, y1, x2, y2);
        got = testing_support::ClonePicture(pic);
        ASSERT_TRUE(DistanceMapFromWhite(got, factor, 1));
        EXPECT_EQ(testing_support::PixelBytes(got), testing_support::PixelBytes(want)) << c;
        got = testing_support::ClonePicture(pic);
        ASSERT_TRUE(DistanceMapFromWhite(got, factor, 0));
        EXPECT_EQ(testing_support::PixelBytes(got),
                  testing_support::PixelBytes(PlainDistanceMap(pic, factor, 0, 0, w, h)))
            << c;
    }
}

TEST(DistanceMap, FactorOneAndNoWhite) {
    CPicture0 pic = MakePicture(8, 7, 1);
    At(pic, 2, 0) = 255;
    ASSERT_TRUE(DistanceMapFromWhite(pic, 1, 0));
    const int want[7] = {2, 1, 0, 1, 2, 3, 4};
    for (int x = 0; x < 7; ++x) EXPECT_EQ(At(pic, x, 0), want[x]);
    // Without a white pixel every distance is beyond the cap, however narrow the picture.
    CPicture0 black = MakePicture(8, 3, 3);
    ASSERT_TRUE(DistanceMapFromWhite(black, 1, 0));
    for (unsigned char v : testing_support::PixelBytes(black)) EXPECT_EQ(v, 255);
    // Whatever the factor: nothing is near. With a white pixel, a factor of 0 or below gives 0.
    for (int factor : {-4, 0, 3}) {
        CPicture0 none = MakePicture(8, 5, 4);
        ASSERT_TRUE(DistanceMapFromWhite(none, factor, 0));
        for (unsigned char v : testing_support::PixelBytes(none)) EXPECT_EQ(v, 255) << factor;
        CPicture0 one = MakePicture(8, 5, 4);
        At(one, 1, 1) = 255;
        ASSERT_TRUE(DistanceMapFromWhite(one, factor, 0));
        EXPECT_EQ(At(one, 1, 1), 0);
        EXPECT_EQ(At(one, 4, 3), factor > 0 ? 15 : 0) << factor;  // distance 5
    }
    CPicture0 colour = MakePicture(24, 3, 3);
    EXPECT_FALSE(DistanceMapFromWhite(colour, 1, 0));
}

TEST(DistanceMap, ChamferScaledIsTheChamferMapTimesTheFactor) {
    CPicture0 pic = MakePicture(8, 33, 21);
    Lcg rng(2);
    testing_support::Fill(pic, [&](int, int, int) { return rng.Uniform(0, 60) == 0 ? 255 : 0; });
    for (int factor : {-3, 1, 3, 9}) {
        CPicture0 got = testing_support::ClonePicture(pic);
        ASSERT_TRUE(ChamferDistanceScaled(got, factor));
        std::vector<unsigned char> plane(static_cast<std::size_t>(PlaneStride(33) * 21));
        ChamferDistance34(pic.pBits.data(), 21, 33, plane.data());
        const int f = std::clamp(factor, 1, 4);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 33; ++x)
                ASSERT_EQ(At(got, x, y), std::min(255, plane[y * PlaneStride(33) + x] * f));
    }
}

TEST(PointMatch, CollectsNonZeroPixels) {
    FiltersFramesState g{};
    CPicture0 pic = MakePicture(8, 5, 4);
    At(pic, 1, 0) = 3;
    At(pic, 4, 3) = 255;
    At(pic, 2, 2) = 1;
    ASSERT_TRUE(CollectNonZeroPoints(g, pic, 0));
    EXPECT_EQ(g.alignWork.nPoints, 3);
    EXPECT_EQ(g.alignWork.points, (std::vector<std::int32_t>{1, 0, 2, 2, 4, 3}));
    testing_support::SetRect(pic, 0, 0, 3, 3);
    ASSERT_TRUE(CollectNonZeroPoints(g, pic, 1));
    EXPECT_EQ(g.alignWork.points, (std::vector<std::int32_t>{1, 0, 2, 2}));
    CPicture0 colour = MakePicture(24, 5, 4);
    EXPECT_FALSE(CollectNonZeroPoints(g, colour, 0));
    EXPECT_EQ(g.alignWork.nPoints, 2);
}

// An outline drawn at (ox, oy) in picture a, and the same outline as a template in b.
struct Outline {
    CPicture0 a = MakePicture(8, 50, 40), b = MakePicture(8, 12, 10);
    Outline(int ox, int oy) {
        for (int i = 0; i < 8; ++i) {
            At(b, 2 + i, 1) = At(b, 2 + i, 8) = 255;
            At(b, 2, 1 + i) = At(b, 9, 1 + i) = 255;
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                if (At(b, x, y)) At(a, ox + x, oy + y) = 255;
    }
};

TEST(PointMatch, MaskAndSumFindTheOutline) {
    FiltersFramesState g{};
    Outline o(23, 17);
    g.alignWork.rectA = {0, 50, 0, 40};
    g.alignWork.rectB = {0, 12, 0, 10};
    const MatchResult<std::int64_t> mask = MatchPointsMask(g, o.a, o.b);
    ASSERT_TRUE(mask.found);
    EXPECT_EQ(mask.best, g.alignWork.nPoints);
    EXPECT_EQ(mask.x, 23);
    EXPECT_EQ(mask.y, 17);
    CPicture0 map = testing_support::ClonePicture(o.a);
    ASSERT_TRUE(DistanceMapFromWhite(map, 1, 0));
    const MatchResult<std::int64_t> sum = MatchPointsSum(g, map, o.b);
    ASSERT_TRUE(sum.found);
    EXPECT_EQ(sum.best, 0);
    EXPECT_EQ(sum.x, 23);
    EXPECT_EQ(sum.y, 17);
    // The template rectangle placed at the outline's corner in b: points count from it.
    g.alignWork.rectB = {2, 10, 1, 9};
    const MatchResult<std::int64_t> inner = MatchPointsSum(g, map, o.b);
    EXPECT_EQ(inner.x, 25);
    EXPECT_EQ(inner.y, 18);
}

TEST(PointMatch, MapAndMarker) {
    FiltersFramesState g{};
    Outline o(20, 11);
    CPicture0 map = testing_support::ClonePicture(o.a);
    ASSERT_TRUE(DistanceMapFromWhite(map, 1, 0));
    // Distances plus 1, so that best is not 0 and the classes have width.
    testing_support::Fill(map, [&](int x, int y, int) { return At(map, x, y) + 1; });
    g.alignWork.rectA = {0, 50, 0, 40};
    g.alignWork.rectB = {0, 12, 0, 10};
    std::vector<std::int32_t> classes;
    const MatchResult<std::int64_t> r = MatchPointsSumMap(g, map, o.b, 2, classes);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 11);
    EXPECT_EQ(r.best, g.alignWork.nPoints);  // every other point, each on a level of 1
    ASSERT_EQ(classes.size(), static_cast<std::size_t>(map.Stride(8) * 40));
    EXPECT_EQ(classes[11 * map.Stride(8) + 20], 255);
    // No placement reaches past column 50 - 12.
    EXPECT_EQ(classes[11 * map.Stride(8) + 45], 0);
    for (std::int32_t v : classes) EXPECT_TRUE(v == 0 || v == 100 || v == 200 || v == 255);

    o.a.nX0 = 100;
    map.nX0 = 100;
    map.nY0 = 50;
    o.b.nY0 = 0;
    const MatchResult<std::int64_t> m = MatchPointsSumMarker(g, map, o.b, 1, classes);
    ASSERT_TRUE(m.found);
    EXPECT_EQ(o.b.nY0, 50 + 40 - 11 - 1);
    EXPECT_EQ(g.alignMarker.x, 100 + 20 + 6);
    EXPECT_EQ(g.alignMarker.y, o.b.nY0 - 5);
    EXPECT_EQ(g.alignMarker.bSet, 0);
    for (std::int32_t v : classes) EXPECT_TRUE(v == 0 || v == 255);
}

// The classes against sums taken pixel by pixel; the best placement is 255 however small best
// is: a perfect match (0), one point a level off (1, 2), and every point a level off.
TEST(PointMatch, MapShowsTheBestPlacementWhateverBestIs) {
    struct Case {
        int offPoint;  // level of one outline pixel under the best placement
        int lift;      // added to every level
        std::int64_t best;
    };
    FiltersFramesState g{};
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 0, 2}, Case{0, 1, -1}}) {
        Outline o(20, 11);
        CPicture0 map = testing_support::ClonePicture(o.a);
        ASSERT_TRUE(DistanceMapFromWhite(map, 1, 0));
        At(map, 20 + 2, 11 + 1) = static_cast<unsigned char>(c.offPoint);
        testing_support::Fill(map, [&](int x, int y, int) { return At(map, x, y) + c.lift; });
        g.alignWork.rectA = {0, 50, 0, 40};
        g.alignWork.rectB = {0, 12, 0, 10};
        std::vector<std::int32_t> classes;
        const MatchResult<std::int64_t> r = MatchPointsSumMap(g, map, o.b, 1, classes);
        ASSERT_TRUE(r.found);
        EXPECT_EQ(r.x, 20);
        EXPECT_EQ(r.y, 11);
        const std::int64_t best = c.best >= 0 ? c.best : g.alignWork.nPoints;
        EXPECT_EQ(r.best, best);
        const int stride = map.Stride(8);
        EXPECT_EQ(classes[11 * stride + 20], 255) << best;
        for (int y = 0; y + 10 <= 40; ++y)
            for (int x = 0; x + 12 <= 50; ++x) {
                std::int64_t v = 0;
                for (int j = 0; j < 10; ++j)
                    for (int i = 0; i < 12; ++i)
                        if (At(o.b, i, j)) v += At(map, x + i, y + j);
                const std::int64_t third = best + best / 3;
                const int want = v == best                       ? 255
                                 : v > best && v < third         ? 255
                                 : v >= third && v < 3 * best    ? 200
                                 : v >= 3 * best && v < 4 * best ? 100
                                                                 : 0;
                ASSERT_EQ(classes[y * stride + x], want) << best << " " << x << " " << y;
            }
    }
}

TEST(Stitch, UnionOfTwoPicturesInTheView) {
    CPicture0 a = MakePicture(24, 10, 6), b = MakePicture(8, 4, 3);
    testing_support::Fill(a, [](int x, int y, int c) { return 100 + x + 10 * y + c; });
    testing_support::Fill(b, [](int x, int y, int) { return 50 + x + 5 * y; });
    a.nX0 = 30, a.nY0 = 40;
    // b lies 8 columns right and 5 rows below a's top, passing a's right and bottom edges.
    b.nX0 = 38, b.nY0 = 45;
    CPicture0 out;
    ASSERT_TRUE(StitchPictures(out, a, b));
    ASSERT_EQ(out.nBpp, 24);
    EXPECT_EQ(out.nWidth, 12);
    EXPECT_EQ(out.nHeight, 8);
    EXPECT_EQ(out.nX0, 30);
    EXPECT_EQ(out.nY0, 40);
    // a at the top rows (2 .. 7), column 0.
    EXPECT_EQ(At(out, 0, 7, 0), At(a, 0, 5, 0));
    EXPECT_EQ(At(out, 7, 2, 2), At(a, 7, 0, 2));
    // b (grey through its table) at column 8, its top row 5 below the top: rows 0 .. 2. It is
    // drawn after a, so it covers a where they meet.
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(At(out, 8, 2, c), At(b, 0, 2));
        EXPECT_EQ(At(out, 11, 0, c), At(b, 3, 0));
    }
    // What neither covers is 10.
    EXPECT_EQ(At(out, 0, 0, 1), 10);
    EXPECT_EQ(At(out, 11, 7, 0), 10);
}

TEST(Stitch, ASmallerPictureInsideKeepsItsOffset) {
    CPicture0 a = MakePicture(24, 20, 20), b = MakePicture(24, 4, 4);
    testing_support::Fill(b, [](int, int, int) { return 200; });
    a.nX0 = 0, a.nY0 = 0;
    b.nX0 = 5, b.nY0 = 3;
    CPicture0 out;
    ASSERT_TRUE(StitchPictures(out, a, b));
    EXPECT_EQ(out.nWidth, 20);
    EXPECT_EQ(out.nHeight, 20);
    // b's top row is 3 rows below the top (row 16), its left column 5.
    EXPECT_EQ(At(out, 5, 16, 0), 200);
    EXPECT_EQ(At(out, 8, 13, 0), 200);
    EXPECT_EQ(At(out, 5, 17, 0), 0);
    EXPECT_EQ(At(out, 5, 12, 0), 0);
    CPicture0 none;
    EXPECT_FALSE(StitchPictures(out, a, none));
    EXPECT_EQ(out.nWidth, 20);
}

// Which picture shows at every pixel, by the view positions (zoom 1, rows bottom-up, the top row
// being the smaller view row): b over a where they meet, except that a lying inside b is drawn
// over it.
TEST(Stitch, APictureInsideTheOtherShows) {
    struct Case {
        int aw, ah, ax, ay, bw, bh, bx, by;
        bool aOnTop;
    };
    const Case cases[] = {
        {4, 3, 15, 12, 20, 16, 10, 10, true},     // a inside b
        {4, 3, 10, 10, 20, 16, 10, 10, true},     // a inside b, sharing its corner
        {20, 16, 10, 10, 4, 3, 15, 12, false},    // b inside a
        {20, 16, 10, 10, 20, 16, 10, 10, false},  // the same extent
        {8, 6, 10, 10, 8, 6, 14, 12, false},      // overlapping, neither inside
        {8, 6, 16, 10, 20, 5, 10, 11, false},     // a passes b's bottom
    };
    for (const Case& c : cases) {
        CPicture0 a = MakePicture(24, c.aw, c.ah), b = MakePicture(24, c.bw, c.bh);
        testing_support::Fill(a, [](int, int, int) { return 200; });
        testing_support::Fill(b, [](int, int, int) { return 50; });
        a.nX0 = c.ax, a.nY0 = c.ay, b.nX0 = c.bx, b.nY0 = c.by;
        CPicture0 out;
        ASSERT_TRUE(StitchPictures(out, a, b));
        const int left = std::min(c.ax, c.bx), top = std::min(c.ay, c.by);
        ASSERT_EQ(out.nWidth, std::max(c.ax + c.aw, c.bx + c.bw) - left);
        ASSERT_EQ(out.nHeight, std::max(c.ay + c.ah, c.by + c.bh) - top);
        for (int y = 0; y < out.nHeight; ++y)
            for (int x = 0; x < out.nWidth; ++x) {
                const int vx = left + x, vy = top + (out.nHeight - 1 - y);  // view position
                const bool inA = vx >= c.ax && vx < c.ax + c.aw && vy >= c.ay && vy < c.ay + c.ah;
                const bool inB = vx >= c.bx && vx < c.bx + c.bw && vy >= c.by && vy < c.by + c.bh;
                const int want = inA && (c.aOnTop || !inB) ? 200 : (inB ? 50 : 10);
                ASSERT_EQ(At(out, x, y, 1), want) << c.ax << " " << x << " " << y;
            }
    }
}

}  // namespace
