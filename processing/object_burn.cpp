/*
 * Burns discs into the pixels of a 24-bit picture, whose pixels are stored blue, green, red in
 * rows from the bottom. BurnCircles decides each pixel from two distance tests. BurnObjectMarks
 * first paints colour indexes into a one-byte-per-pixel canvas, where later discs overwrite
 * earlier ones, then maps the indexes to colours and writes them. Both return without writing when
 * the buffer cannot hold the rows its size announces.
 */
#include "processing/object_burn.h"

#include <algorithm>

#include "platform/owned_array.h"
#include "processing/object_list.h"

namespace {

bool Is24BitPicture(const CPicture0& pic) {
    if (pic.nBpp != 24 || pic.nWidth <= 0 || pic.nHeight <= 0) return false;
    const std::int64_t need = platform::DibStride(24, pic.nWidth) * pic.nHeight;
    return static_cast<std::int64_t>(pic.pBits.size()) >= need;
}

// The bytes go blue, green, red, the order of a 24-bit DIB pixel.
void PutPixel(std::uint8_t* px, platform::ColorRef c) {
    px[0] = static_cast<std::uint8_t>(platform::BlueOf(c));
    px[1] = static_cast<std::uint8_t>(platform::GreenOf(c));
    px[2] = static_cast<std::uint8_t>(platform::RedOf(c));
}

std::int64_t Dist2(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy);
}

bool InDisc(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy, std::int64_t r) {
    // The box test first keeps the squares within 64 bits.
    if (r <= 0 || x < cx - r || x > cx + r || y < cy - r || y > cy + r) return false;
    return Dist2(x, y, cx, cy) <= r * r;
}

// Canvas of colour indexes, one byte per pixel, rows from the bottom like the picture.
class Canvas {
  public:
    bool Allocate(std::int32_t width, std::int32_t height) {
        width_ = width;
        height_ = height;
        return cells_.Allocate(static_cast<std::size_t>(std::int64_t{width} * height));
    }
    std::uint8_t At(std::int32_t x, std::int32_t y) const {
        // The index is row-major, y * width + x, taken in 64 bits; the caller keeps x and y inside
        // the canvas.
        return cells_[static_cast<std::size_t>(std::int64_t{y} * width_ + x)];
    }
    // A disc: fill index inside, outline index on its outer pixel ring.
    void Disc(std::int64_t cx, std::int64_t cy, std::int64_t r, std::uint8_t outline,
              std::uint8_t fill) {
        // The loops are clipped to the canvas, so a disc wholly outside runs no loop. For example,
        // with r = 3 the pixels at d2 from 5 to 9 (above (r - 1)^2 = 4) form the outline, and
        // those at 4 or less are filled.
        if (r <= 0) return;
        const std::int64_t x0 = std::max<std::int64_t>(cx - r, 0);
        const std::int64_t x1 = std::min<std::int64_t>(cx + r, width_ - 1);
        const std::int64_t y0 = std::max<std::int64_t>(cy - r, 0);
        const std::int64_t y1 = std::min<std::int64_t>(cy + r, height_ - 1);
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t x = x0; x <= x1; ++x) {
                const std::int64_t d2 = Dist2(x, y, cx, cy);
                if (d2 > r * r) continue;
                cells_[static_cast<std::size_t>(y * width_ + x)] =
                    d2 > (r - 1) * (r - 1) ? outline : fill;
            }
        }
    }

  private:
    platform::ByteBuffer cells_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace

void BurnCircles(CPicture0& pic, std::int32_t x, std::int32_t y, std::int32_t radius,
                 platform::ColorRef colour1, platform::ColorRef colour2) {
    if (!Is24BitPicture(pic)) return;
    const std::int64_t big = radius;
    // Integer half: radius 5 gives 2, and radius 1 gives 0, which draws no inner disc.
    const std::int64_t small = radius / 2;
    const std::int64_t stride = platform::DibStride(24, pic.nWidth);
    for (std::int32_t py = 0; py < pic.nHeight; ++py) {
        std::uint8_t* line = pic.pBits.data() + py * stride;
        for (std::int32_t px = 0; px < pic.nWidth; ++px) {
            // The canvas colour here: black, under the large disc, under the small one.
            platform::ColorRef c = 0;
            if (InDisc(px, py, x, y, big)) c = colour1;
            // The small disc is tested second, so colour 2 wins where both discs cover a pixel.
            if (InDisc(px, py, x, y, small)) c = colour2;
            // When colour 1 or colour 2 is black, c = 0 outside both discs equals it, so those
            // pixels are painted black as well.
            if (c == colour1 || c == colour2) PutPixel(line + 3 * px, c);
        }
    }
}

bool BurnObjectMarks(CPicture0& pic, platform::ColorRef colour1, platform::ColorRef colour2,
                     platform::ColorRef colour3) {
    // A picture of another depth counts as done: the result is true and nothing is written.
    if (!Is24BitPicture(pic)) return true;
    Canvas canvas;
    if (!canvas.Allocate(pic.nWidth, pic.nHeight)) return false;
    canvas.Disc(pic.nWidth / 2, pic.nHeight / 2, pic.nWidth / 2, 3, 1);
    const std::span<const CObjRect> list = ObjectList(pic);
    // Object discs overwrite the centre disc, and the radius-6 discs drawn next overwrite the
    // radius-20 ones.
    for (const CObjRect& r : list) canvas.Disc(ObjectCentreX(r), ObjectCentreY(r), 20, 3, 2);
    for (const CObjRect& r : list) canvas.Disc(ObjectCentreX(r), ObjectCentreY(r), 6, 3, 3);
    // Canvas index 0 maps to black, which the test below never copies.
    const platform::ColorRef colours[4] = {0, colour1, colour2, colour3};
    const std::int64_t stride = platform::DibStride(24, pic.nWidth);
    for (std::int32_t py = 0; py < pic.nHeight; ++py) {
        std::uint8_t* line = pic.pBits.data() + py * stride;
        for (std::int32_t px = 0; px < pic.nWidth; ++px) {
            const platform::ColorRef c = colours[canvas.At(px, py)];
            // A colour with any zero channel is never written; pure red, for instance, has zero
            // green and zero blue.
            if (platform::RedOf(c) && platform::GreenOf(c) && platform::BlueOf(c)) {
                PutPixel(line + 3 * px, c);
            }
        }
    }
    return true;
}
