#pragma once
// A DIB blit set up once and then drawn a band of surface rows at a time, from several threads
// at once when the bands do not overlap: the surface must be a 32-bit image that the painter
// writes directly (opaque, no clip, shifted by whole pixels). Each band gets exactly the pixels
// DeviceContext::DrawDib would give it. Rows and columns are the painter's coordinates.

#include <QRect>
#include <QRgb>
#include <cstddef>
#include <cstdint>

#include "platform/dib.h"

class QPainter;

namespace platform {

// A DIB whose header and size have been checked.
struct CheckedDib {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t stride = 0;
    int bits = 0;
    const unsigned char* data = nullptr;
    QRgb colours[256] = {};

    const unsigned char* Row(std::int64_t fromBottom) const { return data + stride * fromBottom; }
};

// The whole DIB drawn at (x, y), each pixel an m x m block, as far as it lands on the surface.
struct DibPlacement {
    CheckedDib dib;
    std::int64_t x = 0, y = 0, m = 1;
    std::int64_t sx = 0, sy = 0, sh = 0;  // the source rectangle's corner and height
    QRect area;                           // the surface pixels drawn; may be empty

    // Writes the drawn pixels of rows [top, bottom) and columns [left, right) (within `area`)
    // into the lines that start at `first` (row top, column left), `bytesPerLine` apart.
    void FillRows(std::int64_t top, std::int64_t bottom, std::int64_t left, std::int64_t right,
                  QRgb* first, std::int64_t bytesPerLine) const;
};

class DibRows {
  public:
    // False when the surface is not such an image or the DIB cannot be drawn (DrawDib's cases
    // that draw nothing and answer false); then Draw does nothing.
    bool Prepare(const QPainter& painter, int x, int y, int magnification, const BitmapInfo& info,
                 const unsigned char* bits, std::size_t size);
    // The surface pixels the blit covers (empty when none).
    QRect Area() const { return placement_.area; }
    // Draws the covered pixels of rows [top, bottom) and columns [left, right).
    void Draw(int top, int bottom, int left, int right) const;

  private:
    DibPlacement placement_;
    unsigned char* bits_ = nullptr;
    std::int64_t bytesPerLine_ = 0;
    int dx_ = 0, dy_ = 0;
};

}  // namespace platform
