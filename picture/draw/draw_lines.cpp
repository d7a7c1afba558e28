// Line primitives: lines, crosses, frames, dimension lines and arcs.
#include <cmath>

#include "picture/draw/draw_primitives.h"
#include "picture/draw/draw_scopes.h"

namespace {

// Used to turn degrees into radians.
constexpr double kPi = 3.141592653589793;

}  // namespace

void DrawLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t width, ColorRef colour) {
    DrawStyledLine(dc, x1, y1, x2, y2, width, colour, kPenSolid);
}

void DrawStyledLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t width, ColorRef colour, std::int32_t style) {
    // PenScope holds the new pen while both drawing calls run.
    PenScope pen(dc, MakePen(style, width, colour));
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void DrawCross(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t size,
               ColorRef colour) {
    // Half is truncated: size 5 gives lines from x - 2 to x + 2.
    const std::int32_t half = size / 2;
    DrawLine(dc, x - half, y, x + half, y, 1, colour);
    DrawLine(dc, x, y - half, x, y + half, 1, colour);
}

void DrawFrame(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::int32_t width, ColorRef colour, std::int32_t style) {
    // The four sides are drawn in turn, each starting where the previous one ended.
    DrawStyledLine(dc, x1, y1, x2, y1, width, colour, style);
    DrawStyledLine(dc, x2, y1, x2, y2, width, colour, style);
    DrawStyledLine(dc, x2, y2, x1, y2, width, colour, style);
    DrawStyledLine(dc, x1, y2, x1, y1, width, colour, style);
}

void DrawDimensionLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t /*y2*/, std::int32_t width, ColorRef colour,
                       std::int32_t style) {
    // The line is horizontal at y1, and y2 is not used; each end gets a tick 5 pixels above and
    // below.
    DrawStyledLine(dc, x1, y1, x2, y1, width, colour, style);
    DrawStyledLine(dc, x1, y1 - 5, x1, y1 + 5, width, colour, style);
    DrawStyledLine(dc, x2, y1 - 5, x2, y1 + 5, width, colour, style);
}

void DrawArc(DeviceContext& dc, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorRef colour,
             float start, float sweep) {
    // Device y points down, so the angles are negated to turn counter-clockwise on the screen.
    const double a1 = -static_cast<double>(start) * kPi / 180.0;
    // Example: start 0 and sweep 90 give a2 = -pi/2, an end point at (cx, cy - r) above the
    // centre.
    const double a2 = -(static_cast<double>(start) + sweep) * kPi / 180.0;
    // The end points are truncated toward zero, not rounded.
    const auto xs = static_cast<std::int32_t>(cx + r * std::cos(a1));
    const auto ys = static_cast<std::int32_t>(cy + r * std::sin(a1));
    const auto xe = static_cast<std::int32_t>(cx + r * std::cos(a2));
    const auto ye = static_cast<std::int32_t>(cy + r * std::sin(a2));
    PenScope pen(dc, MakePen(kPenSolid, 1, colour));
    // The arc takes the circle's bounding box and the start and end points that fix the radial
    // lines.
    dc.Arc(cx - r, cy - r, cx + r, cy + r, xs, ys, xe, ye);
}

void DrawRoundedFrame(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, ColorRef colour, std::int32_t r) {
    // One solid pen serves all sides and corners; only the width and colour can be chosen.
    PenScope pen(dc, MakePen(kPenSolid, width, colour));
    // Each side is shortened by r at both ends to leave room for the corner arcs.
    dc.MoveTo(x1 + r, y1);
    dc.LineTo(x2 - r, y1);
    dc.MoveTo(x2, y1 + r);
    dc.LineTo(x2, y2 - r);
    dc.MoveTo(x2 - r, y2);
    dc.LineTo(x1 + r, y2);
    dc.MoveTo(x1, y2 - r);
    dc.LineTo(x1, y1 + r);
    // Each corner box is a 2r square: with r 5, x2 100 and y1 0, the top right arc lies in 90..100
    // x 0..10 and runs from (100, 5) to (95, 0).
    const std::int32_t d = 2 * r;
    // Each corner counter-clockwise, from one side's end to the next side's start.
    dc.Arc(x2 - d, y1, x2, y1 + d, x2, y1 + r, x2 - r, y1);  // top right
    dc.Arc(x1, y1, x1 + d, y1 + d, x1 + r, y1, x1, y1 + r);  // top left
    dc.Arc(x1, y2 - d, x1 + d, y2, x1, y2 - r, x1 + r, y2);  // bottom left
    dc.Arc(x2 - d, y2 - d, x2, y2, x2 - r, y2, x2, y2 - r);  // bottom right
}
