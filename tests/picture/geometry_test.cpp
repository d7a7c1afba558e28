/*
 * Checks the plane-geometry helpers that measure figures and find the one under the pointer:
 * distances, the coefficients of a line, direction and vertex angles in degrees, nearness to and
 * projection onto a segment, and points measured along segments. Degenerate input, such as
 * coinciding or collinear points, must give a finite answer rather than NaN or a division by zero.
 */
#include "picture/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PointDistance, IntegerPointsAndLargeCoordinates) {
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 30, 40), 50.0);
    EXPECT_DOUBLE_EQ(PointDistance(5, 5, 5, 5), 0.0);
    // The squares overflow 32 bits: they are taken in 64.
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 60000, 80000), 100000.0);
    // The difference of the x coordinates, 4e9, already lies beyond the 32-bit range.
    EXPECT_DOUBLE_EQ(PointDistance(-2000000000, 0, 2000000000, 0), 4000000000.0);
}

TEST(LineCoefficients, ThroughTwoPoints) {
    double a = 0, b = 0, c = 0;
    // a is y1 - y2 = -4, b is x2 - x1 = 3 and c is x1*y2 - x2*y1 = -2, so both points satisfy a*x
    // + b*y + c = 0.
    LineCoefficients(1, 2, 4, 6, a, b, c);
    EXPECT_EQ(a, -4.0);
    EXPECT_EQ(b, 3.0);
    EXPECT_EQ(c, 1.0 * 6 - 2.0 * 4);
    EXPECT_EQ(a * 1 + b * 2 + c, 0.0);
    EXPECT_EQ(a * 4 + b * 6 + c, 0.0);
}

struct DirectionCase {
    int x2, y2;
    float degrees;
};

TEST(DirectionAngle, CompassDirections) {
    // Angles span -180 to 180 degrees from the y and x differences: (30, 40) gives the arctangent
    // of 40/30, 53.13, and straight left gives 180, not -180.
    const DirectionCase cases[] = {
        {30, 40, 53.130102f}, {-10, 0, 180.0f}, {0, -10, -90.0f},  {-10, -10, -135.0f},
        {10, 0, 0.0f},        {0, 10, 90.0f},   {10, -10, -45.0f}, {-10, 10, 135.0f},
    };
    for (const DirectionCase& c : cases) {
        EXPECT_NEAR(DirectionAngle(0, 0, c.x2, c.y2), c.degrees, 1e-4) << c.x2 << "," << c.y2;
    }
    // Coinciding ends have no direction: 0, never NaN.
    EXPECT_EQ(DirectionAngle(7, 7, 7, 7), 0.0f);
}

TEST(AngleAtVertex, RightAngleCoincidentAndStraight) {
    EXPECT_NEAR(AngleAtVertex(10, 0, 0, 0, 0, 10), 90.0f, 1e-4);
    // A side collapsing onto the vertex, or two sides running the same way from it, gives 0.
    EXPECT_EQ(AngleAtVertex(10, 0, 10, 0, 0, 10), 0.0f);
    EXPECT_EQ(AngleAtVertex(10, 0, 0, 0, 10, 0), 0.0f);
    // Collinear points: rounding can push the cosine past -1; the angle stays 180, never NaN.
    int checked = 0;
    for (int k = 1; k <= 60; ++k) {
        for (int m = 1; m <= 60; ++m) {
            const float a = AngleAtVertex(-k, -2 * k, 0, 0, m, 2 * m);
            ASSERT_FALSE(std::isnan(a)) << k << " " << m;
            EXPECT_NEAR(a, 180.0f, 1e-3);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3600);
}

struct NearCase {
    int x2, px, py, tolerance;
    int near;
};

// On the segment from (0,0) to (x2,0), a point must lie closer to the line than the tolerance, 9
// passes and 10 fails, and its distances to both ends must add to no more than about the length
// plus one: with x2 = 100, (50,7) adds to 100.97 and (50,8) to 101.27.
TEST(IsNearSegment, ToleranceAndAlongsideTest) {
    // clang-format off
    const NearCase cases[] = {
        {400, 200, 9, 10, 1},
        {400, 200, 10, 10, 0},
        {400, 401, 0, 10, 0},   // beyond the end
        {100, 50, 7, 10, 1},
        {100, 50, 8, 10, 0},    // near, but |P1 P| + |P P2| > 101
        {400, 200, -9, 10, 1},
        {400, -1, 0, 10, 0},    // before the start
    };
    // clang-format on
    for (const NearCase& c : cases) {
        EXPECT_EQ(IsNearSegment(0, 0, c.x2, 0, c.px, c.py, c.tolerance), c.near)
            << c.x2 << ": " << c.px << "," << c.py;
    }
}

TEST(ProjectPointOnSegment, FootDistanceAndDegenerateSegment) {
    float fx = 0, fy = 0;
    double d = 0;
    // The foot of (4,6) on the line y = x is (5,5), at distance sqrt(2).
    EXPECT_EQ(ProjectPointOnSegment(0, 0, 10, 10, 4, 6, fx, fy, d), 1);
    EXPECT_FLOAT_EQ(fx, 5.0f);
    EXPECT_FLOAT_EQ(fy, 5.0f);
    EXPECT_NEAR(d, std::sqrt(2.0), 1e-6);
    EXPECT_EQ(ProjectPointOnSegment(0, 0, 10, 10, 0, 10, fx, fy, d), 0);  // beside, not along
    // A segment whose ends coincide: its end is the foot, no division by zero.
    EXPECT_EQ(ProjectPointOnSegment(3, 4, 3, 4, 6, 8, fx, fy, d), 0);
    EXPECT_EQ(fx, 3.0f);
    EXPECT_EQ(fy, 4.0f);
    EXPECT_DOUBLE_EQ(d, 5.0);
    // A point-sized segment is near only to that point: (4,4) is within the tolerance, but its
    // distances to the two ends add to 2 against a length of 0.
    EXPECT_EQ(IsNearSegment(3, 4, 3, 4, 3, 4, 10), 1);
    EXPECT_EQ(IsNearSegment(3, 4, 3, 4, 4, 4, 10), 0);
}

TEST(SegmentLibrary, NearestEndAlongAndLineDistance) {
    double d = 0;
    int which = -1;
    NearestEndpoint(0, 0, 10, 0, 5.0f, 0.0f, d, which);
    EXPECT_EQ(which, 0);  // a tie goes to the first end
    EXPECT_DOUBLE_EQ(d, 5.0);
    NearestEndpoint(0, 0, 10, 0, 9.0f, 0.0f, d, which);
    EXPECT_EQ(which, 1);
    EXPECT_DOUBLE_EQ(d, 1.0);

    float x = 0, y = 0;
    // 25 along a 3-4-5 segment of length 50 is halfway, (15, 20); a zero-length segment leaves the
    // point at its start.
    PointAlongSegment(0, 0, 30, 40, 25.0, x, y);
    EXPECT_FLOAT_EQ(x, 15.0f);
    EXPECT_FLOAT_EQ(y, 20.0f);
    PointAlongSegment(2, 3, 2, 3, 25.0, x, y);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 3.0f);

    // The distance is to the whole line, here the x axis; when the ends coincide it is the
    // distance to that point, 5.
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 10, 0, 3.0f, -4.0f), 4.0);
    EXPECT_DOUBLE_EQ(PointLineDistance(0, 0, 0, 0, 3.0f, 4.0f), 5.0);
    EXPECT_DOUBLE_EQ(PointDistanceF(0.5f, 0.0f, 3.5f, 4.0f), 5.0);
}

}  // namespace
