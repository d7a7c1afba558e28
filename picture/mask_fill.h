#pragma once
// Drawing and filling in a byte mask of w x h bytes, row-major (index y x w + x). No Qt.
//
// The fill is a scanline seed fill: a pixel is closed when it holds the boundary or the fill
// value. It fails (returns 0) when the region it fills is not enclosed: a span runs into the left
// or right border, or a span holding pixels that were open would step into a row beyond the top
// or bottom of the mask. Rows outside the mask are closed. The spans are kept on a heap stack in
// the order of the recursive fill, so no outline is too long for it.

#include <cstdint>

// Sets every pixel of the Bresenham line from (x1, y1) to (x2, y2), both ends included, to
// `value`; pixels outside stride x height are left alone.
void DrawLineInMask(unsigned char* mask, std::int32_t stride, std::int32_t height, std::int32_t x1,
                    std::int32_t y1, std::int32_t x2, std::int32_t y2, unsigned char value);

// Fills the span through (x, y) and, from it, row y + d over the whole span and row y - d beyond
// the parent span [parentLeft, parentRight]; only the sign of d counts (0 goes up). Returns the
// right end of the span through (x, y), or 0 when the fill failed (also for a start outside the
// mask); a failed fill may leave part of the region filled.
std::int32_t ScanlineFill(unsigned char* mask, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y, std::int32_t d, std::int32_t parentLeft,
                          std::int32_t parentRight, unsigned char boundary, unsigned char fill);

// 1 when ScanlineFill from the seed upward (d = +1, parent span (x, x)) succeeds, else 0.
std::int32_t SeedFill(unsigned char* mask, std::int32_t w, std::int32_t h, std::int32_t x,
                      std::int32_t y, unsigned char boundary, unsigned char fill);
