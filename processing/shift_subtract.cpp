#include "processing/shift_subtract.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "platform/byte_quarters.h"
#include "platform/simd_dispatch.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"
#include "processing/scratch_memory.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// For a factor k whose double 2k is an integer of at most 100 in size (the panel's 1.5 among
// them), (a - b) k + 128 is a half-integer computed exactly in floats, and twice it,
// (a - b) 2k + 256, is an integer below 2^15: the level is that halved and limited, in 16-bit
// lanes (tested against the float steps for every pair of levels).
struct HalfStep {
    std::int16_t twiceK;
    VARNEL_VECTOR_INLINE unsigned char operator()(unsigned char a, unsigned char b) const {
        const auto twice = static_cast<std::int16_t>((a - b) * twiceK + 256);
        const auto level = static_cast<std::int16_t>(twice >> 1);
        return static_cast<unsigned char>(level < 0 ? 0 : (level > 255 ? 255 : level));
    }
};

struct FloatStep {
    float k;
    VARNEL_VECTOR_INLINE unsigned char operator()(unsigned char a, unsigned char b) const {
        return ShiftLevel(a, b, k);
    }
};

#if VARNEL_X86_SIMD
__m128i Load16(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// ((a - b) 2k + 256) >> 1 limited to 0..255 is (((a - b) 2k) >> 1) limited to -128..127 (a
// signed pack), plus 128 (the top bit flipped).
struct HalfStep16 {
    __m128i k, top = _mm_set1_epi8(-128), zero = _mm_setzero_si128();
    explicit HalfStep16(const HalfStep& level) : k(_mm_set1_epi16(level.twiceK)) {}
    __m128i operator()(const unsigned char* row, const unsigned char* other) const {
        const __m128i a = Load16(row), b = Load16(other);
        auto half = [&](__m128i x, __m128i y) {
            return _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(x, y), k), 1);
        };
        const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        return _mm_xor_si128(_mm_packs_epi16(low, high), top);
    }
};

// max(v, 0) and min(v, 255) take their second operand when v is not a number, as the
// comparisons of ShiftLevel do; then truncated.
struct FloatStep16 {
    __m128 k, mid = _mm_set1_ps(128.0f), lowest = _mm_setzero_ps(), highest = _mm_set1_ps(255.0f);
    explicit FloatStep16(const FloatStep& level) : k(_mm_set1_ps(level.k)) {}
    __m128i operator()(const unsigned char* row, const unsigned char* other) const {
        return platform::ByQuarters(Load16(row), Load16(other), [&](__m128i x, __m128i y) {
            const __m128 d = _mm_cvtepi32_ps(_mm_sub_epi32(x, y));
            const __m128 v = _mm_add_ps(_mm_mul_ps(d, k), mid);
            return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, lowest), highest));
        });
    }
};

// Each vector loop covers n >= its width bytes in place: every vector is computed from the old
// bytes of row and other, both loaded before its result is stored, and the vectors go the way
// that reads only bytes not yet written (see ShiftRun). The vector at the far end, overlapping
// the last whole one when n is not a multiple of the width, is computed before the loop and
// stored after it.
template <typename Level>
void VectorsBase(const Level& level, unsigned char* row, const unsigned char* other, std::int64_t n,
                 bool downward) {
    const std::conditional_t<std::is_same_v<Level, HalfStep>, HalfStep16, FloatStep16> kernel(
        level);
    auto store = [](unsigned char* at, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    };
    const std::int64_t far = downward ? 0 : n - 16;
    const __m128i last = kernel(row + far, other + far);
    for (std::int64_t j = 16; j <= n; j += 16) {
        const std::int64_t i = downward ? n - j : j - 16;
        store(row + i, kernel(row + i, other + i));
    }
    store(row + far, last);
}

// No lambdas from here to the region's end: they would not be compiled for AVX2.
VARNEL_AVX2_REGION_BEGIN

// As HalfStep16, with (a - b) 2k as one multiply-add of the bytes a, b interleaved by the
// factors 2k, -2k (|2k| <= 100, so it never saturates). Unpacking and packing within each
// 128-bit lane keeps the bytes in order.
struct HalfStep32 {
    __m256i k, top = _mm256_set1_epi8(-128);
    explicit HalfStep32(const HalfStep& level)
        : k(_mm256_set1_epi16(
              static_cast<std::int16_t>(static_cast<std::uint8_t>(-level.twiceK) << 8 |
                                        static_cast<std::uint8_t>(level.twiceK)))) {}
    __m256i operator()(const unsigned char* row, const unsigned char* other) const {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(other));
        const __m256i low =
            _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), k), 1);
        const __m256i high =
            _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), k), 1);
        return _mm256_xor_si256(_mm256_packs_epi16(low, high), top);
    }
};

// Eight bytes as 32-bit integers.
__m256i Widen8(const unsigned char* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

struct FloatStep32 {
    __m256 k, mid = _mm256_set1_ps(128.0f), lowest = _mm256_setzero_ps(),
              highest = _mm256_set1_ps(255.0f);
    // The packs leave the eight 4-byte groups in the order 0, 2, 4, 6, 1, 3, 5, 7.
    __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    explicit FloatStep32(const FloatStep& level) : k(_mm256_set1_ps(level.k)) {}
    __m256i operator()(const unsigned char* row, const unsigned char* other) const {
        __m256i q[4];
        for (int g = 0; g < 4; ++g) {
            const __m256i d = _mm256_sub_epi32(Widen8(row + 8 * g), Widen8(other + 8 * g));
            const __m256 v = _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(d), k), mid);
            q[g] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, lowest), highest));
        }
        const __m256i packed =
            _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
        return _mm256_permutevar8x32_epi32(packed, order);
    }
};

template <typename Level>
void VectorsAvx2(const Level& level, unsigned char* row, const unsigned char* other, std::int64_t n,
                 bool downward) {
    const std::conditional_t<std::is_same_v<Level, HalfStep>, HalfStep32, FloatStep32> kernel(
        level);
    const std::int64_t far = downward ? 0 : n - 32;
    const __m256i last = kernel(row + far, other + far);
    for (std::int64_t j = 32; j <= n; j += 32) {
        const std::int64_t i = downward ? n - j : j - 32;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), kernel(row + i, other + i));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + far), last);
}

VARNEL_AVX2_REGION_END

#endif

// row[i] = level(row[i], other[i]) for 0 <= i < n, in place, where other may be row itself
// moved by a few bytes: the bytes go the way that reads only bytes not yet written, upward
// when other lies at or above row, downward when below.
template <typename Level>
void ShiftRun(unsigned char* row, const unsigned char* other, std::int64_t n, bool downward,
              const Level& level, bool wide) {
#if VARNEL_X86_SIMD
    if (n >= (wide ? 32 : 16)) {
        if (wide)
            VectorsAvx2(level, row, other, n, downward);
        else
            VectorsBase(level, row, other, n, downward);
        return;
    }
#else
    (void)wide;
#endif
    if (!downward)
        for (std::int64_t i = 0; i < n; ++i) row[i] = level(row[i], other[i]);
    else
        for (std::int64_t i = n - 1; i >= 0; --i) row[i] = level(row[i], other[i]);
}

// Bytes [begin, begin + span) of the rows y1 <= y < y2, each from itself and the bytes `offset`
// further on in row y + dy, in place. A row reads only one other row, so the rows go the way
// that reads only rows not yet written (upward for dy > 0, downward for dy < 0) and every band
// of threads first gets a copy of the |dy| rows it reads from its neighbouring band.
template <typename Level>
bool ShiftRows(const PixelBlock& px, std::int32_t y1, std::int32_t y2, std::int32_t dy,
               std::int64_t begin, std::int64_t span, std::int64_t offset, Level level) {
    const bool wide = WideVectors();
    auto run = [&](unsigned char* row, const unsigned char* other, bool downward) {
        ShiftRun(row, other, span, downward, level, wide);
    };
    const std::int32_t rows = y2 - y1;
    if (dy == 0) {
        ParallelRows(rows, span, [&](std::int32_t first, std::int32_t last) {
            for (std::int32_t y = y1 + first; y < y1 + last; ++y) {
                unsigned char* row = px.Row(y) + begin;
                run(row, row + offset, offset < 0);
            }
        });
        return true;
    }
    const std::int32_t reach = dy < 0 ? -dy : dy;
    RowBands bands = SplitRows(rows, span);
    // Bands at least four times the reach high, so the copies stay a small part of the work
    // and each band's copied rows all lie in its one neighbour.
    while (bands.count > 1 && rows / bands.count < std::int64_t{4} * reach)
        bands = RowBands{rows, bands.count / 2};
    const std::int64_t haloBytes = std::int64_t{bands.count - 1} * reach * span;
    ScratchArray<unsigned char> halo;
    if (haloBytes > 0) {
        halo = NewScratch<unsigned char>(static_cast<std::size_t>(haloBytes));
        if (!halo) return false;
    }
    // Band b (upward, b < count - 1) reads the rows [last, last + reach) of band b + 1, kept at
    // halo slot b; downward, band b > 0 reads [first - reach, first) of band b - 1, at slot b - 1.
    auto haloStart = [&](std::int32_t b) {
        return y1 + (dy > 0 ? bands.Last(b) : bands.First(b) - reach);
    };
    auto slot = [&](std::int32_t b) { return halo.get() + std::int64_t{b} * reach * span; };
    for (std::int32_t b = 0; b + 1 < bands.count; ++b) {
        const std::int32_t start = haloStart(dy > 0 ? b : b + 1);
        for (std::int32_t i = 0; i < reach; ++i)
            std::memcpy(slot(b) + i * span, px.Row(start + i) + begin + offset,
                        static_cast<std::size_t>(span));
    }
    RunBands(bands, [&](std::int32_t b, std::int32_t first, std::int32_t last) {
        const bool copied = dy > 0 ? b + 1 < bands.count : b > 0;
        const std::int32_t start = copied ? haloStart(b) : 0;
        const unsigned char* copy = copied ? slot(dy > 0 ? b : b - 1) : nullptr;
        auto line = [&](std::int32_t y) {
            const std::int32_t from = y + dy;
            const unsigned char* other = copied && from >= start && from < start + reach
                                             ? copy + std::int64_t{from - start} * span
                                             : px.Row(from) + begin + offset;
            run(px.Row(y) + begin, other, false);
        };
        if (dy > 0)
            for (std::int32_t y = y1 + first; y < y1 + last; ++y) line(y);
        else
            for (std::int32_t y = y1 + last - 1; y >= y1 + first; --y) line(y);
    });
    return true;
}

bool Shift(CPicture0& pic, std::int32_t bits, std::int32_t dx, std::int32_t dy, float k) {
    if (pic.nBitCount != bits) return true;
    const PixelBlock px = PicturePixels(pic);
    if (!px || px.bytesPerPixel * 8 != bits) return true;
    const std::int64_t ax = dx < 0 ? -std::int64_t{dx} : dx;
    const std::int64_t ay = dy < 0 ? -std::int64_t{dy} : dy;
    if (ax >= px.width || ay >= px.height) return true;
    const PixelRect r = WorkRect(pic, px, true);
    const auto x1 = static_cast<std::int32_t>(std::max<std::int64_t>(r.x1, ax));
    const auto x2 = static_cast<std::int32_t>(std::min<std::int64_t>(r.x2, px.width - ax));
    const auto y1 = static_cast<std::int32_t>(std::max<std::int64_t>(r.y1, ay));
    const auto y2 = static_cast<std::int32_t>(std::min<std::int64_t>(r.y2, px.height - ay));
    if (r.Empty() || x1 >= x2 || y1 >= y2) return true;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t begin = std::int64_t{x1} * bpp, span = std::int64_t{x2 - x1} * bpp;
    const std::int64_t offset = std::int64_t{dx} * bpp;
    const float twiceK = 2.0f * k;
    if (std::fabs(twiceK) <= 100.0f && std::trunc(twiceK) == twiceK)
        return ShiftRows(px, y1, y2, dy, begin, span, offset,
                         HalfStep{static_cast<std::int16_t>(twiceK)});
    return ShiftRows(px, y1, y2, dy, begin, span, offset, FloatStep{k});
}

}  // namespace

bool ShiftSubtract(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    if (pic.nBpp == 8) return ShiftSubtract8(pic, dx, dy, k);
    if (pic.nBpp == 24) return ShiftSubtract24(pic, dx, dy, k);
    return true;
}

bool ShiftSubtract8(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    return Shift(pic, 8, dx, dy, k);
}

bool ShiftSubtract24(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k) {
    return Shift(pic, 24, dx, dy, k);
}
