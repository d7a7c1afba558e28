// Shape primitives: ellipses, rectangles, circles, round rectangles. Hollow shapes select the
// null brush only while they draw.
#include "picture/draw/draw_primitives.h"
#include "picture/draw/draw_scopes.h"

namespace {

// A width of 3 asks for a dashed 1-pixel pen.
platform::Pen StyledPen(std::int32_t width, ColorRef colour) {
    // A width of exactly 3 does not mean a thickness here. It selects a dashed pen one pixel wide,
    // so a caller asking for a 3-pixel ellipse through this helper gets a thin dashed one.
    if (width == 3) return MakePen(kPenDash, 1, colour);
    // Every other width, including 0 or a negative one, goes to a solid pen unchanged.
    return MakePen(kPenSolid, width, colour);
}

}  // namespace

// Always uses a solid pen, so width 3 gives a 3-pixel line here, unlike DrawEllipseStyled.
void DrawEllipseOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                        std::int32_t x2, std::int32_t y2, ColorRef colour) {
    // The scopes end at the closing brace in reverse order, so the brush is restored first and
    // then the pen. The caller's objects are selected again once the draw is done.
    PenScope pen(dc, MakePen(kPenSolid, width, colour));
    // The hollow brush leaves the inside of the ellipse showing whatever was drawn beneath it.
    BrushScope brush(dc, platform::Brush::Hollow());
    dc.Ellipse(x1, y1, x2, y2);
}

void DrawEllipseStyled(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef colour) {
    PenScope pen(dc, StyledPen(width, colour));
    BrushScope brush(dc, platform::Brush::Hollow());
    dc.Ellipse(x1, y1, x2, y2);
}

// Follows the same width-3 rule for the outline as DrawEllipseStyled, with the inside filled by a
// solid brush.
void FillEllipseStyled(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour) {
    PenScope pen(dc, StyledPen(width, penColour));
    BrushScope brush(dc, platform::Brush::Solid(fillColour));
    dc.Ellipse(x1, y1, x2, y2);
}

void DrawRectangleOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, ColorRef colour) {
    PenScope pen(dc, MakePen(kPenSolid, width, colour));
    BrushScope brush(dc, platform::Brush::Hollow());
    dc.Rectangle(x1, y1, x2, y2);
}

// The single corner value is passed as both the width and the height of the corner ellipse, so the
// corners are circular arcs.
void DrawRoundRectOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, ColorRef colour, std::int32_t corner) {
    PenScope pen(dc, MakePen(kPenSolid, width, colour));
    BrushScope brush(dc, platform::Brush::Hollow());
    dc.RoundRect(x1, y1, x2, y2, corner, corner);
}

// The same as FillRectangleWide with a 1-pixel pen.
void FillRectangle(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, ColorRef penColour, ColorRef fillColour) {
    FillRectangleWide(dc, 1, x1, y1, x2, y2, penColour, fillColour);
}

void FillRectangleWide(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour) {
    PenScope pen(dc, MakePen(kPenSolid, width, penColour));
    BrushScope brush(dc, platform::Brush::Solid(fillColour));
    dc.Rectangle(x1, y1, x2, y2);
}

void FillRoundRect(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                   std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour,
                   std::int32_t corner) {
    PenScope pen(dc, MakePen(kPenSolid, width, penColour));
    BrushScope brush(dc, platform::Brush::Solid(fillColour));
    dc.RoundRect(x1, y1, x2, y2, corner, corner);
}

// The box runs from x - r to x + r. Because right and bottom edges are left out, r = 5 at (10, 10)
// covers pixels 5 to 14 across.
void FillCircle(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                ColorRef penColour, ColorRef fillColour) {
    PenScope pen(dc, MakePen(kPenSolid, 1, penColour));
    BrushScope brush(dc, platform::Brush::Solid(fillColour));
    dc.Ellipse(x - r, y - r, x + r, y + r);
}

// With NOT-XOR, each pixel the pen touches becomes the inverse of the pen colour XOR the
// destination. Drawing the same circle again with the same colours therefore brings those pixels
// back.
void FillCircleXor(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                   ColorRef penColour, ColorRef fillColour) {
    dc.SetRop2(platform::Rop2::NotXorPen);
    FillCircle(dc, x, y, r, penColour, fillColour);
    // Sets the copy operation rather than the one that was selected before. A caller that had
    // chosen another raster operation must select it again.
    dc.SetRop2(platform::Rop2::CopyPen);
}

void FillAngleArc(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                  ColorRef penColour, ColorRef fillColour, float start, float sweep) {
    PenScope pen(dc, MakePen(kPenSolid, 1, penColour));
    BrushScope brush(dc, platform::Brush::Solid(fillColour));
    // The start and sweep angles are passed through unchanged. The straight part begins at the
    // context's current position, so the caller has to move there first.
    dc.AngleArc(x, y, r, start, sweep);
}
