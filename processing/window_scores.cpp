/*
 * Scores one placement of a template over a search plane: the sum of absolute differences, whole
 * or given up past a bound, a normalised correlation built from exact integer sums, the agreement
 * of two non-zero masks, and city-block distances to points. Each window score walks the
 * template's th rows and finds row j of the search plane at (y + j) * searchStride + x. The
 * absolute-difference rows go through a row function picked from a plain loop, an SSE2 version and
 * an AVX2 version. The correlation is split into NccWindowSums, TemplateSum and NccFromSums, so a
 * search can combine the parts itself.
 */
#include "processing/window_scores.h"

#include <cmath>
#include <cstdlib>

#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// Sum of |a[i] - b[i]| over n bytes.
std::int64_t RowSadPlain(const unsigned char* a, const unsigned char* b, std::int32_t n) {
    // Bytes promote to int, so each difference lies in -255..255 and its absolute value is exact;
    // a row with n <= 0 gives 0.
    std::int64_t s = 0;
    for (std::int32_t i = 0; i < n; ++i) s += std::abs(a[i] - b[i]);
    return s;
}

#if VARNEL_X86_SIMD
// Each _mm_sad_epu8 over 16 bytes yields two partial sums, one per 8-byte half, in the two 64-bit
// lanes; they are accumulated as 64-bit integers.
std::int64_t RowSadBase(const unsigned char* a, const unsigned char* b, std::int32_t n) {
    __m128i acc = _mm_setzero_si128();
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        acc = _mm_add_epi64(acc,
                            _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    // The two lanes are added, and the fewer than 16 bytes left go to the plain loop: for n = 20,
    // one block of 16 and then 4 bytes.
    const std::int64_t s = _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
    return s + RowSadPlain(a + i, b + i, n - i);
}

// The AVX2 row takes 32 bytes per step into four 64-bit lanes of partial sums.
VARNEL_AVX2_REGION_BEGIN
std::int64_t RowSadAvx2(const unsigned char* a, const unsigned char* b, std::int32_t n) {
    __m256i acc = _mm256_setzero_si256();
    std::int32_t i = 0;
    for (; i + 32 <= n; i += 32)
        acc = _mm256_add_epi64(
            acc, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
    // The upper 128 bits are folded onto the lower, then at most one 16-byte block is done with
    // SSE2 before the plain tail: for n = 50 that is 32 + 16 bytes in vectors and 2 bytes plain.
    __m128i half = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    if (i + 16 <= n) {
        half = _mm_add_epi64(
            half, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        i += 16;
    }
    const std::int64_t s =
        _mm_cvtsi128_si64(half) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(half, half));
    return s + RowSadPlain(a + i, b + i, n - i);
}
VARNEL_AVX2_REGION_END
#endif

using RowSad = std::int64_t (*)(const unsigned char*, const unsigned char*, std::int32_t);

// All three rows return the same integer, so this choice changes speed, not the score.
RowSad ChooseRowSad() {
#if VARNEL_X86_SIMD
    return WideVectors() ? RowSadAvx2 : RowSadBase;
#else
    return RowSadPlain;
#endif
}

}  // namespace

std::int64_t SadWindow(const unsigned char* search, std::int64_t searchStride,
                       const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                       std::int32_t y, std::int32_t tw, std::int32_t th) {
    const RowSad row = ChooseRowSad();
    std::int64_t s = 0;
    for (std::int32_t j = 0; j < th; ++j)
        s += row(search + (std::int64_t{y} + j) * searchStride + x, tmpl + j * tmplStride, tw);
    return s;
}

std::int64_t SadWindowBounded(const unsigned char* search, std::int64_t searchStride,
                              const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                              std::int32_t y, std::int32_t tw, std::int32_t th,
                              std::int64_t bound) {
    const RowSad row = ChooseRowSad();
    std::int64_t s = 0;
    for (std::int32_t j = 0; j < th; ++j) {
        s += row(search + (std::int64_t{y} + j) * searchStride + x, tmpl + j * tmplStride, tw);
        // The check runs after each whole row, so the returned sum can pass bound by up to one
        // row; a total equal to bound is still summed to the end.
        if (s > bound) return s;
    }
    return s;
}

// Two passes in double: the mean first, then the mean of squared deviations about it; both are
// rounded to float only at the end.
void TemplateMeanVariance(const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t tw,
                          std::int32_t th, float& mean, float& variance) {
    const double n = static_cast<double>(tw) * th;
    double sum = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) sum += tmpl[j * tmplStride + i];
    const double m = sum / n;
    double sq = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) {
            const double d = tmpl[j * tmplStride + i] - m;
            sq += d * d;
        }
    mean = static_cast<float>(m);
    variance = static_cast<float>(sq / n);
}

namespace {

// A row's sums in 32 bits stay exact for up to this many pixels (65025 x 65536 < 2^32).
constexpr std::int32_t kExactRun = 65536;

// Per row, the sums go into 32-bit accumulators over runs of at most kExactRun pixels and are then
// added to the 64-bit totals. For tw = 100000 the runs are 0..65536 and 65536..100000.
VARNEL_VECTOR_INLINE void NccSumsKernel(const unsigned char* search, std::int64_t searchStride,
                                        const unsigned char* tmpl, std::int64_t tmplStride,
                                        std::int32_t tw, std::int32_t th, NccSums* out) {
    NccSums total;
    for (std::int32_t j = 0; j < th; ++j) {
        const unsigned char* sr = search + j * searchStride;
        const unsigned char* tr = tmpl + j * tmplStride;
        for (std::int32_t from = 0; from < tw; from += kExactRun) {
            const std::int32_t to = tw - from < kExactRun ? tw : from + kExactRun;
            std::uint32_t s = 0, ss = 0, st = 0;
            for (std::int32_t i = from; i < to; ++i) {
                const std::uint32_t a = sr[i], b = tr[i];
                s += a;
                ss += a * a;
                st += a * b;
            }
            total.s += s;
            total.ss += ss;
            total.st += st;
        }
    }
    *out = total;
}

}  // namespace

NccSums NccWindowSums(const unsigned char* search, std::int64_t searchStride,
                      const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                      std::int32_t y, std::int32_t tw, std::int32_t th) {
    NccSums sums;
    // The search pointer is moved to the window's top-left, so the kernel reads the window from
    // (0, 0) with the search stride.
    VectorCall<NccSumsKernel>(search + std::int64_t{y} * searchStride + x, searchStride, tmpl,
                              tmplStride, tw, th, &sums);
    return sums;
}

std::int64_t TemplateSum(const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t tw,
                         std::int32_t th) {
    std::int64_t sum = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) sum += tmpl[j * tmplStride + i];
    return sum;
}

// Worked example: n = 2, window {0, 2}, template {0, 2}, tvar 1: s = 2, ss = 4, st = 4, t = 2, so
// C = 8 - 4 = 4, V = 8 - 4 = 4, spread 4 and a score of 4 / (2 x 2) = 1.
float NccFromSums(const NccSums& w, std::int64_t t, std::int64_t n, float tvar) {
    double c = 0, v = 0;
    // Up to 2^23 pixels every product stays below 2^62 (65025 n^2); beyond, 128 bits. Either
    // integer rounds to the same double.
    if (n <= (std::int64_t{1} << 23)) {
        c = static_cast<double>(n * w.st - w.s * t);
        v = static_cast<double>(n * w.ss - w.s * w.s);
    } else {
        using Wide = __int128;
        c = static_cast<double>(Wide{n} * w.st - Wide{w.s} * t);
        v = static_cast<double>(Wide{n} * w.ss - Wide{w.s} * w.s);
    }
    const double spread = v * static_cast<double>(tvar);
    // Written as !(spread > 0) so that a zero, negative or NaN spread all give 0.
    if (!(spread > 0)) return 0.0f;
    return static_cast<float>(c / (static_cast<double>(n) * std::sqrt(spread)));
}

float NccWindow(const unsigned char* search, std::int64_t searchStride, const unsigned char* tmpl,
                std::int64_t tmplStride, std::int32_t x, std::int32_t y, std::int32_t tw,
                std::int32_t th, float /*tmean: cancels out of the exact sums*/, float tvar) {
    // The template sum is worked out again on every call.
    return NccFromSums(NccWindowSums(search, searchStride, tmpl, tmplStride, x, y, tw, th),
                       TemplateSum(tmpl, tmplStride, tw, th), std::int64_t{tw} * th, tvar);
}

// Only zero versus non-zero counts: a window {5, 0, 0} against {9, 7, 0} scores 1 - 1 + 0 = 0.
std::int64_t MaskAgreement(const unsigned char* search, std::int64_t searchStride,
                           const unsigned char* tmpl, std::int64_t tmplStride, std::int32_t x,
                           std::int32_t y, std::int32_t tw, std::int32_t th) {
    std::int64_t score = 0;
    for (std::int32_t j = 0; j < th; ++j) {
        const unsigned char* s = search + (std::int64_t{y} + j) * searchStride + x;
        const unsigned char* t = tmpl + j * tmplStride;
        for (std::int32_t i = 0; i < tw; ++i) {
            const bool a = s[i] != 0, b = t[i] != 0;
            score += a && b ? 1 : (a != b ? -1 : 0);
        }
    }
    return score;
}

std::int64_t CityBlockDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Both coordinates are widened to 64 bits before subtracting, so no difference of int32 values
    // overflows.
    return std::llabs(std::int64_t{x2} - x1) + std::llabs(std::int64_t{y2} - y1);
}

std::int64_t MinCityBlockDistance(std::int32_t x, std::int32_t y, const std::int32_t* points,
                                  std::int32_t n) {
    // -1 means no point seen yet, and it is what n <= 0 returns; points are read in pairs,
    // points[2i] and points[2i + 1].
    std::int64_t best = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int64_t d = CityBlockDistance(x, y, points[2 * i], points[2 * i + 1]);
        if (best < 0 || d < best) best = d;
    }
    return best;
}
