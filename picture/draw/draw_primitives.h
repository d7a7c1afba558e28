#pragma once
// Drawing primitives on a device context, in device pixels. Each makes the pen, brush or font it
// needs, selects it, draws and puts the previous one back. Text functions take the records'
// CP1251 text, draw it transparently in "Arial Cyr" with (x, y) the top-left corner of the cell,
// and leave the background mode transparent and the text colour set. Lines leave out their last
// pixel; shapes leave out their right and bottom edges.

#include <cstdint>
#include <string_view>

#include "platform/dib.h"
#include "platform/gdi_objects.h"
#include "platform/qt/device_context.h"

using platform::ColorRef;
using platform::DeviceContext;

// Pen styles the line primitives take.
constexpr std::int32_t kPenSolid = 0;
constexpr std::int32_t kPenDash = 1;

// ---- text ----
void DrawTextAt(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                ColorRef colour, std::string_view text);
void DrawTextInRect(DeviceContext& dc, const platform::Rect& rect, std::int32_t height,
                    ColorRef colour, std::string_view text, std::uint32_t format);
// Turned counter-clockwise by angle degrees about (x, y).
void DrawRotatedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                     float angle, ColorRef colour, std::string_view text);
// Turned by angle x 5 degrees.
void DrawSlantedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                     ColorRef colour, std::string_view text, float angle);
// Running upward.
void DrawVerticalText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                      ColorRef colour, std::string_view text);
void DrawBoldUnderlinedText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                            ColorRef colour, std::string_view text);
// Text in the "Symbol" face: Latin letters stand for Greek ones.
void DrawSymbolText(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t height,
                    ColorRef colour, std::string_view text);
void DrawTextInRectBold(DeviceContext& dc, const platform::Rect& rect, std::int32_t height,
                        std::int32_t bold, ColorRef colour, std::string_view text,
                        std::uint32_t format);

// ---- lines ----
void DrawLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t width, ColorRef colour);
void DrawStyledLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2, std::int32_t width, ColorRef colour, std::int32_t style);
// A horizontal and a vertical 1-pixel line through (x, y), each from -size/2 to +size/2.
void DrawCross(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t size,
               ColorRef colour);
// Top, right, bottom and left sides as four styled lines.
void DrawFrame(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2, std::int32_t width, ColorRef colour, std::int32_t style);
// A horizontal line (x1, y1)-(x2, y1) with ticks 5 pixels up and down at both ends; y2 unused.
void DrawDimensionLine(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2, std::int32_t width, ColorRef colour, std::int32_t style);
// Arc of the circle of radius r about (cx, cy) from angle start to start + sweep (degrees,
// counter-clockwise on the screen); a sweep of 360 gives the whole circle.
void DrawArc(DeviceContext& dc, std::int32_t cx, std::int32_t cy, std::int32_t r, ColorRef colour,
             float start, float sweep);
// Four sides shortened by r at each end, joined by quarter arcs of radius r.
void DrawRoundedFrame(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                      std::int32_t x2, std::int32_t y2, ColorRef colour, std::int32_t r);

// ---- shapes ----
void DrawEllipseOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                        std::int32_t x2, std::int32_t y2, ColorRef colour);
// Like DrawEllipseOutline; a width of 3 gives a dashed 1-pixel pen.
void DrawEllipseStyled(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef colour);
void FillEllipseStyled(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour);
void DrawRectangleOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, ColorRef colour);
void DrawRoundRectOutline(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, ColorRef colour, std::int32_t corner);
// A rectangle outlined by a 1-pixel pen and filled.
void FillRectangle(DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, ColorRef penColour, ColorRef fillColour);
void FillRectangleWide(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                       std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour);
void FillRoundRect(DeviceContext& dc, std::int32_t width, std::int32_t x1, std::int32_t y1,
                   std::int32_t x2, std::int32_t y2, ColorRef penColour, ColorRef fillColour,
                   std::int32_t corner);
// The circle in the box (x - r, y - r, x + r, y + r), outlined by a 1-pixel pen and filled.
void FillCircle(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                ColorRef penColour, ColorRef fillColour);
// FillCircle with the NOT-XOR raster operation; leaves the copy operation selected.
void FillCircleXor(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                   ColorRef penColour, ColorRef fillColour);
// A line from the current position to the start of the arc, and the arc, 1-pixel pen.
void FillAngleArc(DeviceContext& dc, std::int32_t x, std::int32_t y, std::int32_t r,
                  ColorRef penColour, ColorRef fillColour, float start, float sweep);
