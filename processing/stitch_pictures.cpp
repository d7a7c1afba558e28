#include "processing/stitch_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/dib_header.h"
#include "platform/dib.h"
#include "processing/pixel_block.h"

namespace {

constexpr unsigned char kBackground = 10;

struct Span {
    std::int64_t offset = 0;  // of the later picture from the earlier one
    std::int64_t size = 0;
};

// Offset and extent along one axis of two pictures at view positions pa, pb with sizes sa, sb.
Span Cover(std::int32_t pa, std::int32_t sa, std::int32_t pb, std::int32_t sb, float zoom) {
    const bool aLater = pa >= pb;
    const double diff = aLater ? static_cast<double>(pa) - pb : static_cast<double>(pb) - pa;
    Span s;
    s.offset = static_cast<std::int64_t>(diff / zoom + 0.5);
    const std::int64_t first = aLater ? sb : sa, later = aLater ? sa : sb;
    s.size = std::max(first, s.offset + later);
    return s;
}

// Copies a picture into the 24-bit result with its lower left pixel at (x0, y0).
void Place(const CPicture0& pic, const PixelBlock& px, const PixelBlock& out, std::int64_t x0,
           std::int64_t y0) {
    platform::RgbQuad grey[256];
    const platform::RgbQuad* table = pic.pbi ? pic.pbi->bmiColors : nullptr;
    if (!table) {
        FillGreyPalette(grey);
        table = grey;
    }
    for (std::int32_t y = 0; y < px.height; ++y) {
        const unsigned char* src = px.Row(y);
        unsigned char* dst = out.Row(static_cast<std::int32_t>(y0 + y)) + x0 * 3;
        if (px.bytesPerPixel == 3) {
            std::memcpy(dst, src, static_cast<std::size_t>(px.width) * 3);
            continue;
        }
        for (std::int32_t x = 0; x < px.width; ++x) {
            const platform::RgbQuad& q = table[src[x]];
            dst[3 * x] = q.rgbBlue;
            dst[3 * x + 1] = q.rgbGreen;
            dst[3 * x + 2] = q.rgbRed;
        }
    }
}

}  // namespace

bool StitchPictures(CPicture0& result, CPicture0& a, CPicture0& b) {
    const PixelBlock pa = PicturePixels(a), pb = PicturePixels(b);
    if (!pa || !pb || !(a.fZoom > 0)) return false;
    const Span across = Cover(a.nX0, pa.width, b.nX0, pb.width, a.fZoom);
    const Span down = Cover(a.nY0, pa.height, b.nY0, pb.height, a.fZoom);
    if (!PictureSizeAllowed(24, across.size, down.size)) return false;
    const std::int32_t w = static_cast<std::int32_t>(across.size);
    const std::int32_t h = static_cast<std::int32_t>(down.size);
    CPicture0 out;
    out.nBpp = 24;
    out.nBitCount = 24;
    out.nWidth = w;
    out.nHeight = h;
    const std::int64_t stride = platform::DibStride(24, w);
    if (!out.pBits.AllocateForOverwrite(static_cast<std::size_t>(stride * h)) ||
        !BuildDibHeader24(out))
        return false;
    std::memset(out.pBits.data(), kBackground, out.pBits.size());
    const PixelBlock po = PicturePixels(out);
    const bool aRight = a.nX0 >= b.nX0, aLower = a.nY0 >= b.nY0;
    // Rows are bottom-up: the higher picture's top row is the result's top row, the other's
    // top row lies the vertical offset below it.
    auto bottomRow = [&](bool lower, std::int32_t height) {
        return h - height - (lower ? down.offset : 0);
    };
    const std::int64_t ax = aRight ? across.offset : 0, bx = aRight ? 0 : across.offset;
    const std::int64_t ay = bottomRow(aLower, pa.height), by = bottomRow(!aLower, pb.height);
    // b covers a where they meet, unless a lies wholly inside b (and is not b's whole extent):
    // then a would vanish, so it is drawn over b.
    const bool aInside = ax >= bx && ax + pa.width <= bx + pb.width && ay >= by &&
                         ay + pa.height <= by + pb.height &&
                         (pa.width < pb.width || pa.height < pb.height);
    if (aInside) {
        Place(b, pb, po, bx, by);
        Place(a, pa, po, ax, ay);
    } else {
        Place(a, pa, po, ax, ay);
        Place(b, pb, po, bx, by);
    }
    out.nX0 = std::min(a.nX0, b.nX0);
    out.nY0 = std::min(a.nY0, b.nY0);
    out.fZoom = a.fZoom;
    result = std::move(out);
    return true;
}
