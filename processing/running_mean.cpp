#include "processing/running_mean.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/mean_divider.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Number of samples in the window of output i: [i - h + 1, i + h] within [0, len).
std::int64_t WindowCount(std::int64_t i, std::int64_t h, std::int64_t len) {
    return std::min(i + h, len - 1) - std::max<std::int64_t>(i - h + 1, 0) + 1;
}

// out[j] = s[j] / d (truncated) for j in [0, n). A power of two divides by a shift.
template <typename Sum>
VARNEL_VECTOR_INLINE void DivideRun(const Sum* s, unsigned char* out, std::int64_t n,
                                    std::int64_t d) {
    if ((d & (d - 1)) == 0) {
        const int shift = __builtin_ctzll(static_cast<unsigned long long>(d));
        for (std::int64_t j = 0; j < n; ++j) out[j] = static_cast<unsigned char>(s[j] >> shift);
    } else if (d <= kMaxFloatMeanDivisor && sizeof(Sum) == 4) {
        const auto du = static_cast<std::uint32_t>(d);
        for (std::int64_t j = 0; j < n; ++j) out[j] = MeanOf(static_cast<std::uint32_t>(s[j]), du);
    } else {
        for (std::int64_t j = 0; j < n; ++j)
            out[j] = static_cast<unsigned char>(static_cast<std::uint64_t>(s[j]) /
                                                static_cast<std::uint64_t>(d));
    }
}

// Window sums of `lanes` interleaved sequences of len samples: sums[i * lanes + c] is the sum
// of sample c of the pixels in the window of i. Samples past either end are never read.
// The window sums of one 8-bit line where samples both enter and leave, i in [a, b):
// acc += in[i + h] - in[i - h], stored in out[i - a]. The running sum is a prefix sum of the
// differences, taken four at a time in a vector (shift-and-add within the vector, then the
// carry from the vector before). Integer sums: the same values in any order.
inline std::uint32_t ScanEnterLeave(const unsigned char* in, std::int64_t a, std::int64_t b,
                                    std::int64_t h, std::uint32_t acc, std::uint32_t* out) {
    std::int64_t i = a;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = _mm_set1_epi32(static_cast<int>(acc));
    for (; i + 4 <= b; i += 4) {
        int enter, leave;
        std::memcpy(&enter, in + i + h, 4);
        std::memcpy(&leave, in + i - h, 4);
        const __m128i e =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(enter), zero), zero);
        const __m128i l =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(leave), zero), zero);
        __m128i d = _mm_sub_epi32(e, l);
        d = _mm_add_epi32(d, _mm_slli_si128(d, 4));
        d = _mm_add_epi32(d, _mm_slli_si128(d, 8));
        d = _mm_add_epi32(d, carry);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (i - a)), d);
        carry = _mm_shuffle_epi32(d, 0xFF);
    }
    acc = static_cast<std::uint32_t>(_mm_cvtsi128_si32(carry));
#endif
    for (; i < b; ++i) out[i - a] = acc += in[i + h] - in[i - h];
    return acc;
}

// Smooths one line of `lanes` interleaved sequences: reads the levels from `in` (the line as it
// was) and writes the means to `out`. Sums go through a small buffer a chunk at a time, so the
// divisions of a chunk run as one vector loop.
template <int lanes, typename Sum>
void SmoothLine(const unsigned char* in, std::int64_t len, std::int64_t h, unsigned char* out) {
    constexpr std::int64_t kChunk = 256;
    Sum sums[kChunk * lanes];
    Sum acc[lanes] = {};
    for (std::int64_t j = 0; j < std::min(h, len); ++j)
        for (int c = 0; c < lanes; ++c) acc[c] += in[j * lanes + c];
    // Whole windows (divisor 2h) for i in [midFirst, midLast).
    const std::int64_t midFirst = std::min(h - 1, len);
    const std::int64_t midLast = std::max(midFirst, len - h);
    for (std::int64_t i0 = 0; i0 < len; i0 += kChunk) {
        const std::int64_t i1 = std::min(i0 + kChunk, len);
        // Sample i + h enters while i < len - h; sample i - h leaves once i >= h. Splitting the
        // chunk at those two points leaves loops without tests.
        const std::int64_t cuts[4] = {i0, std::clamp(std::min(len - h, h), i0, i1),
                                      std::clamp(std::max(len - h, h), i0, i1), i1};
        for (int part = 0; part < 3; ++part) {
            const std::int64_t a = cuts[part], b = cuts[part + 1];
            const bool enters = a < len - h, leaves = a >= h;
            Sum* out = sums + (a - i0) * lanes;  // out[(i - a) * lanes + c] for sample i
            if constexpr (lanes == 1 && sizeof(Sum) == 4) {
                if (enters && leaves) {
                    acc[0] = ScanEnterLeave(in, a, b, h, acc[0], out);
                    continue;
                }
            }
            if (enters && leaves) {
                for (std::int64_t i = a; i < b; ++i)
                    for (int c = 0; c < lanes; ++c)
                        out[(i - a) * lanes + c] = acc[c] +=
                            in[(i + h) * lanes + c] - in[(i - h) * lanes + c];
            } else if (enters) {
                for (std::int64_t i = a; i < b; ++i)
                    for (int c = 0; c < lanes; ++c)
                        out[(i - a) * lanes + c] = acc[c] += in[(i + h) * lanes + c];
            } else if (leaves) {
                for (std::int64_t i = a; i < b; ++i)
                    for (int c = 0; c < lanes; ++c)
                        out[(i - a) * lanes + c] = acc[c] -= in[(i - h) * lanes + c];
            } else {
                for (std::int64_t i = a; i < b; ++i)
                    for (int c = 0; c < lanes; ++c) out[(i - a) * lanes + c] = acc[c];
            }
        }
        const std::int64_t m0 = std::clamp(midFirst, i0, i1), m1 = std::clamp(midLast, i0, i1);
        for (std::int64_t i = i0; i < m0; ++i)
            VectorCall<DivideRun<Sum>>(sums + (i - i0) * lanes, out + i * lanes, lanes,
                                       WindowCount(i, h, len));
        if (m1 > m0)
            VectorCall<DivideRun<Sum>>(sums + (m0 - i0) * lanes, out + m0 * lanes,
                                       (m1 - m0) * lanes, 2 * h);
        for (std::int64_t i = std::max(m1, m0); i < i1; ++i)
            VectorCall<DivideRun<Sum>>(sums + (i - i0) * lanes, out + i * lanes, lanes,
                                       WindowCount(i, h, len));
    }
}

// Windows of up to 256 levels (2h <= 256) have sums below 2^16: 16-bit lanes, twice as many per
// vector, and sums that may wrap on the way (modulo 2^16) but come out exact.
constexpr std::int64_t kMaxHalf16 = 128;

VARNEL_VECTOR_INLINE void AddTo16(std::uint16_t* __restrict acc, const std::uint16_t* __restrict b,
                                  std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) acc[k] = static_cast<std::uint16_t>(acc[k] + b[k]);
}
VARNEL_VECTOR_INLINE void AddTwoTo16(std::uint16_t* __restrict acc,
                                     const std::uint16_t* __restrict a,
                                     const std::uint16_t* __restrict b, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k)
        acc[k] = static_cast<std::uint16_t>(acc[k] + a[k] + b[k]);
}
template <typename T>
VARNEL_VECTOR_INLINE void Quads16(const T* __restrict a, std::int64_t step,
                                  std::uint16_t* __restrict out, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k)
        out[k] = static_cast<std::uint16_t>(a[k] + a[k + step] + a[k + 2 * step] + a[k + 3 * step]);
}
template <typename T>
VARNEL_VECTOR_INLINE void Pairs16(const T* __restrict a, const T* __restrict b,
                                  std::uint16_t* __restrict out, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) out[k] = static_cast<std::uint16_t>(a[k] + b[k]);
}

// Smooths one line of `lanes` interleaved sequences with window 2h <= 256, reading `in` whole
// before it writes `out` (which may be `in`). The line is widened to 16 bits between h - 1 and h
// zeros, so every window, cut short or not, is a run of 2h samples starting at its output's
// index, and the zeros add nothing. Runs of 1, 2, 4, ... samples are summed by doubling (each
// pass adds copies of the previous one shifted by its run), and the runs the binary digits of 2h
// call for are added up: a few passes of plain vector additions instead of a running sum, which
// carries from one sample to the next. `buf` holds 3 (len + 2h - 1) lanes 16-bit values and as
// many bytes.
template <int lanes>
void SmoothLine16(const unsigned char* in, std::int64_t len, std::int64_t h, unsigned char* out,
                  std::uint16_t* buf) {
    const std::int64_t w = 2 * h, padded = (len + w - 1) * lanes, lead = (h - 1) * lanes;
    std::uint16_t* cur = buf;
    std::uint16_t* next = buf + padded;
    std::uint16_t* acc = next + padded;
    // The padded line itself, as bytes, at the end of the buffer: the first pass reads it.
    auto* bytes = reinterpret_cast<unsigned char*>(acc + padded);
    std::fill(bytes, bytes + lead, 0);
    std::memcpy(bytes + lead, in, static_cast<std::size_t>(len * lanes));
    std::fill(bytes + lead + len * lanes, bytes + padded, 0);
    // sums[i] is the sum of the m samples from i (padded indices), for i < len.
    const std::uint16_t* sums = nullptr;
    std::int64_t m = 0;
    const std::int64_t outs = len * lanes;
    // Runs of 1 are the bytes: runs of 4 (or of 2, when 2h = 2) come straight from them, and the
    // run of 2 that 2h may call for.
    std::int64_t run = 4;
    if (w >= 4) {
        if (w & 2) {
            VectorCall<Pairs16<unsigned char>>(bytes, bytes + lanes, acc, outs);
            sums = acc;
            m = 2;
        }
        VectorCall<Quads16<unsigned char>>(bytes, lanes, cur, padded - 3 * lanes);
    } else {
        VectorCall<Pairs16<unsigned char>>(bytes, bytes + lanes, cur, padded - lanes);
        run = 2;
    }
    // Two doublings per pass where 2h allows (runs of 4 run from four runs of run), so the line
    // goes through memory fewer times.
    for (;;) {
        if (w & run) {
            if (m > 0) {
                VectorCall<AddTo16>(acc, cur + m * lanes, outs);
                sums = acc;
            } else if (2 * run > w) {
                sums = cur;  // the last run: no pass overwrites cur any more
            } else {
                std::copy(cur, cur + outs, acc);
                sums = acc;
            }
            m += run;
        }
        if (4 * run <= w) {
            if (w & (2 * run)) {
                // The run of 2 run samples that the next pass skips over.
                if (m > 0)
                    VectorCall<AddTwoTo16>(acc, cur + m * lanes, cur + (m + run) * lanes, outs);
                else
                    VectorCall<Pairs16<std::uint16_t>>(cur, cur + run * lanes, acc, outs);
                sums = acc;
                m += 2 * run;
            }
            VectorCall<Quads16<std::uint16_t>>(cur, run * lanes, next,
                                               padded - (4 * run - 1) * lanes);
            std::swap(cur, next);
            run *= 4;
        } else if (2 * run <= w) {
            VectorCall<Pairs16<std::uint16_t>>(cur, cur + run * lanes, next,
                                               padded - (2 * run - 1) * lanes);
            std::swap(cur, next);
            run *= 2;
        } else {
            break;
        }
    }
    const std::int64_t midFirst = std::min(h - 1, len);
    const std::int64_t midLast = std::max(midFirst, len - h);
    for (std::int64_t i = 0; i < len; ++i) {
        if (i == midFirst && midLast > midFirst) {
            DivideSums16(sums + i * lanes, out + i * lanes, (midLast - midFirst) * lanes,
                         static_cast<std::uint32_t>(w));
            i = midLast - 1;
            continue;
        }
        const auto d = static_cast<std::uint32_t>(WindowCount(i, h, len));
        for (int c = 0; c < lanes; ++c) out[i * lanes + c] = MeanOf(sums[i * lanes + c], d);
    }
}

// One row of a strip of columns with 16-bit sums: ColumnStep's sums and kept levels, without
// the means (DivideSums16 takes them from the whole row of sums).
VARNEL_VECTOR_INLINE void ColumnSums16(std::uint16_t* __restrict acc,
                                       const unsigned char* __restrict enter,
                                       const unsigned char* __restrict leave,
                                       const unsigned char* __restrict row,
                                       unsigned char* __restrict kept, std::int64_t w) {
    for (std::int64_t k = 0; k < w; ++k) {
        acc[k] = static_cast<std::uint16_t>(acc[k] + enter[k] - leave[k]);
        kept[k] = row[k];
    }
}

// One row of a strip of columns: the column sums take in row `enter` and let go row `leave`
// (a row of zeros where there is none), the row's levels are kept in `kept` before its means
// replace them. One pass over the strip per row.
template <typename Sum>
VARNEL_VECTOR_INLINE void ColumnStep(Sum* __restrict acc, const unsigned char* __restrict enter,
                                     const unsigned char* __restrict leave,
                                     unsigned char* __restrict row, unsigned char* __restrict kept,
                                     std::int64_t w, std::int64_t d) {
    if ((d & (d - 1)) == 0) {
        const int shift = __builtin_ctzll(static_cast<unsigned long long>(d));
        for (std::int64_t k = 0; k < w; ++k) {
            const Sum a = acc[k] + enter[k] - leave[k];
            acc[k] = a;
            kept[k] = row[k];
            row[k] = static_cast<unsigned char>(a >> shift);
        }
    } else if (d <= kMaxFloatMeanDivisor && sizeof(Sum) == 4) {
        const auto du = static_cast<std::uint32_t>(d);
        for (std::int64_t k = 0; k < w; ++k) {
            const Sum a = acc[k] + enter[k] - leave[k];
            acc[k] = a;
            kept[k] = row[k];
            row[k] = MeanOf(static_cast<std::uint32_t>(a), du);
        }
    } else {
        for (std::int64_t k = 0; k < w; ++k) {
            const Sum a = acc[k] + enter[k] - leave[k];
            acc[k] = a;
            kept[k] = row[k];
            row[k] = static_cast<unsigned char>(static_cast<std::uint64_t>(a) /
                                                static_cast<std::uint64_t>(d));
        }
    }
}

// 32-bit sums hold any window of up to 16 million levels.
bool FitsUint32(std::int64_t len) {
    return len <= 16'000'000;
}

bool Rows16(const PixelBlock& px, const PixelRect& r, std::int64_t h) {
    const int lanes = px.bytesPerPixel;
    const std::int64_t len = r.Width();
    const std::int64_t span = len * lanes;
    // Three 16-bit lines and one of bytes (SmoothLine16).
    const std::int64_t padded = (len + 2 * h - 1) * lanes;
    const std::int64_t perBand = 3 * padded + (padded + 1) / 2;
    RowBands bands = SplitRows(r.Height(), span);
    bands.count = std::min(bands.count, 2 * ProcessingThreads());
    ScratchArray<std::uint16_t> scratch =
        NewScratch<std::uint16_t>(static_cast<std::size_t>(perBand * bands.count));
    if (!scratch) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        std::uint16_t* buf = scratch.get() + perBand * band;
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* row = px.Row(y) + r.x1 * static_cast<std::int64_t>(lanes);
            if (lanes == 3)
                SmoothLine16<3>(row, len, h, row, buf);
            else
                SmoothLine16<1>(row, len, h, row, buf);
        }
    });
    return true;
}

template <typename Sum>
bool Rows(const PixelBlock& px, const PixelRect& r, std::int64_t h) {
    const int lanes = px.bytesPerPixel;
    const std::int64_t len = r.Width();
    const std::int64_t span = len * lanes;
    RowBands bands = SplitRows(r.Height(), span);
    bands.count = std::min(bands.count, 2 * ProcessingThreads());
    // Per band: the row being smoothed as it was.
    ScratchArray<unsigned char> scratch =
        NewScratch<unsigned char>(static_cast<std::size_t>(span * bands.count));
    if (!scratch) return false;
    RunBands(bands, [&](std::int32_t band, std::int32_t first, std::int32_t last) {
        unsigned char* old = scratch.get() + span * band;
        for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
            unsigned char* row = px.Row(y) + r.x1 * static_cast<std::int64_t>(lanes);
            std::memcpy(old, row, static_cast<std::size_t>(span));
            if (lanes == 3)
                SmoothLine<3, Sum>(old, len, h, row);
            else
                SmoothLine<1, Sum>(old, len, h, row);
        }
    });
    return true;
}

template <typename Sum>
bool Columns(const PixelBlock& px, const PixelRect& r, std::int64_t h) {
    const std::int64_t len = r.Height();
    const std::int64_t span = static_cast<std::int64_t>(r.Width()) * px.bytesPerPixel;
    // Strips of columns, each followed down the whole rectangle by one task: about two per
    // thread, and wide enough that a row of a strip is one long vector loop.
    const std::int64_t strip =
        std::clamp<std::int64_t>(span / (2 * ProcessingThreads()) / 64 * 64, 256, 4096);
    const std::int64_t strips = (span + strip - 1) / strip;
    // Each strip keeps its last levels before they are overwritten, because a window still
    // needs the level that leaves it h rows later.
    const std::int64_t ring = std::min(h, len) + 1;
    ScratchArray<Sum> sums = NewScratch<Sum>(static_cast<std::size_t>(span));
    ScratchArray<unsigned char> saved =
        NewScratch<unsigned char>(static_cast<std::size_t>(ring * span));
    ScratchArray<unsigned char> zeros = NewScratch<unsigned char>(static_cast<std::size_t>(span));
    if (!sums || !saved || !zeros) return false;
    std::memset(zeros.get(), 0, static_cast<std::size_t>(span));
    unsigned char* const base = px.Row(r.y1) + r.x1 * static_cast<std::int64_t>(px.bytesPerPixel);
    ParallelRows(
        static_cast<std::int32_t>(strips), len * strip, [&](std::int32_t first, std::int32_t last) {
            const std::int64_t a = first * strip;
            const std::int64_t w = std::min(last * strip, span) - a;
            Sum* acc = sums.get() + a;
            auto level = [&](std::int64_t i) { return base + i * px.stride + a; };
            auto keep = [&](std::int64_t i) { return saved.get() + (i % ring) * span + a; };
            std::fill(acc, acc + w, Sum{0});
            for (std::int64_t j = 0; j < std::min(h, len); ++j) {
                const unsigned char* p = level(j);
                for (std::int64_t k = 0; k < w; ++k) acc[k] += p[k];
            }
            for (std::int64_t i = 0; i < len; ++i) {
                const unsigned char* enter = i + h < len ? level(i + h) : zeros.get();
                const unsigned char* leave = i - h >= 0 ? keep(i - h) : zeros.get();
                const std::int64_t d = WindowCount(i, h, len);
                if constexpr (sizeof(Sum) == 2) {
                    VectorCall<ColumnSums16>(acc, enter, leave, level(i), keep(i), w);
                    DivideSums16(acc, level(i), w, static_cast<std::uint32_t>(d));
                } else {
                    VectorCall<ColumnStep<Sum>>(acc, enter, leave, level(i), keep(i), w, d);
                }
            }
        });
    return true;
}

}  // namespace

bool RunningMeanRows(const PixelBlock& px, const PixelRect& r, std::int32_t n) {
    if (!px || r.Empty() || n < 2) return true;
    const std::int64_t h = n / 2;
    if (h <= kMaxHalf16) return Rows16(px, r, h);
    if (FitsUint32(r.Width())) return Rows<std::uint32_t>(px, r, h);
    return Rows<std::uint64_t>(px, r, h);
}

bool RunningMeanColumns(const PixelBlock& px, const PixelRect& r, std::int32_t n) {
    if (!px || r.Empty() || n < 2) return true;
    const std::int64_t h = n / 2;
    if (h <= kMaxHalf16) return Columns<std::uint16_t>(px, r, h);
    if (FitsUint32(r.Height())) return Columns<std::uint32_t>(px, r, h);
    return Columns<std::uint64_t>(px, r, h);
}

bool RunningMean1D(unsigned char* samples, std::int32_t n, std::int32_t length) {
    if (!samples || length <= 0 || n < 2) return true;
    const PixelBlock line{samples, length, length, 1, 1};
    return RunningMeanRows(line, WholeRect(line), n);
}

bool RowRunningMean(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    return RunningMeanRows(px, WorkRect(pic, px, true), n);
}

bool ColumnRunningMean(CPicture0& pic, std::int32_t n) {
    const PixelBlock px = PicturePixels(pic);
    return RunningMeanColumns(px, WorkRect(pic, px, true), n);
}

namespace {

PixelBlock PackedBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height) {
    if (!buffer || width <= 0 || height <= 0) return {};
    return PixelBlock{buffer, (static_cast<std::int64_t>(width) + 3) / 4 * 4, width, height, 1};
}

}  // namespace

bool RowRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                          std::int32_t n) {
    const PixelBlock px = PackedBuffer(buffer, width, height);
    return RunningMeanRows(px, WholeRect(px), n);
}

bool ColumnRunningMeanBuffer(unsigned char* buffer, std::int32_t width, std::int32_t height,
                             std::int32_t n) {
    const PixelBlock px = PackedBuffer(buffer, width, height);
    return RunningMeanColumns(px, WholeRect(px), n);
}
