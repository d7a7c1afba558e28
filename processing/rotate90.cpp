#include "processing/rotate90.h"

#include <algorithm>
#include <cstring>

#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

namespace {

constexpr std::int32_t kTile = 32;

// Writes the turned `src` into `dst` (already sized width = src height, height = src width).
// Tiles of 64 x 64 pixels keep the strided reads of a column within the cache.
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
                    const std::int64_t sx = static_cast<std::int64_t>(clockwise ? w - 1 - y : y) * bpp;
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

void TurnBlock(const PixelBlock& src, const PixelBlock& dst, bool clockwise) {
    if (src.bytesPerPixel == 1)
        Turn<1>(src, dst, clockwise);
    else
        Turn<3>(src, dst, clockwise);
}

// The display copy (reduced or single-channel) still has the old geometry. Rebuilding it is the
// display engine's job (its UpdateDisplayCopy belongs at this call); until then the stale copy
// is dropped, so nothing draws or reads it with the old sizes.
void RebuildDisplayCopyAfterTurn(CPicture0& pic) {
    pic.pDispInfo.Reset();
    pic.pDispBits.Reset();
    pic.pReducedWork.Reset();
    pic.nDispWidth = 0;
    pic.nDispHeight = 0;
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

    // Everything that can fail comes first, so a failure leaves the picture as it was.
    platform::ByteBuffer turned;
    if (!turned.Allocate(static_cast<std::size_t>(size))) return false;
    platform::ByteBuffer adjusted;
    const bool hasAdjusted = !pic.pAdjustedBits.empty();
    if (hasAdjusted && !adjusted.Allocate(static_cast<std::size_t>(size))) return false;

    const PixelBlock dst = BlockOver(turned, bits, newWidth, newHeight);
    TurnBlock(src, dst, clockwise);
    if (hasAdjusted) {
        // A full-size adjusted copy turns with the picture; a smaller one held a preview of a
        // reduced copy, which the next preview rebuilds from the turned picture.
        const PixelBlock oldAdjusted = BlockOver(pic.pAdjustedBits, bits, src.width, src.height);
        if (oldAdjusted)
            TurnBlock(oldAdjusted, BlockOver(adjusted, bits, newWidth, newHeight), clockwise);
        else
            std::memcpy(adjusted.data(), turned.data(), static_cast<std::size_t>(size));
        pic.pAdjustedBits = std::move(adjusted);
    }

    pic.pBits = std::move(turned);
    pic.nWidth = newWidth;
    pic.nHeight = newHeight;
    if (pic.pbi) {
        pic.pbi->bmiHeader.biWidth = newWidth;
        pic.pbi->bmiHeader.biHeight = newHeight;
        pic.pbi->bmiHeader.biSizeImage = static_cast<std::uint32_t>(size);
    }

    // The processing rectangle turns with the picture.
    const PixelRect r = ClipRect(PixelRect{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2}, src);
    if (clockwise) {
        pic.nRoiX1 = r.y1, pic.nRoiX2 = r.y2;
        pic.nRoiY1 = src.width - r.x2, pic.nRoiY2 = src.width - r.x1;
    } else {
        pic.nRoiX1 = src.height - r.y2, pic.nRoiX2 = src.height - r.y1;
        pic.nRoiY1 = r.x1, pic.nRoiY2 = r.x2;
    }
    if (r.Empty()) pic.nRoiX1 = pic.nRoiY1 = pic.nRoiX2 = pic.nRoiY2 = 0;

    RebuildDisplayCopyAfterTurn(pic);
    return true;
}
