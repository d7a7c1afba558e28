/*
 * Rotates the processing rectangle by any angle with 2 x 2 supersampling. The rectangle plus a
 * margin is copied first, and each destination pixel becomes the truncated mean of the copy's
 * pixels at the sources of the four doubled positions it covers. Because every read goes to that
 * unchanged copy, the picture is overwritten in place. Rows are split into bands that run in
 * parallel, each with its own slice of scratch, and a wide loop takes the leading pixels of a row
 * when RotationRunsWide allows. Separate helpers turn packed planes about a point without
 * averaging, double a plane, and average 2 x 2 neighbourhoods.
 */
#include "processing/rotate_smooth.h"

#include <algorithm>
#include <climits>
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

// Pixels copied on each side of the rectangle, so content just outside it can turn in; a source
// beyond the copy leaves its pixel unchanged.
constexpr std::int32_t kMargin = 100;

// Byte offsets in the grown copy of the sources of a run of doubled positions; a position
// without a source reads its own pixel (doubled position k of the run lies in pixel k / 2).
VARNEL_VECTOR_INLINE void SourceOffsetsImpl(const std::int32_t* sx, const std::int32_t* sy,
                                            std::int32_t n, std::int32_t stride, std::int32_t bpp,
                                            std::int32_t own, std::int32_t* offsets) {
    // Doubled coordinates are halved by a shift to find the pixel of the copy; a negative sx marks
    // a position without a source.
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t source = (sy[k] >> 1) * stride + (sx[k] >> 1) * bpp;
        offsets[k] = sx[k] < 0 ? own + (k >> 1) * bpp : source;
    }
}

// Pixels [x, x + n) of row y of the copy, position by position: the mapped runs of the two
// doubled rows, then the means. scratch holds 12 n int32 values.
template <int bpp>
void SmoothRun(const RotationFrame& f, const RotationMapping& m, std::int32_t x, std::int32_t y,
               std::int32_t n, std::int32_t* scratch, unsigned char* out) {
    // The frame is doubled, so positions 2x and 2x + 1 in rows 2y and 2y + 1 are the four quarters
    // of pixel (x, y).
    const std::int64_t w2 = 2 * std::int64_t{f.width}, h2 = 2 * std::int64_t{f.height};
    std::int32_t* sx = scratch;
    // sx and sy take 2n entries each, reused for both doubled rows; each row keeps its own
    // offsets, since the mean needs both.
    std::int32_t* sy = scratch + 2 * n;
    std::int32_t* offsets[2] = {scratch + 4 * n, scratch + 8 * n};
    auto* sourceOffsets = VectorCopy<SourceOffsetsImpl>();
    // Offset of pixel (x, y) in the copy, which a position without a source reads, so that pixel
    // keeps its value from before the operation.
    const std::int32_t own = y * f.stride + x * bpp;
    for (int b = 0; b < 2; ++b) {
        MapRotatedRun(m, 2 * std::int64_t{x} - f.centreX, 2 * std::int64_t{y} + b - f.centreY,
                      2 * n, f.centreX, f.centreY, w2, h2, sx, sy);
        sourceOffsets(sx, sy, 2 * n, f.stride, bpp, own, offsets[b]);
    }
    const unsigned char* g = f.bits;
    const std::int32_t* lo = offsets[0];
    const std::int32_t* hi = offsets[1];
    // Each output byte is the mean of the two positions of the upper row and the two of the lower
    // one, truncated: 10 + 11 + 12 + 14 = 47 gives 11.
    for (std::int32_t i = 0; i < n; ++i, out += bpp)
        for (int c = 0; c < bpp; ++c)
            out[c] = static_cast<unsigned char>((g[lo[2 * i] + c] + g[lo[2 * i + 1] + c] +
                                                 g[hi[2 * i] + c] + g[hi[2 * i + 1] + c]) /
                                                4);
}

// Rows [first, last) of the rectangle: eight pixels at a time where the wide loop runs, the rest
// position by position.
template <int bpp>
void SmoothRows(const PixelBlock& px, const PixelRect& r, const PlacedBlock& grown,
                const RotationFrame& f, bool wide, std::int32_t* scratch, std::int32_t first,
                std::int32_t last) {
    const std::int32_t n = r.Width();
    for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
        unsigned char* out = px.Row(y) + static_cast<std::int64_t>(r.x1) * bpp;
        // Picture coordinates become coordinates in the copy, where the frame and the centre are
        // placed.
        const std::int32_t x = r.x1 - grown.x0, row = y - grown.y0;
        // The wide loop returns how many leading pixels it wrote; the rest of the row continues
        // from there.
        const std::int32_t done = wide ? RotationRunWide(f, x, row, n, out) : 0;
        if (done < n) SmoothRun<bpp>(f, f.m, x + done, row, n - done, scratch, out + done * bpp);
    }
}

bool RotateSmooth(CPicture0& pic, std::int32_t bits, double degrees) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const PixelRect r = WorkRect(pic, px, true);
    const RotationMapping m = RotationFor(degrees);
    if (r.Empty() || m.identity) return true;
    // A rectangle touching the left or the top edge gets no margin on any side.
    const std::int32_t margin = r.x1 == 0 || r.y1 == 0 ? 0 : kMargin;
    const PixelRect grownRect{std::max(0, r.x1 - margin), std::max(0, r.y1 - margin),
                              std::min(px.width, r.x2 + margin),
                              std::min(px.height, r.y2 + margin)};
    // Offsets into the copy are 32-bit (pictures are capped far below 2 GiB).
    if (std::int64_t{grownRect.Width()} * px.bytesPerPixel * grownRect.Height() > INT32_MAX)
        return false;
    RegionCopy grown;
    if (!grown.Take(px, grownRect)) return false;
    const PlacedBlock& placed = grown.Placed();
    RotationFrame f;
    f.bits = placed.block.bits;
    f.stride = static_cast<std::int32_t>(placed.block.stride);
    f.bytesPerPixel = px.bytesPerPixel;
    f.width = placed.block.width;
    f.height = placed.block.height;
    // The centre is placed in the copy and then doubled, matching the doubled positions SmoothRun
    // maps.
    f.centreX = 2 * std::int64_t{(r.x1 + r.x2) / 2 - grownRect.x1};
    f.centreY = 2 * std::int64_t{(r.y1 + r.y2) / 2 - grownRect.y1};
    f.doubled = true;
    f.m = m;
    const bool wide = RotationRunsWide(f);
    const std::int32_t n = r.Width();
    const RowBands bands = SplitRows(r.Height(), std::int64_t{n} * 64);  // heavy per pixel
    ScratchArray<std::int32_t> scratch =
        NewScratch<std::int32_t>(static_cast<std::size_t>(12) * n * bands.count);
    if (!scratch) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        // Each band uses its own 12 n values, so bands running at the same time never share
        // scratch.
        std::int32_t* s = scratch.get() + std::int64_t{12} * n * band;
        if (px.bytesPerPixel == 1)
            SmoothRows<1>(px, r, placed, f, wide, s, first, last);
        else
            SmoothRows<3>(px, r, placed, f, wide, s, first, last);
    });
    return true;
}

// Turns `count` planes of w x h about (cx, cy), from a copy of each.
bool RotatePlanes(unsigned char* const* planes, int count, std::int32_t w, std::int32_t h,
                  std::int32_t cx, std::int32_t cy, double degrees) {
    const RotationMapping m = RotationFor(degrees);
    if (w <= 0 || h <= 0 || m.identity) return true;
    // Planes are packed with a stride of w bytes; all planes are copied first, so every source is
    // read with its value from before the turn, and a failed allocation changes nothing.
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    ScratchArray<unsigned char> copies =
        NewScratch<unsigned char>(static_cast<std::size_t>(size * count));
    ScratchArray<std::int32_t> map =
        NewScratch<std::int32_t>(static_cast<std::size_t>(2 * static_cast<std::size_t>(w)));
    if (!copies || !map) return false;
    for (int k = 0; k < count; ++k) std::memcpy(copies.get() + size * k, planes[k], size);
    std::int32_t* sx = map.get();
    std::int32_t* sy = sx + w;
    for (std::int32_t j = 0; j < h; ++j) {
        // Row j is mapped from x offset -cx, so entry i is pixel i of the row; the same source
        // serves every plane.
        MapRotatedRun(m, -std::int64_t{cx}, std::int64_t{j} - cy, w, cx, cy, w, h, sx, sy);
        for (std::int32_t i = 0; i < w; ++i) {
            // A pixel without a source keeps its value.
            if (sx[i] < 0) continue;
            const std::size_t from = static_cast<std::size_t>(sy[i]) * w + sx[i];
            const std::size_t to = static_cast<std::size_t>(j) * w + i;
            for (int k = 0; k < count; ++k) planes[k][to] = copies[size * k + from];
        }
    }
    return true;
}

}  // namespace

bool RotateImageSmooth8(CPicture0& pic, double degrees) {
    return RotateSmooth(pic, 8, degrees);
}

bool RotateImageSmooth24(CPicture0& pic, double degrees) {
    return RotateSmooth(pic, 24, degrees);
}

void DoublePixels(const unsigned char* source, std::int32_t w, std::int32_t h,
                  unsigned char* target) {
    // The target is 2w x 2h: each byte is written twice across, and the widened row is then copied
    // to the row below, so [5, 9] becomes [5, 5, 9, 9] on two rows.
    const std::size_t w2 = 2 * static_cast<std::size_t>(w);
    for (std::int32_t j = 0; j < h; ++j) {
        unsigned char* t = target + 2 * static_cast<std::size_t>(j) * w2;
        const unsigned char* s = source + static_cast<std::size_t>(j) * w;
        for (std::int32_t i = 0; i < w; ++i) t[2 * i] = t[2 * i + 1] = s[i];
        std::memcpy(t + w2, t, w2);
    }
}

bool RotateBuffer8(unsigned char* plane, std::int32_t w, std::int32_t h, double degrees) {
    // The centre is truncated: w = 5 turns about column 2.
    return RotateBuffer8About(plane, w, h, w / 2, h / 2, degrees);
}

bool RotateBuffer8About(unsigned char* plane, std::int32_t w, std::int32_t h, std::int32_t cx,
                        std::int32_t cy, double degrees) {
    unsigned char* planes[1] = {plane};
    return RotatePlanes(planes, 1, w, h, cx, cy, degrees);
}

bool RotateBuffers24(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                     std::int32_t w, std::int32_t h, double degrees) {
    return RotateBuffers24About(plane0, plane1, plane2, w, h, w / 2, h / 2, degrees);
}

bool RotateBuffers24About(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                          std::int32_t w, std::int32_t h, std::int32_t cx, std::int32_t cy,
                          double degrees) {
    unsigned char* planes[3] = {plane0, plane1, plane2};
    return RotatePlanes(planes, 3, w, h, cx, cy, degrees);
}

// Each pixel outside the last row and column becomes the truncated mean of itself, its right
// neighbour and the two pixels below them, read from a copy so pixels already written are not
// reused; the last row and column keep their values.
bool Average2x2(unsigned char* plane, std::int32_t w, std::int32_t h) {
    if (w < 2 || h < 2) return true;
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    ScratchArray<unsigned char> copy = NewScratch<unsigned char>(static_cast<std::size_t>(size));
    if (!copy) return false;
    std::memcpy(copy.get(), plane, size);
    for (std::int32_t j = 0; j + 1 < h; ++j) {
        const unsigned char* a = copy.get() + static_cast<std::size_t>(j) * w;
        const unsigned char* b = a + w;
        unsigned char* out = plane + static_cast<std::size_t>(j) * w;
        for (std::int32_t i = 0; i + 1 < w; ++i)
            out[i] = static_cast<unsigned char>((a[i] + a[i + 1] + b[i] + b[i + 1]) / 4);
    }
    return true;
}
