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

namespace {

// The largest sum of squares: 2 x 214^2.
constexpr std::int32_t kMaxSum = 2 * 214 * 214;

struct MagnitudeScratch {
    Derivatives d;
    RowBands bands;
    std::unique_ptr<std::int32_t[]> maxima;
    std::unique_ptr<unsigned char[]> levels;  // the result for every sum of squares

    bool Allocate(std::int32_t w, std::int32_t h) {
        bands = SplitRows(h, std::int64_t{w} * 4);
        maxima.reset(new (std::nothrow) std::int32_t[bands.count]);
        levels.reset(new (std::nothrow) unsigned char[kMaxSum + 1]);
        return d.Allocate(w, h) && maxima && levels;
    }
};

void Magnitude(MagnitudeScratch& work, unsigned char* plane, std::int32_t w, std::int32_t h) {
    const std::int64_t stride = PlaneStride(w);
    Derivatives& d = work.d;
    d.Compute(plane, stride);
    auto sumAt = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t gx = d.Gx(y)[x], gy = d.Gy(y)[x];
        return gx * gx + gy * gy;
    };
    RunBands(work.bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        std::int32_t best = 0;
        for (std::int32_t y = std::max(first, 2); y < std::min(last, h - 2); ++y)
            for (std::int32_t x = 2; x < w - 2; ++x) best = std::max(best, sumAt(x, y));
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
            for (std::int32_t x = 0; x < w; ++x)
                out[x] = x < 2 || x >= w - 2 ? 0 : levels[sumAt(x, y)];
        }
    });
}

bool GradientOnRoi(CPicture0& pic, std::int32_t bits) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const PixelRect r = WorkRect(pic, px, true);
    if (r.Empty()) return true;
    ScratchArray<unsigned char> plane = NewPlane(r.Width(), r.Height());
    MagnitudeScratch work;
    if (!plane || !work.Allocate(r.Width(), r.Height())) return false;
    for (std::int32_t c = 0; c < px.bytesPerPixel; ++c) {
        ExtractPlane(px, r, c, plane.get());
        Magnitude(work, plane.get(), r.Width(), r.Height());
        StorePlane(plane.get(), px, r, c);
    }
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
