/*
 * Implements the plane geometry declared in the header: distances between points, the line through
 * two points and the measures built on it. LineCoefficients feeds ProjectPointOnSegment and
 * PointLineDistance, ProjectPointOnSegment feeds IsNearSegment, and AngleAtVertex builds on
 * PointDistance through the law of cosines. Coordinate differences and products are taken in 64
 * bits before anything is multiplied, so int32 extremes do not wrap.
 */
#include "picture/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

double PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const std::int64_t dx = std::int64_t{x1} - x2;
    const std::int64_t dy = std::int64_t{y1} - y2;
    // Below 2^31 the integer sum is exact and only the final cast rounds; for example, dx = 3 and
    // dy = 4 give sqrt(25) = 5. A difference can reach 2^32 - 1 (INT32_MAX minus INT32_MIN), whose
    // square would overflow int64, so such pairs go to hypot in double.
    constexpr std::int64_t kExact = std::int64_t{1} << 31;  // squares and sum fit in 63 bits
    if (dx > -kExact && dx < kExact && dy > -kExact && dy < kExact) {
        return std::sqrt(static_cast<double>(dx * dx + dy * dy));
    }
    return std::hypot(static_cast<double>(dx), static_cast<double>(dy));
}

double PointDistanceF(float x1, float y1, float x2, float y2) {
    // Widening to double before subtracting keeps the difference of two large floats from rounding
    // in float.
    const double dx = static_cast<double>(x1) - x2;
    const double dy = static_cast<double>(y1) - y2;
    return std::sqrt(dx * dx + dy * dy);
}

void LineCoefficients(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double& a,
                      double& b, double& c) {
    a = static_cast<double>(std::int64_t{y1} - y2);
    b = static_cast<double>(std::int64_t{x2} - x1);
    // Example: (0,0) and (2,2) give a = -2, b = 2, c = 0, the line -2x + 2y = 0, that is y = x.
    c = static_cast<double>(std::int64_t{x1} * y2 - std::int64_t{y1} * x2);
}

std::int32_t ProjectPointOnSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2, std::int32_t px, std::int32_t py, float& fx,
                                   float& fy, double& distance) {
    double a = 0, b = 0, c = 0;
    LineCoefficients(x1, y1, x2, y2, a, b, c);
    const double norm = a * a + b * b;
    if (norm == 0.0) {
        // No line through one point: its foot is the point itself.
        fx = static_cast<float>(x1);
        fy = static_cast<float>(y1);
    } else {
        // t is the signed residual divided by |n|^2, and subtracting n·t moves P along the normal
        // onto the line. Example: segment (0,0)-(2,0) gives a = 0, b = 2, c = 0 and norm 4; P =
        // (1,3) gives t = 6/4 = 1.5, so the foot is (1, 0).
        const double t = (a * px + b * py + c) / norm;
        fx = static_cast<float>(px - a * t);
        fy = static_cast<float>(py - b * t);
    }
    distance = PointDistanceF(static_cast<float>(px), static_cast<float>(py), fx, fy);
    // The foot lies on the infinite line, so whether P is alongside the segment is decided
    // separately, by how far the path through P exceeds the segment's length.
    const double around = PointDistance(x1, y1, px, py) + PointDistance(px, py, x2, y2);
    // Example: ends (0,0) and (10,0). P = (5,0) gives 5 + 5 = 10 <= 11, so 1. P = (12,0) gives 12
    // + 2 = 14 > 11, so 0.
    return around <= PointDistance(x1, y1, x2, y2) + 1.0 ? 1 : 0;
}

std::int32_t IsNearSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t px, std::int32_t py, std::int32_t tolerance) {
    float fx = 0, fy = 0;
    double distance = 0;
    if (!ProjectPointOnSegment(x1, y1, x2, y2, px, py, fx, fy, distance)) return 0;
    // Truncation decides the edge: a distance of 2.9 with tolerance 3 becomes 2 < 3, so 1; a
    // distance of exactly 3.0 gives 0.
    return std::trunc(distance) < tolerance ? 1 : 0;
}

void NearestEndpoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, float px,
                     float py, double& distance, std::int32_t& which) {
    const double d1 = PointDistanceF(static_cast<float>(x1), static_cast<float>(y1), px, py);
    const double d2 = PointDistanceF(static_cast<float>(x2), static_cast<float>(y2), px, py);
    // Ties go to the first end.
    if (d1 <= d2) {
        distance = d1;
        which = 0;
    } else {
        distance = d2;
        which = 1;
    }
}

void PointAlongSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double d,
                       float& x, float& y) {
    const double length = PointDistanceF(static_cast<float>(x1), static_cast<float>(y1),
                                         static_cast<float>(x2), static_cast<float>(y2));
    if (length == 0.0) {
        x = static_cast<float>(x1);
        y = static_cast<float>(y1);
        return;
    }
    // The offset is d times the unit direction, and d is not limited to the segment. Example:
    // (0,0) to (6,8) has length 10, so d = 5 gives (3,4).
    x = static_cast<float>(x1 + d * (static_cast<double>(x2) - x1) / length);
    y = static_cast<float>(y1 + d * (static_cast<double>(y2) - y1) / length);
}

double PointLineDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         float px, float py) {
    double a = 0, b = 0, c = 0;
    LineCoefficients(x1, y1, x2, y2, a, b, c);
    const double norm = a * a + b * b;
    if (norm == 0.0) {
        return PointDistanceF(static_cast<float>(x1), static_cast<float>(y1), px, py);
    }
    // |ax + by + c| / sqrt(a² + b²) is the perpendicular distance to the line.
    return std::fabs(a * px + b * py + c) / std::sqrt(norm);
}

float AngleAtVertex(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2) {
    const double a = PointDistance(x0, y0, x1, y1);
    const double b = PointDistance(x1, y1, x2, y2);
    const double c = PointDistance(x2, y2, x0, y0);
    // A zero side a or b would make the cosine's denominator zero.
    if (a == 0.0 || b == 0.0 || c == 0.0) return 0.0f;
    // Rounding can carry the cosine of a straight angle just past -1 (or of a zero angle past 1).
    const double cosine = std::clamp((a * a + b * b - c * c) / (2.0 * a * b), -1.0, 1.0);
    // The cosine comes from the law of cosines, c² = a² + b² - 2ab cos. Example: (1,0), (0,0),
    // (0,1) give a = b = 1 and c = √2, so the cosine is 0 and the angle is 90.
    return static_cast<float>(std::acos(cosine) * 180.0 / kPi);
}

float DirectionAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const double dx = static_cast<double>(std::int64_t{x2} - x1);
    const double dy = static_cast<double>(std::int64_t{y2} - y1);
    if (dx == 0.0 && dy == 0.0) return 0.0f;  // no direction
    // atan yields (-pi/2, pi/2). With dx = 0, dy/dx is ±infinity and atan gives ±pi/2.
    double a = std::atan(dy / dx);
    // Example: dx = -1, dy = 0 gives atan(-0) + pi = pi, which is 180 degrees.
    if (dx < 0) {
        a += kPi;
    } else if (dy < 0) {
        // Both branches leave the angle in [0, 2pi).
        a += 2.0 * kPi;
    }
    // The fold maps the angle to (-pi, pi]. Example: dx = 0, dy = -1 gives -pi/2 + 2pi = 3pi/2,
    // which folds to -pi/2, that is -90.
    if (a > kPi) a -= 2.0 * kPi;
    return static_cast<float>(a * 180.0 / kPi);
}
