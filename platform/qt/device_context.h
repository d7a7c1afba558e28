#pragma once
// The drawing surface that drawing routines take: a QPainter on a QImage, a widget or a printer,
// with antialiasing off so every pixel lands where the integer geometry says.

#include <cstddef>

#include "platform/dib.h"

class QPainter;

namespace platform {

// Part of a bottom-up DIB: columns [x, x + width) and rows [y, y + height), rows counted from the
// bottom row.
struct DibRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class DeviceContext {
  public:
    explicit DeviceContext(QPainter& painter);
    QPainter& Painter() { return painter_; }

    // Fills [left, right) x [top, bottom) with one colour.
    void FillSolidRect(int left, int top, int right, int bottom, ColorRef colour);

    // DIB blits (dib_blit.cpp). The bitmap is bottom-up and uncompressed, 8-bit through its
    // colour table (biClrUsed entries, 256 when 0; an index past them draws black) or 24-bit
    // blue-green-red; `bits` holds `size` bytes and must cover every row the header describes.
    // Anything else draws nothing and answers false.
    //
    // Draws the bitmap (or its part `source`) with the top-left corner at (x, y), each pixel as a
    // magnification x magnification block (1, 2 or 4 for the zoom
    // steps; at most 16). Parts of `source` outside the bitmap and
    // of the result outside the surface are clipped; the rest keeps its place.
    bool DrawDib(int x, int y, int magnification, const BitmapInfo& info, const unsigned char* bits,
                 std::size_t size, const DibRect* source = nullptr);
    // Draws the whole bitmap stretched to width x height at (x, y), nearest pixel (printing).
    bool StretchDib(int x, int y, int width, int height, const BitmapInfo& info,
                    const unsigned char* bits, std::size_t size);

  private:
    QPainter& painter_;
};

}  // namespace platform
