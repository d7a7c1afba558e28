/*
 * Turns a plane of levels into its scaled gradient magnitude, in two passes over the same row
 * bands. Derivatives::Compute fills 16-bit gx and gy, and its per-row callback keeps each band's
 * largest gx^2 + gy^2 in that band's own slot. The slots are then merged into one maximum. A table
 * maps every sum of squares up to that maximum to a level, and a second pass writes the plane from
 * the stored derivatives. One MagnitudeScratch is reused for every byte plane of a picture.
 */
#include "processing/gradient_magnitude.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "processing/gradient5x5.h"
#include "processing/pixel_block.h"
#include "processing/plane_extract.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// The largest sum of squares: 2 x 214^2.
constexpr std::int32_t kMaxSum = 2 * 214 * 214;

struct MagnitudeScratch {
    Derivatives d;
    RowBands bands;
    ScratchArray<std::int32_t> maxima;
    ScratchArray<unsigned char> levels;  // the result for every sum of squares

    bool Allocate(std::int32_t w, std::int32_t h) {
        bands = SplitRows(h, std::int64_t{w} * 4);
        maxima = NewScratch<std::int32_t>(static_cast<std::size_t>(bands.count));
        // The table spans every possible sum, 0 .. 91592, so any gx^2 + gy^2 indexes it without a
        // check.
        levels = NewScratch<unsigned char>(static_cast<std::size_t>(kMaxSum + 1));
        return d.Allocate(w, h) && maxima && levels;
    }
};

void Magnitude(MagnitudeScratch& work, unsigned char* plane, std::int32_t w, std::int32_t h) {
    const std::int64_t stride = PlaneStride(w);
    Derivatives& d = work.d;
    // Each band writes only its own slot, so the callback takes no lock; the slots are reset
    // because the scratch is reused across planes.
    std::fill(work.maxima.get(), work.maxima.get() + work.bands.count, 0);
    // Each row's largest sum is taken as soon as its derivatives are written.
    d.Compute(plane, stride, work.bands, [&](std::int32_t band, std::int32_t y) {
        if (y < 2 || y >= h - 2) return;
        const std::int16_t* gx = d.Gx(y);
        const std::int16_t* gy = d.Gy(y);
        std::int32_t best = work.maxima[band];
        for (std::int32_t x = 2; x < w - 2; ++x)
            best = std::max(best, gx[x] * gx[x] + gy[x] * gy[x]);
        work.maxima[band] = best;
    });
    std::int32_t maxSum = 0;
    for (std::int32_t b = 0; b < work.bands.count; ++b) maxSum = std::max(maxSum, work.maxima[b]);
    // The level is a function of the sum of squares alone: computed once for each sum met.
    unsigned char* levels = work.levels.get();
    levels[0] = 0;
    if (maxSum > 0) {
        const double big = std::sqrt(static_cast<double>(maxSum));
        for (std::int32_t s = 1; s <= maxSum; ++s)
            levels[s] = static_cast<unsigned char>(
                static_cast<std::int32_t>(std::sqrt(static_cast<double>(s)) / big * 254.0));
    }
    RunBands(work.bands, [&](std::int32_t, std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            unsigned char* out = plane + y * stride;
            if (y < 2 || y >= h - 2 || maxSum == 0) {
                std::memset(out, 0, static_cast<std::size_t>(w));
                continue;
            }
            const std::int16_t* gx = d.Gx(y);
            const std::int16_t* gy = d.Gy(y);
            out[0] = out[1] = out[w - 2] = out[w - 1] = 0;
            // This pass reads only the derivative arrays, so overwriting the plane in place leaves
            // the other rows' results unchanged.
            for (std::int32_t x = 2; x < w - 2; ++x) out[x] = levels[gx[x] * gx[x] + gy[x] * gy[x]];
        }
    });
}

bool GradientOnRoi(CPicture0& pic, std::int32_t bits) {
    const PixelBlock px = PicturePixels(pic);
    // A picture without pixels, or of another bit count, is left alone and counts as success.
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const PixelRect r = WorkRect(pic, px, true);
    if (r.Empty()) return true;
    SplitPlanes planes;
    MagnitudeScratch work;
    if (!planes.Borrow(px, r) || !work.Allocate(r.Width(), r.Height())) return false;
    planes.Extract();
    for (std::int32_t c = 0; c < planes.Count(); ++c)
        Magnitude(work, planes[c], r.Width(), r.Height());
    planes.Store();
    return true;
}

}  // namespace

bool Gradient5x5OnRoi8(CPicture0& pic) {
    return GradientOnRoi(pic, 8);
}

bool Gradient5x5OnRoi24(CPicture0& pic) {
    return GradientOnRoi(pic, 24);
}

bool GradientMagnitude254(unsigned char* plane, std::int32_t w, std::int32_t h) {
    if (w <= 0 || h <= 0) return true;
    MagnitudeScratch work;
    if (!work.Allocate(w, h)) return false;
    Magnitude(work, plane, w, h);
    return true;
}
