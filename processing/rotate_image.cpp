#include "processing/rotate_image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/simd_dispatch.h"
#include "processing/pixel_block.h"
#include "processing/region_copy.h"
#include "processing/rotation_mapping.h"
#include "processing/rotation_run.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// Byte offsets in `src` of the sources of a run; a destination without a source reads its own
// pixel, which `src` holds with its value before the operation.
VARNEL_VECTOR_INLINE void SourceOffsetsImpl(const std::int32_t* sx, const std::int32_t* sy,
                                            std::int32_t n, std::int32_t x0, std::int32_t y0,
                                            std::int32_t stride, std::int32_t bpp, std::int32_t own,
                                            std::int32_t* offsets) {
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t source = (sy[i] - y0) * stride + (sx[i] - x0) * bpp;
        offsets[i] = sx[i] < 0 ? own + i * bpp : source;
    }
}

// Pixels [x, x + n) of row y, position by position. scratch holds 3 n int32 values.
void RotateRun(const PlacedBlock& src, const PixelBlock& dst, const RotationFrame& f,
               const BytePlanes& planes, bool all, std::int32_t x, std::int32_t y, std::int32_t n,
               std::int32_t* scratch) {
    std::int32_t* sx = scratch;
    std::int32_t* sy = sx + n;
    std::int32_t* offsets = sy + n;
    const std::int32_t bpp = dst.bytesPerPixel;
    const unsigned char* s = src.block.bits;
    auto* sourceOffsets = VectorCopy<SourceOffsetsImpl>();
    MapRotatedRun(f.m, x - f.centreX, y - f.centreY, n, f.centreX, f.centreY, f.width, f.height, sx,
                  sy);
    sourceOffsets(sx, sy, n, src.x0, src.y0, f.stride, bpp, f.Offset(x, y), offsets);
    unsigned char* out = dst.Row(y) + static_cast<std::int64_t>(x) * bpp;
    if (bpp == 1) {
        for (std::int32_t i = 0; i < n; ++i) out[i] = s[offsets[i]];
    } else if (all) {
        for (std::int32_t i = 0; i < n; ++i, out += 3) {
            const unsigned char* in = s + offsets[i];
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    } else {
        for (std::int32_t i = 0; i < n; ++i, out += 3)
            for (std::int32_t k = 0; k < planes.count; ++k)
                out[planes.offset[k]] = s[offsets[i] + planes.offset[k]];
    }
}

// Every pixel of `r` in `dst` takes the pixel of `src` at its source about (cx, cy) when that
// source lies inside the w x h frame; `src` must hold every such source and every pixel of `r`,
// and be smaller than 2 GiB (pictures are capped far below). `spare`: 4 bytes follow `src`, so
// that the wide loop may read whole words.
bool RotateInto(const PlacedBlock& src, const PixelBlock& dst, const PixelRect& r, std::int64_t cx,
                std::int64_t cy, std::int64_t w, std::int64_t h, const BytePlanes& planes,
                const RotationMapping& m, bool spare) {
    if (src.block.Size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const std::int32_t n = r.Width();
    const RowBands bands = SplitRows(r.Height(), std::int64_t{n} * 16);  // heavy per pixel
    ScratchArray<std::int32_t> scratch =
        NewScratch<std::int32_t>(static_cast<std::size_t>(3) * n * bands.count);
    if (!scratch) return false;
    const bool all = planes.All(dst);
    RotationFrame f;
    f.bits = src.block.bits;
    f.stride = static_cast<std::int32_t>(src.block.stride);
    f.bytesPerPixel = dst.bytesPerPixel;
    f.width = static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
    f.height = static_cast<std::int32_t>(std::min<std::int64_t>(h, INT32_MAX));
    f.x0 = src.x0;
    f.y0 = src.y0;
    f.centreX = cx;
    f.centreY = cy;
    f.m = m;
    const bool wide = spare && (all || dst.bytesPerPixel == 1) && RotationRunsWide(f);
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        std::int32_t* s = scratch.get() + std::int64_t{3} * n * band;
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* out = dst.Row(y) + static_cast<std::int64_t>(r.x1) * dst.bytesPerPixel;
            const std::int32_t done = wide ? RotationRunWide(f, r.x1, y, n, out) : 0;
            if (done < n) RotateRun(src, dst, f, planes, all, r.x1 + done, y, n - done, s);
        }
    });
    return true;
}

// The part of the picture that can hold a source of a pixel of `r`: the square about the centre
// whose half side exceeds the farthest corner's distance (a source offset is never longer than
// its destination offset by more than rounding).
PixelRect SourceArea(const PixelBlock& px, const PixelRect& r, std::int64_t cx, std::int64_t cy) {
    double far2 = 0;
    for (std::int64_t x : {std::int64_t{r.x1}, std::int64_t{r.x2} - 1})
        for (std::int64_t y : {std::int64_t{r.y1}, std::int64_t{r.y2} - 1}) {
            const auto dx = static_cast<double>(x - cx), dy = static_cast<double>(y - cy);
            far2 = std::max(far2, dx * dx + dy * dy);
        }
    const auto reach = static_cast<std::int64_t>(std::ceil(std::sqrt(far2))) + 2;
    auto clampX = [&](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, px.width));
    };
    auto clampY = [&](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, px.height));
    };
    return PixelRect{clampX(cx - reach), clampY(cy - reach), clampX(cx + reach + 1),
                     clampY(cy + reach + 1)};
}

bool RotateInPlace(const PixelBlock& px, const PixelRect& r, std::int64_t cx, std::int64_t cy,
                   const BytePlanes& planes, double degrees) {
    const RotationMapping m = RotationFor(degrees);
    if (r.Empty() || planes.count == 0 || m.identity) return true;
    const PixelRect area = SourceArea(px, r, cx, cy);
    if (area.Empty()) return true;
    RegionCopy before;
    if (!before.Take(px, area)) return false;
    return RotateInto(before.Placed(), px, r, cx, cy, px.width, px.height, planes, m, true);
}

bool RotateOnRect(CPicture0& pic, std::int32_t bits, ChannelRule rule, double degrees) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || (bits != 0 && px.bytesPerPixel * 8 != bits)) return true;
    const PixelRect r = WorkRect(pic, px, true);
    return RotateInPlace(px, r, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, ChangedBytes(pic, px, rule),
                         degrees);
}

}  // namespace

bool RotateImage8(CPicture0& pic, double degrees) {
    return RotateOnRect(pic, 8, ChannelRule::kEveryByte, degrees);
}

bool RotateImage24(CPicture0& pic, double degrees) {
    return RotateOnRect(pic, 24, ChannelRule::kEveryByte, degrees);
}

bool RotateRect(CPicture0& pic, double degrees) {
    return RotateOnRect(pic, 0, ChannelRule::kSmoothing, degrees);
}

bool RotatePictureWhole(CPicture0& pic, double degrees) {
    const PixelBlock px = PicturePixels(pic);
    if (!px) return true;
    return RotateInPlace(px, WholeRect(px), px.width / 2, px.height / 2,
                         ChangedBytes(pic, px, ChannelRule::kSmoothing), degrees);
}

bool PreviewRotation(const CGlobalState&, CPicture0& pic, double degrees) {
    PixelBlock src;
    if (pic.fZoom >= 1.0f) {
        if (pic.pbi)
            src = BlockOver(pic.pBits, pic.pbi->bmiHeader.biBitCount, pic.pbi->bmiHeader.biWidth,
                            pic.pbi->bmiHeader.biHeight);
    } else if (!pic.pDispInfo.empty()) {
        const platform::BitmapInfoHeader& h = pic.pDispInfo[0].bmiHeader;
        src = BlockOver(pic.pDispBits, h.biBitCount, h.biWidth, h.biHeight);
    }
    if (!src) return true;
    if (pic.pAdjustedBits.size() < src.Size() &&
        !pic.pAdjustedBits.AllocateForOverwrite(src.Size()))
        return false;
    std::memcpy(pic.pAdjustedBits.data(), src.bits, src.Size());
    const PixelBlock adj{pic.pAdjustedBits.data(), src.stride, src.width, src.height,
                         src.bytesPerPixel};
    const RotationMapping m = RotationFor(degrees);
    if (m.identity) return true;
    const BytePlanes all =
        src.bytesPerPixel == 1 ? BytePlanes{1, {0, 0, 0}} : BytePlanes{3, {0, 1, 2}};
    return RotateInto(PlacedBlock{src, 0, 0}, adj, WholeRect(adj), src.width / 2, src.height / 2,
                      src.width, src.height, all, m, false);
}
