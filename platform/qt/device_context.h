#pragma once
// The drawing surface that drawing routines take: a QPainter on a QImage, a widget or a printer,
// with antialiasing off so every pixel lands where the integer geometry says.
//
// It keeps a selected pen, brush and font, a background mode, a text colour and a raster
// operation the way the classic drawing interface does, and follows its pixel model: a line
// leaves out its last pixel, a shape leaves out its right and bottom edges, arcs run
// counter-clockwise, text is placed by the top-left corner of its cell.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dib.h"
#include "platform/gdi_objects.h"
#include "platform/region.h"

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

    // Selecting an object returns the one it replaces, so a routine can put it back.
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    Font SelectFont(const Font& font);
    BkMode SetBkMode(BkMode mode);
    ColorRef SetBkColor(ColorRef colour);
    ColorRef SetTextColor(ColorRef colour);
    Rop2 SetRop2(Rop2 rop);

    const Pen& CurrentPen() const { return pen_; }
    const Brush& CurrentBrush() const { return brush_; }
    const Font& CurrentFont() const { return font_; }
    BkMode GetBkMode() const { return bkMode_; }
    ColorRef GetBkColor() const { return bkColour_; }
    ColorRef GetTextColor() const { return textColour_; }
    Rop2 GetRop2() const { return rop_; }

    // Lines with the selected pen; LineTo leaves out the end pixel with a one-pixel pen and
    // moves the current position there.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    int CurrentX() const { return curX_; }
    int CurrentY() const { return curY_; }

    // Shapes: outline with the pen, inside with the brush, within [left, right) x [top, bottom).
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // Arc of the ellipse in the box, counter-clockwise from the ray through the start point to
    // the ray through the end point; equal rays give the whole ellipse.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    // A line from the current position to the start of the arc, then the arc (positive sweep
    // counter-clockwise); the current position ends at the end of the arc.
    void AngleArc(int x, int y, int radius, float startDegrees, float sweepDegrees);

    // Text in the selected font and the text colour; (x, y) is the top-left corner of the cell.
    // In opaque mode the cell is filled with the background colour first.
    void TextOut(int x, int y, std::string_view utf8);
    // Text laid out in a rectangle by kDt* flags; lines break at line feeds (and at word ends
    // with kDtWordBreak); clipped to the rectangle unless kDtNoClip.
    void DrawText(std::string_view utf8, const Rect& rect, std::uint32_t format);
    // Width and height of the text's cell in the selected font.
    void TextExtent(std::string_view utf8, int& width, int& height);

    // Clips all further drawing to a region; an empty (not created) region removes the clip.
    void SelectClipRegion(const Region& region);

    // A 32-bit copy of a rectangle of the surface (QImage and QPixmap surfaces); an invalid
    // bitmap when the surface cannot be read or the size is not positive.
    Bitmap CopyBits(int x, int y, int width, int height);
    // Draws a bitmap with its own size at (x, y), copying its pixels.
    void DrawBitmap(int x, int y, const Bitmap& bitmap);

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

    // The surface rectangles whose every pixel DIB blits wrote straight into the surface since
    // this context was made, when it was made to keep them: a background painted afterwards
    // around them gives what painting it first would. Writers that bypass DrawDib add theirs.
    void KeepCoveredRects() { keepCovered_ = true; }
    void AddCoveredRect(const Rect& rect);
    const std::vector<Rect>& CoveredRects() const { return covered_; }

  private:
    void ApplyPen();
    void ApplyBrush();
    void ApplyRop();
    void ApplyText();
    void ThinLine(int x1, int y1, int x2, int y2);

    QPainter& painter_;
    Pen pen_;
    Brush brush_;
    Font font_;
    BkMode bkMode_ = BkMode::Opaque;
    ColorRef bkColour_ = Rgb(255, 255, 255);
    ColorRef textColour_ = 0;
    Rop2 rop_ = Rop2::CopyPen;
    int curX_ = 0;
    int curY_ = 0;
    int dashPhase_ = 0;  // position in the dash pattern of a one-pixel pen
    bool keepCovered_ = false;
    std::vector<Rect> covered_;
};

}  // namespace platform
