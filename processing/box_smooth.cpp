#include "processing/box_smooth.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/simd_dispatch.h"
#include "processing/mean_divider.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/running_mean.h"
#include "processing/scratch_memory.h"

namespace {

// Boxes up to this width keep only a few rows of old levels per band; wider ones take a
// snapshot of the whole picture.
constexpr std::int64_t kMaxRingBox = 16;

// Where a band reads the levels of input row r as they were before the operation.
// Each band writes output rows [first + h, last + h). Before any band starts, the rows it reads
// that its neighbours write are copied aside (below: [first, first + h); above:
// [last + h, last + n - 1)); its own rows are kept in a ring of h + 1 rows just before it
// overwrites them, since the window leaves a row h + 1 steps after writing it.
struct BandRows {
    const PixelBlock* px;
    std::int64_t first, last, h, n, span;
    unsigned char* below;  // h rows
    unsigned char* above;  // n - 1 - h rows
    unsigned char* ring;   // h + 1 rows

    const unsigned char* Old(std::int64_t r, std::int64_t written) const {
        if (r < first + h) return below + (r - first) * span;
        if (r >= last + h) return above + (r - last - h) * span;
        if (r < written) return ring + (r % (h + 1)) * span;
        return px->Row(static_cast<std::int32_t>(r));
    }
    unsigned char* Keep(std::int64_t r) const { return ring + (r % (h + 1)) * span; }
    std::int64_t BandBytes() const { return (n + h) * span; }
};

template <typename Sum>
VARNEL_VECTOR_INLINE void SlideColumnSums(Sum* __restrict col, const unsigned char* __restrict in,
                                          const unsigned char* __restrict out, std::int64_t span) {
    for (std::int64_t k = 0; k < span; ++k) col[k] += in[k] - out[k];
}

template <typename Sum>
VARNEL_VECTOR_INLINE void WindowSumsAlongRow(const Sum* col, Sum* win, std::int64_t n,
                                             std::int64_t cols, std::int32_t bpp) {
    const std::int64_t outSpan = cols * bpp;
    if (n <= 8) {
        std::fill(win, win + outSpan, Sum{0});
        for (std::int64_t j = 0; j < n; ++j) {
            const Sum* c = col + j * bpp;
            for (std::int64_t k = 0; k < outSpan; ++k) win[k] += c[k];
        }
        return;
    }
    for (std::int32_t c = 0; c < bpp; ++c) {
        Sum acc = 0;
        for (std::int64_t j = 0; j < n; ++j) acc += col[j * bpp + c];
        win[c] = acc;
        for (std::int64_t x = 1; x < cols; ++x) {
            acc += col[(x + n - 1) * bpp + c] - col[(x - 1) * bpp + c];
            win[x * bpp + c] = acc;
        }
    }
}

template <typename Sum>
VARNEL_VECTOR_INLINE void Means(const Sum* win, unsigned char* mean, std::int64_t count,
                                std::int64_t d) {
    if ((d & (d - 1)) == 0) {
        const int shift = __builtin_ctzll(static_cast<unsigned long long>(d));
        for (std::int64_t k = 0; k < count; ++k)
            mean[k] = static_cast<unsigned char>(win[k] >> shift);
    } else if (d <= kMaxFloatMeanDivisor && sizeof(Sum) == 4) {
        const auto du = static_cast<std::uint32_t>(d);
        for (std::int64_t k = 0; k < count; ++k)
            mean[k] = MeanOf(static_cast<std::uint32_t>(win[k]), du);
    } else {
        for (std::int64_t k = 0; k < count; ++k)
            mean[k] = static_cast<unsigned char>(static_cast<std::uint64_t>(win[k]) /
                                                 static_cast<std::uint64_t>(d));
    }
}

// Sixteen 16-bit lanes as one value, so a block of sums stays in registers (two of them in the
// baseline copy) instead of going through memory between the loops.
typedef std::uint16_t U16x16 __attribute__((vector_size(32)));

// The window sums along one row of 16-bit column sums, 32 outputs at a time. Sums wrap modulo
// 2^16 on the way, but every window sum is below 2^16, so it comes out exact.
VARNEL_VECTOR_INLINE void WindowSums16(const std::uint16_t* __restrict col,
                                       std::uint16_t* __restrict win, std::int64_t n,
                                       std::int64_t count, std::int32_t bpp) {
    std::int64_t k0 = 0;
    for (; k0 + 32 <= count; k0 += 32) {
        U16x16 a, b;
        std::memcpy(&a, col + k0, sizeof a);
        std::memcpy(&b, col + k0 + 16, sizeof b);
        for (std::int64_t j = 1; j < n; ++j) {
            const std::uint16_t* c = col + k0 + j * bpp;
            U16x16 ca, cb;
            std::memcpy(&ca, c, sizeof ca);
            std::memcpy(&cb, c + 16, sizeof cb);
            a += ca;
            b += cb;
        }
        std::memcpy(win + k0, &a, sizeof a);
        std::memcpy(win + k0 + 16, &b, sizeof b);
    }
    for (; k0 < count; ++k0) {
        std::uint16_t s = 0;
        for (std::int64_t j = 0; j < n; ++j) s = static_cast<std::uint16_t>(s + col[k0 + j * bpp]);
        win[k0] = s;
    }
}

// Sums run over columns first (n rows of each byte position), then over n neighbours in the row;
// integer sums are exact whatever their order, and the division is the exact one of MeanOf
// (or an integer division for windows of more than 65535 levels).
template <typename Sum>
bool Smooth(const PixelBlock& px, const BytePlanes& planes, std::int64_t n) {
    const std::int64_t h = n / 2;
    const std::int64_t rows = px.height - 2 * h;  // output row o is picture row o + h
    const std::int64_t cols = px.width - 2 * h;
    if (rows <= 0 || cols <= 0) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t span = static_cast<std::int64_t>(px.width) * bpp;
    const std::int64_t outSpan = cols * bpp;
    const std::int64_t d = n * n;

    const bool ring = n <= kMaxRingBox;
    Snapshot whole;
    if (!ring && !whole.Take(px)) return false;
    RowBands bands = SplitRows(static_cast<std::int32_t>(rows), span * n);
    if (ring) bands.count = std::min(bands.count, 2 * ProcessingThreads());  // kept rows per band
    const std::int64_t perBand = span + outSpan;
    const std::int64_t keptPerBand = ring ? (n + h) * span : 0;
    ScratchArray<Sum> sums = NewScratch<Sum>(static_cast<std::size_t>(perBand * bands.count));
    ScratchArray<unsigned char> means =
        NewScratch<unsigned char>(static_cast<std::size_t>(outSpan * bands.count));
    ScratchArray<unsigned char> kept =
        NewScratch<unsigned char>(static_cast<std::size_t>(keptPerBand * bands.count + 1));
    if (!sums || !means || !kept) return false;

    auto bandRows = [&](std::int32_t band) {
        unsigned char* base = kept.get() + keptPerBand * band;
        return BandRows{&px,  bands.First(band), bands.Last(band),     h, n, span,
                        base, base + h * span,   base + (n - 1) * span};
    };
    if (ring) {
        for (std::int32_t band = 0; band < bands.count; ++band) {
            const BandRows b = bandRows(band);
            for (std::int64_t r = 0; r < h; ++r)
                std::memcpy(b.below + r * span, px.Row(static_cast<std::int32_t>(b.first + r)),
                            static_cast<std::size_t>(span));
            for (std::int64_t r = 0; r < n - 1 - h; ++r)
                std::memcpy(b.above + r * span, px.Row(static_cast<std::int32_t>(b.last + h + r)),
                            static_cast<std::size_t>(span));
        }
    }
    unsigned char keep[3] = {0xFF, 0xFF, 0xFF};
    for (int k = 0; k < planes.count; ++k) keep[planes.offset[k]] = 0;

    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        const BandRows b = bandRows(band);
        // Rows written so far by this band end at `written` (exclusive).
        auto old = [&](std::int64_t r, std::int64_t written) -> const unsigned char* {
            return ring ? b.Old(r, written) : whole.Row(static_cast<std::int32_t>(r));
        };
        Sum* col = sums.get() + perBand * band;
        Sum* win = col + span;
        unsigned char* mean = means.get() + outSpan * band;
        std::fill(col, col + span, Sum{0});
        for (std::int64_t r = first; r < first + n; ++r) {
            const unsigned char* p = old(r, first + h);
            for (std::int64_t k = 0; k < span; ++k) col[k] += p[k];
        }
        for (std::int64_t o = first; o < last; ++o) {
            const std::int64_t written = o + h;
            if (o > first) {
                VectorCall<SlideColumnSums<Sum>>(col, old(o + n - 1, written), old(o - 1, written),
                                                 span);
            }
            if constexpr (sizeof(Sum) == 2) {
                VectorCall<WindowSums16>(col, win, n, outSpan, bpp);
                DivideSums16(win, mean, outSpan, static_cast<std::uint32_t>(d));
            } else {
                VectorCall<WindowSumsAlongRow<Sum>>(col, win, n, cols, bpp);
                VectorCall<Means<Sum>>(win, mean, outSpan, d);
            }
            unsigned char* row = px.Row(static_cast<std::int32_t>(o + h));
            if (ring) std::memcpy(b.Keep(o + h), row, static_cast<std::size_t>(span));
            unsigned char* dst = row + h * bpp;
            if (planes.All(px)) {
                std::memcpy(dst, mean, static_cast<std::size_t>(outSpan));
            } else {
                for (std::int64_t x = 0; x < cols; ++x)
                    for (std::int32_t c = 0; c < bpp; ++c)
                        if (!keep[c]) dst[x * bpp + c] = mean[x * bpp + c];
            }
        }
    });
    return true;
}

}  // namespace

bool BoxSmooth(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || n < 1) return true;
    const BytePlanes planes = ChangedBytes(pic, px, ChannelRule::kSmoothing);
    if (planes.count == 0) return true;
    // 16-bit sums hold n x n x 255 up to n = 16, 32-bit ones up to n = 4096; larger boxes only
    // fit larger pictures.
    if (n <= 16) return Smooth<std::uint16_t>(px, planes, n);
    if (n <= 4096) return Smooth<std::uint32_t>(px, planes, n);
    return Smooth<std::uint64_t>(px, planes, n);
}
