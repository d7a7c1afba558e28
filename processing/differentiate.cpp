#include "processing/differentiate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "platform/simd_dispatch.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

float GradientOfSquares(std::int32_t sumOfSquares) {
    const auto s = static_cast<float>(sumOfSquares);
    return static_cast<float>(std::sqrt(static_cast<double>(s)));
}

std::int32_t FirstEdgeSum(float threshold) {
    std::int32_t lo = 0, hi = kNoEdge;  // the answer lies in [lo, hi]
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (GradientOfSquares(mid) > threshold)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

namespace {

// One output row: byte k of the row span against its neighbour `step` bytes on and the row
// above. `out` may be `row` itself: results go out a chunk at a time, after every read of the
// chunk's bytes, and the vector loop works on a local chunk it knows nothing else touches.
VARNEL_VECTOR_INLINE void EdgeRow(const unsigned char* row, const unsigned char* above,
                                  unsigned char* out, std::int64_t n, std::int32_t step,
                                  std::int32_t edgeSum) {
    constexpr std::int64_t kChunk = 256;
    unsigned char chunk[kChunk];
    for (std::int64_t k0 = 0; k0 < n; k0 += kChunk) {
        const std::int64_t m = std::min(kChunk, n - k0);
        const unsigned char* r0 = row + k0;
        const unsigned char* r1 = row + k0 + step;
        const unsigned char* a0 = above + k0;
        const unsigned char* a1 = above + k0 + step;
        for (std::int64_t k = 0; k < m; ++k) {
            const std::int32_t a = r0[k], b = r1[k], c = a0[k], d = a1[k];
            const std::int32_t s = (d - a) * (d - a) + (b - c) * (b - c);
            chunk[k] = s >= edgeSum ? 0 : 255;
        }
        std::memcpy(out + k0, chunk, static_cast<std::size_t>(m));
    }
}

}  // namespace

void DifferentiateArea(const PixelBlock& src, const PixelBlock& dst, const PixelRect& r,
                       std::int32_t edgeSum) {
    if (!src || !dst || r.Width() < 2 || r.Height() < 2) return;
    const std::int32_t bpp = src.bytesPerPixel;
    const std::int64_t n = static_cast<std::int64_t>(r.Width() - 1) * bpp;
    const std::int64_t offset = static_cast<std::int64_t>(r.x1) * bpp;
    const std::int64_t line = n + bpp;  // the row span the outputs read
    const std::int32_t rows = r.Height() - 1;
    RowBands bands = SplitRows(rows, n);
    // Rows go upward, so in place each row still holds its old levels when the row below reads
    // it, except the row just above a band, which the next band overwrites: keep it first.
    ScratchArray<unsigned char> kept;
    if (src.bits == dst.bits && bands.count > 1) {
        kept = NewScratch<unsigned char>(static_cast<std::size_t>(line * bands.count));
        if (!kept) bands = RowBands{rows, 1};
        for (std::int32_t b = 0; kept && b < bands.count; ++b)
            std::memcpy(kept.get() + line * b, src.Row(r.y1 + bands.Last(b)) + offset,
                        static_cast<std::size_t>(line));
    }
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            const unsigned char* above = src.Row(y + 1) + offset;
            if (kept && y == r.y1 + last - 1) above = kept.get() + line * band;
            VectorCall<EdgeRow>(src.Row(y) + offset, above, dst.Row(y) + offset, n, bpp, edgeSum);
        }
    });
}

namespace {

void Differentiate(CPicture0& pic, std::int32_t bits, float threshold, bool useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return;
    DifferentiateArea(px, px, WorkRect(pic, px, useRect), FirstEdgeSum(threshold));
}

}  // namespace

void DifferentiatePicture8(CPicture0& pic, float threshold) {
    Differentiate(pic, 8, threshold, true);
}

void DifferentiatePicture24(CPicture0& pic, float threshold) {
    Differentiate(pic, 24, threshold, true);
}

void DifferentiateWhole8(CPicture0& pic, float threshold) {
    Differentiate(pic, 8, threshold, false);
}
