/*
 * Marks edges in 8-bit pictures with 3 x 3 operators that read only a copy of the working area, so
 * every response sees the levels from before any pixel is written. Prepare fetches the pixels, the
 * rectangle and that copy. Clear then zeroes the area, and each operator writes 255 where its test
 * passes. The zero-crossing operator first stores magnitudes and Laplacians of the inner area in
 * scratch arrays, because its threshold depends on all of them.
 */
#include "processing/edge_operators.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "processing/apply_mask_filter.h"
#include "processing/pixel_block.h"
#include "processing/region_copy.h"
#include "processing/scratch_memory.h"

namespace {

// Each kernel's weights sum to 0, so a flat area answers 0: all levels 7 give gx = gy = 0 and
// Laplacian 4·7 − 4·7 = 0.
constexpr float kPrewittX[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr float kPrewittY[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr float kLaplacian[9] = {0, -1, 0, -1, 4, -1, 0, -1, 0};

// The response of one kernel at (x, y) of the copy, as ApplyKernelAt computes it.
float Response(const PlacedBlock& src, std::int32_t x, std::int32_t y, const float* kernel) {
    float r = 0.0f;
    for (int i = 0; i < 9; ++i) {
        // i % 3 − 1 is the column offset and i / 3 − 1 the row offset; i = 5 reads (x + 1, y) with
        // weight kernel[5].
        const double level = *src.Pixel(x + i % 3 - 1, y + i / 3 - 1);
        // The running sum is rounded back to float after every term, so the order of the nine
        // terms can change the last bit.
        r = static_cast<float>(r + level * static_cast<double>(kernel[i]));
    }
    return r / 1.0f;
}

// The area of the picture and a copy of it, or false when there is nothing to do (ok says
// whether the copy could be had).
bool Prepare(CPicture0& pic, std::int32_t useRect, PixelBlock& px, PixelRect& r, RegionCopy& copy,
             bool& ok) {
    // ok is set first so the early returns for an unsuitable picture or an empty area report
    // success with nothing changed.
    ok = true;
    px = PicturePixels(pic);
    if (!px || px.bytesPerPixel != 1) return false;
    r = WorkRect(pic, px, useRect != 0);
    if (r.Empty()) return false;
    // The copy is taken before any caller runs Clear; the operators read only from it afterwards.
    ok = copy.Take(px, r);
    return ok;
}

// Zeroes Width() bytes of each row from column x1; Prepare guarantees one byte per pixel.
void Clear(const PixelBlock& px, const PixelRect& r) {
    for (std::int32_t y = r.y1; y < r.y2; ++y)
        std::memset(px.Row(y) + r.x1, 0, static_cast<std::size_t>(r.Width()));
}

}  // namespace

bool PrewittEdges8(CPicture0& pic, float threshold, std::int32_t useRect) {
    PixelBlock px;
    PixelRect r;
    RegionCopy copy;
    bool ok;
    // A false Prepare with ok true means there is nothing to do; ok false means the copy could not
    // be had.
    if (!Prepare(pic, useRect, px, r, copy, ok)) return ok;
    Clear(px, r);
    const PlacedBlock& src = copy.Placed();
    // Loops start one pixel in from each edge because Response reads all eight neighbours; an area
    // 2 pixels wide runs no iteration and stays all 0.
    for (std::int32_t y = r.y1 + 1; y < r.y2 - 1; ++y)
        for (std::int32_t x = r.x1 + 1; x < r.x2 - 1; ++x) {
            const float gx = Response(src, x, y, kPrewittX);
            const float gy = Response(src, x, y, kPrewittY);
            // A vertical step from level 0 to 10 gives gx = 30 and gy = 0, so the pixel is marked
            // when the threshold is below 30.
            if (std::fabs(gx) + std::fabs(gy) > threshold) px.Row(y)[x] = 255;
        }
    return true;
}

bool ZeroCrossingEdges8(CPicture0& pic, float, std::int32_t useRect) {
    PixelBlock px;
    PixelRect r;
    RegionCopy copy;
    bool ok;
    if (!Prepare(pic, useRect, px, r, copy, ok)) return ok;
    // A 5 x 4 area gives an inner area of 3 x 2 pixels.
    const std::int32_t w = r.Width() - 2, h = r.Height() - 2;  // the inner area
    // An area thinner than 3 has no inner pixel: it is cleared and true is returned without taking
    // scratch memory.
    if (w <= 0 || h <= 0) {
        Clear(px, r);
        return true;
    }
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    ScratchArray<double> magnitude = NewScratch<double>(static_cast<std::size_t>(n));
    ScratchArray<float> laplacian = NewScratch<float>(static_cast<std::size_t>(n));
    // The only false return, reached before Clear, so the picture is still untouched.
    if (!magnitude || !laplacian) return false;
    const PlacedBlock& src = copy.Placed();
    double sum = 0.0;
    std::int64_t count = 0;
    for (std::int32_t j = 0; j < h; ++j)
        for (std::int32_t i = 0; i < w; ++i) {
            const std::int32_t x = r.x1 + 1 + i, y = r.y1 + 1 + j;
            const double gx = Response(src, x, y, kPrewittX);
            const double gy = Response(src, x, y, kPrewittY);
            const double m = std::sqrt(gx * gx + gy * gy);
            magnitude[static_cast<std::size_t>(j) * w + i] = m;
            laplacian[static_cast<std::size_t>(j) * w + i] = Response(src, x, y, kLaplacian);
            // Only magnitudes above 1.0 enter the mean: magnitudes 0, 2 and 4 give a mean of 3 and
            // strong = 4.5.
            if (m > 1.0) {
                sum += m;
                ++count;
            }
        }
    // When no magnitude exceeds 1.0, strong is 0, and any positive magnitude passes.
    const double strong = count > 0 ? 1.5 * (sum / static_cast<double>(count)) : 0.0;
    Clear(px, r);
    // a = 0 counts as a crossing by itself, but b = 0 with a non-zero does not.
    auto crosses = [](float a, float b) {
        return a == 0.0f || (a > 0 && b < 0) || (a < 0 && b > 0);
    };
    for (std::int32_t j = 0; j < h; ++j)
        for (std::int32_t i = 0; i < w; ++i) {
            const std::size_t k = static_cast<std::size_t>(j) * w + i;
            if (!(magnitude[k] > strong)) continue;
            const float l = laplacian[k];
            // The neighbours are k + 1 (column i + 1) and k + w (row j + 1); a neighbour need not
            // be strong itself. On the inner area's last column or row only the other direction is
            // compared.
            const bool edge = l == 0.0f || (i + 1 < w && crosses(l, laplacian[k + 1])) ||
                              (j + 1 < h && crosses(l, laplacian[k + w]));
            if (edge) px.Row(r.y1 + 1 + j)[r.x1 + 1 + i] = 255;
        }
    return true;
}
