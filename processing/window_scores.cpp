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
    std::int64_t s = 0;
    for (std::int32_t i = 0; i < n; ++i) s += std::abs(a[i] - b[i]);
    return s;
}

#if VARNEL_X86_SIMD
std::int64_t RowSadBase(const unsigned char* a, const unsigned char* b, std::int32_t n) {
    __m128i acc = _mm_setzero_si128();
    std::int32_t i = 0;
    for (; i + 16 <= n; i += 16)
        acc = _mm_add_epi64(acc,
                            _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    const std::int64_t s = _mm_cvtsi128_si64(acc) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc));
    return s + RowSadPlain(a + i, b + i, n - i);
}

VARNEL_AVX2 std::int64_t RowSadAvx2(const unsigned char* a, const unsigned char* b,
                                    std::int32_t n) {
    __m256i acc = _mm256_setzero_si256();
    std::int32_t i = 0;
    for (; i + 32 <= n; i += 32)
        acc = _mm256_add_epi64(
            acc, _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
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
#endif

using RowSad = std::int64_t (*)(const unsigned char*, const unsigned char*, std::int32_t);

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
        if (s > bound) return s;
    }
    return s;
}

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

float NccWindow(const unsigned char* search, std::int64_t searchStride, const unsigned char* tmpl,
                std::int64_t tmplStride, std::int32_t x, std::int32_t y, std::int32_t tw,
                std::int32_t th, float tmean, float tvar) {
    const double n = static_cast<double>(tw) * th;
    const unsigned char* s0 = search + std::int64_t{y} * searchStride + x;
    double sum = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) sum += s0[j * searchStride + i];
    const double m = sum / n;
    double sq = 0, cross = 0;
    for (std::int32_t j = 0; j < th; ++j)
        for (std::int32_t i = 0; i < tw; ++i) {
            const double d = s0[j * searchStride + i] - m;
            sq += d * d;
            cross += d * (tmpl[j * tmplStride + i] - static_cast<double>(tmean));
        }
    const double spread = (sq / n) * static_cast<double>(tvar);
    if (!(spread > 0)) return 0.0f;
    return static_cast<float>((cross / n) / std::sqrt(spread));
}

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
    return std::llabs(std::int64_t{x2} - x1) + std::llabs(std::int64_t{y2} - y1);
}

std::int64_t MinCityBlockDistance(std::int32_t x, std::int32_t y, const std::int32_t* points,
                                  std::int32_t n) {
    std::int64_t best = -1;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int64_t d = CityBlockDistance(x, y, points[2 * i], points[2 * i + 1]);
        if (best < 0 || d < best) best = d;
    }
    return best;
}
