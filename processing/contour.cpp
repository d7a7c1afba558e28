#include "processing/contour.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/simd_dispatch.h"
#include "processing/capped_root.h"
#include "processing/gradient5x5.h"
#include "processing/pixel_block.h"
#include "processing/plane_extract.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

namespace {

// The largest sum of squares of two derivatives: 2 x 214^2.
constexpr std::int32_t kMaxSum = 2 * 214 * 214;

// The smallest sum of squares whose magnitude exceeds the threshold (kMaxSum + 1 when none
// does): the magnitude grows with the sum, so comparing sums with it compares magnitudes.
std::int32_t FirstMarkedSum(double threshold) {
    std::int32_t lo = 0, hi = kMaxSum + 1;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (std::sqrt(static_cast<double>(mid)) > threshold)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Bins of a row: trunc(m) = IntegerRoot(s) for every nonzero sum.
VARNEL_VECTOR_INLINE void BinRowImpl(const std::int16_t* gx, const std::int16_t* gy, std::int32_t n,
                                     std::int32_t* bins) {
    for (std::int32_t x = 0; x < n; ++x) bins[x] = IntegerRoot(gx[x] * gx[x] + gy[x] * gy[x]);
}

// One row of marks: 255 where the sum reaches `marked` and lap crosses zero toward its right
// or upper neighbour (or is 0), else 0.
VARNEL_VECTOR_INLINE void MarkRowImpl(const std::int16_t* gx, const std::int16_t* gy,
                                      const std::int32_t* lap, const std::int32_t* lapUp,
                                      std::int32_t n, std::int32_t marked, unsigned char* out) {
    for (std::int32_t x = 0; x < n; ++x) {
        const std::int32_t a = lap[x], right = lap[x + 1], up = lapUp[x];
        // |lap| stays below 2^15, so the products cannot overflow. No short cuts: the loop
        // must stay free of branches to become vector code.
        const bool crosses = (a == 0) | (a * right < 0) | (a * up < 0);
        const std::int32_t s = gx[x] * gx[x] + gy[x] * gy[x];
        out[x] = (crosses & (s >= marked)) ? 255 : 0;
    }
}

// Bin counts per band, in this many tables.
constexpr std::int32_t kCountTables = 4;

// Working memory of one call, allocated before any plane is touched.
struct ContourScratch {
    Derivatives d;
    RowBands bands;
    ScratchArray<std::int64_t> counts;
    ScratchArray<std::int32_t> laps;

    bool Allocate(std::int32_t w, std::int32_t h) {
        bands = SplitRows(h, std::int64_t{w} * 8);
        counts = NewScratch<std::int64_t>(static_cast<std::size_t>(kCountTables) * kMagnitudeBins *
                                          bands.count);
        laps = NewScratch<std::int32_t>(static_cast<std::size_t>(3) * w * bands.count);
        return d.Allocate(w, h) && counts && laps;
    }
};

void Contour(ContourScratch& work, const unsigned char* src, unsigned char* dst, std::int32_t w,
             std::int32_t h, double& thresholdOut, double t) {
    const std::int64_t stride = PlaneStride(w);
    Derivatives& d = work.d;
    const RowBands& bands = work.bands;
    std::int64_t* counts = work.counts.get();
    std::int32_t* laps = work.laps.get();
    std::fill(counts, counts + std::int64_t{kCountTables} * kMagnitudeBins * bands.count, 0);
    auto* binRow = VectorCopy<BinRowImpl>();
    auto* markRow = VectorCopy<MarkRowImpl>();
    // The bins of each row are counted as soon as its derivatives are written.
    d.Compute(src, stride, bands, [&](std::int32_t band, std::int32_t y) {
        if (y < 2 || y >= h - 2) return;
        std::int64_t* c = counts + std::int64_t{kCountTables} * kMagnitudeBins * band;
        std::int32_t* bins = laps + std::int64_t{3} * w * band;
        binRow(d.Gx(y) + 2, d.Gy(y) + 2, w - 4, bins);
        // Four tables taken in turn, so that runs of one bin do not wait on each other.
        std::int32_t x = 0;
        for (; x + 4 <= w - 4; x += 4) {
            ++c[bins[x]];
            ++c[kMagnitudeBins + bins[x + 1]];
            ++c[2 * kMagnitudeBins + bins[x + 2]];
            ++c[3 * kMagnitudeBins + bins[x + 3]];
        }
        for (; x < w - 4; ++x) ++c[bins[x]];
    });
    std::int64_t total[kMagnitudeBins] = {};
    std::int64_t n = 0;
    for (std::int32_t b = 0; b < kCountTables * bands.count; ++b)
        for (std::int32_t i = 0; i < kMagnitudeBins; ++i)
            total[i] += counts[std::int64_t{kMagnitudeBins} * b + i];
    total[0] = 0;  // bin 0 counted the zero sums; nonzero magnitudes below 1 are not possible
    for (std::int64_t v : total) n += v;
    thresholdOut = AutomaticThreshold(total, n);
    const double threshold = t >= 2.0 ? t : thresholdOut;

    const std::int32_t marked = FirstMarkedSum(threshold);
    std::memset(dst, 0, static_cast<std::size_t>(stride * h));
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        std::int32_t* lap = laps + std::int64_t{3} * w * band;
        std::int32_t* lapUp = lap + w;
        const std::int32_t y0 = std::max(first, 2), y1 = std::min(last, h - 2);
        if (y0 >= y1) return;
        LaplacianRow(d, y0, lapUp);
        for (std::int32_t y = y0; y < y1; ++y) {
            std::swap(lap, lapUp);
            LaplacianRow(d, y + 1, lapUp);  // all 0 above the area
            markRow(d.Gx(y) + 2, d.Gy(y) + 2, lap + 2, lapUp + 2, w - 4, marked,
                    dst + y * stride + 2);
        }
    });
}

bool ContourOnRoi(CPicture0& pic, std::int32_t bits, double& thresholdOut, double t) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const PixelRect r = WorkRect(pic, px, true);
    if (r.Empty()) return true;
    SplitPlanes planes;
    ContourScratch work;
    if (!planes.Borrow(px, r) || !work.Allocate(r.Width(), r.Height())) return false;
    planes.Extract();
    for (std::int32_t c = 0; c < planes.Count(); ++c)
        Contour(work, planes[c], planes[c], r.Width(), r.Height(), thresholdOut, t);
    planes.Store();
    return true;
}

}  // namespace

double AutomaticThreshold(const std::int64_t* counts, std::int64_t n) {
    if (n == 0) return 1.0;
    double bins[kMagnitudeBins];
    for (std::int32_t i = 0; i < kMagnitudeBins; ++i)
        bins[i] = static_cast<double>(counts[i]) / static_cast<double>(n);
    double sum = 0.0;
    for (std::int32_t i = 0; i < kMagnitudeBins; ++i) {
        sum += bins[i];
        if (sum >= 0.7) return i + 1;
    }
    return kMagnitudeBins;  // only if rounding kept the sum of all bins below 0.7
}

bool ContourOnRoi8(CPicture0& pic, double& thresholdOut, double t) {
    return ContourOnRoi(pic, 8, thresholdOut, t);
}

bool ContourOnRoi24(CPicture0& pic, double& thresholdOut, double t) {
    return ContourOnRoi(pic, 24, thresholdOut, t);
}

bool DetectEdgesInPlace(unsigned char* plane, std::int32_t w, std::int32_t h, double& thresholdOut,
                        double t) {
    ContourScratch work;
    if (w <= 0 || h <= 0) return true;
    if (!work.Allocate(w, h)) return false;
    Contour(work, plane, plane, w, h, thresholdOut, t);
    return true;
}

bool DetectEdgesTo(const unsigned char* plane, std::int32_t w, std::int32_t h,
                   unsigned char* target, double& thresholdOut, double t) {
    ContourScratch work;
    if (w <= 0 || h <= 0) return true;
    if (!work.Allocate(w, h)) return false;
    Contour(work, plane, target, w, h, thresholdOut, t);
    return true;
}
