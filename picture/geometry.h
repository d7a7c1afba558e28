#pragma once
// Plane geometry on integer image points behind the figure measures, hit tests and angle labels.
// Squares of distances are taken in 64 bits, so no coordinate overflows them.

#include <cstdint>

// Euclidean distance of two integer points.
double PointDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// Euclidean distance of two float points.
double PointDistanceF(float x1, float y1, float x2, float y2);

// The line A x + B y + C = 0 through two points: A = y1 - y2, B = x2 - x1, C = x1 y2 - y1 x2.
void LineCoefficients(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double& a,
                      double& b, double& c);

// Foot (fx, fy) of the perpendicular from (px, py) to the segment's line and its distance; returns
// 1 when the point lies alongside the segment (|P1 P| + |P P2| <= |P1 P2| + 1), else 0. A
// segment whose ends coincide has its first end as the foot.
std::int32_t ProjectPointOnSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                   std::int32_t y2, std::int32_t px, std::int32_t py, float& fx,
                                   float& fy, double& distance);

// 1 when the point lies alongside the segment and its distance, truncated, is below tolerance.
std::int32_t IsNearSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t px, std::int32_t py, std::int32_t tolerance);

// Distance from (px, py) to the nearer end of a segment; which = 0 for the first end (also on a
// tie), 1 for the second.
void NearestEndpoint(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, float px,
                     float py, double& distance, std::int32_t& which);

// The point at distance d from (x1, y1) towards (x2, y2); the first end when the ends coincide.
void PointAlongSegment(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, double d,
                       float& x, float& y);

// Unsigned distance from (px, py) to the line through two points (to the point, when the two
// coincide).
double PointLineDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         float px, float py);

// Angle in degrees at (x1, y1) between the rays to (x0, y0) and (x2, y2), in [0, 180]; 0 when two
// of the points coincide.
float AngleAtVertex(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2);

// Direction in degrees of the segment from the first point to the second in image axes (y up):
// in (-180, 180], east 0, north 90, west 180, south -90; 0 when the points coincide.
float DirectionAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
