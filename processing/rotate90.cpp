#include "processing/rotate90.h"

#include <algorithm>
#include <cstring>

#include "picture/display_copy.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

namespace {

constexpr std::int32_t kTile = 32;
// An in-place turn walks four tiles at once, each down a column of rows whose stride is often a
// multiple of 4 KiB, so their lines fall into the same cache sets: small tiles keep them all
// (on 4,096 x 4,096, 8 x 8 tiles turned 8-bit pictures in half the time of 32 x 32 ones).
constexpr std::int32_t kSquareTile = 8;

// Writes the turned `src` into `dst` (already sized width = src height, height = src width).
// Tiles of 32 x 32 pixels keep the strided reads of a column within the cache.
template <int bpp>
void Turn(const PixelBlock& src, const PixelBlock& dst, bool clockwise) {
    const std::int32_t w = src.width, h = src.height;
    const std::int32_t tileRows = (dst.height + kTile - 1) / kTile;
    ParallelRows(tileRows, dst.stride * kTile, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t ty = first; ty < last; ++ty) {
            const std::int32_t y0 = ty * kTile, y1 = std::min(y0 + kTile, dst.height);
            for (std::int32_t x0 = 0; x0 < dst.width; x0 += kTile) {
                const std::int32_t x1 = std::min(x0 + kTile, dst.width);
                for (std::int32_t y = y0; y < y1; ++y) {
                    // New row y is old column (w - 1 - y) clockwise, old column y otherwise.
                    const std::int64_t sx =
                        static_cast<std::int64_t>(clockwise ? w - 1 - y : y) * bpp;
                    unsigned char* out = dst.Row(y) + static_cast<std::int64_t>(x0) * bpp;
                    for (std::int32_t x = x0; x < x1; ++x, out += bpp) {
                        const unsigned char* in = src.Row(clockwise ? x : h - 1 - x) + sx;
                        if constexpr (bpp == 1) {
                            *out = *in;
                        } else {
                            out[0] = in[0];
                            out[1] = in[1];
                            out[2] = in[2];
                        }
                    }
                }
            }
        }
    });
}

// A square block turns in place: pixel p goes to T(p), so each orbit p, T(p), T(T(p)),
// T(T(T(p))) moves one step. One orbit of each has its first pixel in
// [0, ceil(n / 2)) x [0, floor(n / 2)); tiles of that quarter keep the four tiles of their
// orbits in the cache, and every orbit belongs to exactly one tile.
template <int bpp>
void TurnSquare(const PixelBlock& px, bool clockwise) {
    const std::int32_t n = px.width;
    const std::int32_t xs = (n + 1) / 2, ys = n / 2;
    const std::int32_t tileRows = (ys + kSquareTile - 1) / kSquareTile;
    auto at = [&](std::int32_t x, std::int32_t y) {
        return px.Row(y) + static_cast<std::int64_t>(x) * bpp;
    };
    ParallelRows(tileRows, px.stride * kSquareTile, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t ty = first; ty < last; ++ty) {
            const std::int32_t y0 = ty * kSquareTile, y1 = std::min(y0 + kSquareTile, ys);
            for (std::int32_t x0 = 0; x0 < xs; x0 += kSquareTile) {
                const std::int32_t x1 = std::min(x0 + kSquareTile, xs);
                for (std::int32_t y = y0; y < y1; ++y)
                    for (std::int32_t x = x0; x < x1; ++x) {
                        // Clockwise T(x, y) = (y, n - 1 - x); counter-clockwise the inverse.
                        unsigned char* p0 = at(x, y);
                        unsigned char* p1 = clockwise ? at(y, n - 1 - x) : at(n - 1 - y, x);
                        unsigned char* p2 = at(n - 1 - x, n - 1 - y);
                        unsigned char* p3 = clockwise ? at(n - 1 - y, x) : at(y, n - 1 - x);
                        for (int c = 0; c < bpp; ++c) {
                            const unsigned char t = p3[c];
                            p3[c] = p2[c];
                            p2[c] = p1[c];
                            p1[c] = p0[c];
                            p0[c] = t;
                        }
                    }
            }
        }
    });
}

void TurnSquare(const PixelBlock& px, bool clockwise) {
    if (px.bytesPerPixel == 1)
        TurnSquare<1>(px, clockwise);
    else
        TurnSquare<3>(px, clockwise);
}

void TurnBlock(const PixelBlock& src, const PixelBlock& dst, bool clockwise) {
    if (src.bytesPerPixel == 1)
        Turn<1>(src, dst, clockwise);
    else
        Turn<3>(src, dst, clockwise);
}

// The display copy (reduced or single-channel) still has the old geometry: drop it, then build
// it again from the turned pixels.
void RebuildDisplayCopyAfterTurn(CPicture0& pic) {
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
    pic.pReducedWork.Reset();
    pic.nDispWidth = 0;
    pic.nDispHeight = 0;
    UpdateDisplayCopy(pic);
}

// The record after the pixels have turned: sizes, header, processing rectangle, display copy.
void FinishTurn(CPicture0& pic, const PixelBlock& old, bool clockwise, std::int64_t size) {
    pic.nWidth = old.height;
    pic.nHeight = old.width;
    if (pic.pbi) {
        pic.pbi->bmiHeader.biWidth = pic.nWidth;
        pic.pbi->bmiHeader.biHeight = pic.nHeight;
        pic.pbi->bmiHeader.biSizeImage = static_cast<std::uint32_t>(size);
    }
    // The processing rectangle turns with the picture.
    const PixelRect r = ClipRect(PixelRect{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2}, old);
    if (r.Empty()) {
        pic.nRoiX1 = pic.nRoiY1 = pic.nRoiX2 = pic.nRoiY2 = 0;
    } else if (clockwise) {
        pic.nRoiX1 = r.y1, pic.nRoiX2 = r.y2;
        pic.nRoiY1 = old.width - r.x2, pic.nRoiY2 = old.width - r.x1;
    } else {
        pic.nRoiX1 = old.height - r.y2, pic.nRoiX2 = old.height - r.y1;
        pic.nRoiY1 = r.x1, pic.nRoiY2 = r.x2;
    }
    RebuildDisplayCopyAfterTurn(pic);
}

}  // namespace

bool RotatePicture90(CPicture0& pic, std::int32_t direction) {
    const PixelBlock src = PicturePixels(pic);
    if (!src) return true;
    const std::int32_t bits = src.bytesPerPixel * 8;
    const std::int32_t newWidth = src.height, newHeight = src.width;
    if (!PictureSizeAllowed(bits, newWidth, newHeight)) return false;
    const bool clockwise = direction == 1;
    const std::int64_t size = platform::DibStride(bits, newWidth) * newHeight;
    // A full-size adjusted copy turns with the picture; a smaller one held a preview of a
    // reduced copy and is replaced by the turned pixels, which the next preview overwrites.
    const PixelBlock oldAdjusted = BlockOver(pic.pAdjustedBits, bits, src.width, src.height);
    const bool replaceAdjusted = !oldAdjusted && !pic.pAdjustedBits.empty();

    // Everything that can fail comes first, so a failure leaves the picture as it was. A square
    // picture keeps its layout and turns in place.
    const bool square = src.width == src.height;
    platform::ByteBuffer turned, adjusted;
    if (!square && !turned.Allocate(static_cast<std::size_t>(size))) return false;
    if ((replaceAdjusted || (oldAdjusted && !square)) &&
        !adjusted.Allocate(static_cast<std::size_t>(size)))
        return false;

    if (square) {
        TurnSquare(src, clockwise);
        if (oldAdjusted) TurnSquare(oldAdjusted, clockwise);
    } else {
        TurnBlock(src, BlockOver(turned, bits, newWidth, newHeight), clockwise);
        if (oldAdjusted)
            TurnBlock(oldAdjusted, BlockOver(adjusted, bits, newWidth, newHeight), clockwise);
        pic.pBits = std::move(turned);
    }
    if (replaceAdjusted)
        std::memcpy(adjusted.data(), pic.pBits.data(), static_cast<std::size_t>(size));
    if (replaceAdjusted || (oldAdjusted && !square)) pic.pAdjustedBits = std::move(adjusted);
    FinishTurn(pic, src, clockwise, size);
    return true;
}
