#include "processing/median_filter.h"

#include <algorithm>
#include <cstring>

#include "platform/simd_dispatch.h"
#include "processing/median_network.h"
#include "processing/neighbour_rows.h"
#include "processing/pixel_block.h"

namespace {

inline unsigned char Min(unsigned char a, unsigned char b) {
    return a < b ? a : b;
}
inline unsigned char Max(unsigned char a, unsigned char b) {
    return a < b ? b : a;
}
inline unsigned char Med3(unsigned char a, unsigned char b, unsigned char c) {
    return Max(Min(a, b), Min(Max(a, b), c));
}

// 3 x 3: each column of three is sorted once and shared by the three windows that contain it.
// The step between neighbours is a constant of each copy (1 or 3 bytes), so the loops load
// at fixed offsets.
template <std::int64_t step>
VARNEL_VECTOR_INLINE void Median3RowImpl(const unsigned char* const* rows, unsigned char* out,
                                         std::int64_t begin, std::int64_t end) {
    constexpr std::int64_t kChunk = 2048;
    unsigned char lo[kChunk + 6], mid[kChunk + 6], hi[kChunk + 6];
    for (std::int64_t k0 = begin; k0 < end; k0 += kChunk) {
        const std::int64_t m = std::min(kChunk, end - k0);
        // Sorted columns for the bytes k0 - step .. k0 + m + step.
        const unsigned char* a = rows[0] + k0 - step;
        const unsigned char* b = rows[1] + k0 - step;
        const unsigned char* c = rows[2] + k0 - step;
        const std::int64_t cols = m + 2 * step;
        for (std::int64_t i = 0; i < cols; ++i) {
            const unsigned char l = Min(a[i], b[i]), h = Max(a[i], b[i]);
            lo[i] = Min(l, c[i]);
            const unsigned char h2 = Max(l, c[i]);
            mid[i] = Min(h, h2);
            hi[i] = Max(h, h2);
        }
        unsigned char* o = out + k0;
        const std::int64_t s = step;
        for (std::int64_t i = 0; i < m; ++i) {
            const unsigned char maxLo = Max(Max(lo[i], lo[i + s]), lo[i + 2 * s]);
            const unsigned char minHi = Min(Min(hi[i], hi[i + s]), hi[i + 2 * s]);
            const unsigned char medMid = Med3(mid[i], mid[i + s], mid[i + 2 * s]);
            o[i] = Med3(maxLo, medMid, minHi);
        }
    }
}

VARNEL_VECTOR_INLINE void Median3Row(const unsigned char* const* rows, unsigned char* out,
                                     std::int64_t begin, std::int64_t end, std::int64_t step) {
    if (step == 1)
        Median3RowImpl<1>(rows, out, begin, end);
    else
        Median3RowImpl<3>(rows, out, begin, end);
}

// Asks for the row the next output row reads first while this one is computed: three row
// streams read in short chunks leave the processor's own prefetch behind at every new row.
void PrefetchRow(const unsigned char* row, std::int64_t begin, std::int64_t end) {
    for (std::int64_t k = begin; k < end; k += 64) __builtin_prefetch(row + k);
}

// Any n: a histogram of the window slides along the row, one column out and one in per step,
// while `level` follows the wanted order statistic with `below` = the count of levels under it.
void SlidingMedianRow(const unsigned char* const* rows, unsigned char* out, std::int32_t xFirst,
                      std::int32_t xLast, std::int32_t n, std::int32_t h, std::int32_t bpp) {
    const std::int32_t t = n * n / 2;
    for (std::int32_t c = 0; c < bpp; ++c) {
        std::int32_t hist[256] = {};
        auto at = [&](std::int32_t row, std::int32_t x) {
            return rows[row][static_cast<std::int64_t>(x) * bpp + c];
        };
        for (std::int32_t j = 0; j < n; ++j)
            for (std::int32_t i = xFirst - h; i < xFirst - h + n; ++i) ++hist[at(j, i)];
        std::int32_t level = 0, below = 0;
        while (below + hist[level] <= t) below += hist[level++];
        out[static_cast<std::int64_t>(xFirst) * bpp + c] = static_cast<unsigned char>(level);
        for (std::int32_t x = xFirst + 1; x < xLast; ++x) {
            const std::int32_t gone = x - h - 1, come = x - h + n - 1;
            for (std::int32_t j = 0; j < n; ++j) {
                const unsigned char v = at(j, gone);
                --hist[v];
                below -= v < level;
                const unsigned char w = at(j, come);
                ++hist[w];
                below += w < level;
            }
            while (below > t) below -= hist[--level];
            while (below + hist[level] <= t) below += hist[level++];
            out[static_cast<std::int64_t>(x) * bpp + c] = static_cast<unsigned char>(level);
        }
    }
}

bool Median(CPicture0& pic, std::int32_t bits, std::int32_t n, bool useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits || n < 1) return true;
    if (n == 1) return true;  // the only level of the window is the pixel's own
    const PixelRect r = WorkRect(pic, px, useRect);
    const std::int32_t h = n / 2;
    const std::int32_t x1 = std::max(r.x1, h), x2 = std::min(r.x2, px.width - h);
    const std::int32_t y1 = std::max(r.y1, h), y2 = std::min(r.y2, px.height - h);
    if (r.Empty() || x1 >= x2 || y1 >= y2) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = static_cast<std::int64_t>(x1) * bpp;
    const std::int64_t end = static_cast<std::int64_t>(x2) * bpp;
    if (n == 3) {
        auto* row = VectorCopy<Median3Row>();
        return RunNeighbourRows(
            px, y1, y2, 1, 1, begin, end,
            [&](std::int32_t y, const unsigned char* const* rows, unsigned char* out) {
                if (y + 2 < px.height) PrefetchRow(px.Row(y + 2), begin - bpp, end + bpp);
                row(rows, out, begin, end, bpp);
            },
            2);
    }
    if (n == 5 || n == 7) {
        return RunNeighbourRows(
            px, y1, y2, h, h, begin, end,
            [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
                MedianNetworkRow(n, rows, out, begin, end, bpp);
            },
            16);
    }
    return RunNeighbourRows(
        px, y1, y2, h, n - 1 - h, begin, end,
        [&](std::int32_t, const unsigned char* const* rows, unsigned char* out) {
            SlidingMedianRow(rows, out, x1, x2, n, h, bpp);
        },
        4 * std::int64_t{n});
}

}  // namespace

bool MedianFilter8(CPicture0& pic, std::int32_t n) {
    return Median(pic, 8, n, true);
}

bool MedianFilter24(CPicture0& pic, std::int32_t n) {
    return Median(pic, 24, n, true);
}

bool SortMedianFilter8(CPicture0& pic, std::int32_t n, std::int32_t useRect) {
    return Median(pic, 8, n, useRect != 0);
}
