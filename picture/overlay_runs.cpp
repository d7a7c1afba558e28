#include "picture/overlay_runs.h"

#include "picture/overlay_pair.h"
#include "platform/byte_quarters.h"
#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// The blend's two weights as BlendByte forms them.
struct BlendWeights {
    float alpha = 0.0f, beta = 1.0f;
    explicit BlendWeights(float percent) {
        alpha = BlendAlpha(percent);
        beta = 1.0f - alpha;
    }
    // At one half both products are exact halves, so the float sum is (a + b) / 2 exactly and
    // its truncation (a + b) >> 1, never above 255.
    bool Halves() const { return alpha == 0.5f && beta == 0.5f; }
};

void BlendTail(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t i,
               std::int64_t n, float percent) {
    for (; i < n; ++i) out[i] = BlendByte(a[i], b[i], percent);
}

void DifferenceTail(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t i,
                    std::int64_t n) {
    for (; i < n; ++i) out[i] = DifferenceByte(a[i], b[i]);
}

#if VARNEL_X86_SIMD

__m128i Load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// (a + b) >> 1: the rounded-up average less the bit the rounding added.
__m128i Halves16(__m128i a, __m128i b) {
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// v = a alpha + b beta in [0, 255 + rounding]; min(v, 255), truncated.
__m128i Blend16(__m128i a, __m128i b, __m128 alpha, __m128 beta) {
    const __m128 top = _mm_set1_ps(255.0f);
    return platform::ByQuarters(a, b, [&](__m128i x, __m128i y) {
        const __m128 v =
            _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), alpha), _mm_mul_ps(_mm_cvtepi32_ps(y), beta));
        return _mm_cvttps_epi32(_mm_min_ps(v, top));
    });
}

// 128 - (a - b) 1.5 is a half-integer computed exactly in floats; twice it, 256 - 3 (a - b),
// halved with the shift that rounds down, truncates every positive value alike, and every
// value not above 0 is limited to 0 either way. So: ((b - a) 3) >> 1 limited to -128..127 (a
// signed pack), plus 128 (the top bit flipped).
__m128i Difference16(__m128i a, __m128i b) {
    const __m128i zero = _mm_setzero_si128(), three = _mm_set1_epi16(3);
    auto half = [&](__m128i x, __m128i y) {
        return _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(y, x), three), 1);
    };
    const __m128i low = half(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = half(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    return _mm_xor_si128(_mm_packs_epi16(low, high), _mm_set1_epi8(-128));
}

// The kernels on sixteen pairs of bytes.
struct Halves16Of {
    __m128i operator()(__m128i a, __m128i b) const { return Halves16(a, b); }
};
struct Blend16Of {
    __m128 alpha, beta;
    __m128i operator()(__m128i a, __m128i b) const { return Blend16(a, b, alpha, beta); }
};
struct Difference16Of {
    __m128i operator()(__m128i a, __m128i b) const { return Difference16(a, b); }
};

// n >= 16 bytes in vectors; the last one, overlapping the last whole one when n is not a
// multiple of 16, is computed first from the bytes as they were (out may be a) and stored last.
template <typename Kernel>
void Vectors16(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
               const Kernel& kernel) {
    auto store = [](std::uint8_t* at, __m128i v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    };
    const std::int64_t last = n - 16;
    const __m128i tail = kernel(Load16(a + last), Load16(b + last));
    for (std::int64_t i = 0; i + 16 <= n; i += 16)
        store(out + i, kernel(Load16(a + i), Load16(b + i)));
    store(out + last, tail);
}

void BlendBase(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
               float percent) {
    if (n < 16) return BlendTail(a, b, out, 0, n, percent);
    const BlendWeights w(percent);
    if (w.Halves()) return Vectors16(a, b, out, n, Halves16Of{});
    Vectors16(a, b, out, n, Blend16Of{_mm_set1_ps(w.alpha), _mm_set1_ps(w.beta)});
}

void DifferenceBase(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                    std::int64_t n) {
    if (n < 16) return DifferenceTail(a, b, out, 0, n);
    Vectors16(a, b, out, n, Difference16Of{});
}

// No lambdas from here to the region's end: they would not be compiled for AVX2.
VARNEL_AVX2_REGION_BEGIN

__m256i Load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__m256i Halves32(__m256i a, __m256i b) {
    return _mm256_sub_epi8(_mm256_avg_epu8(a, b),
                           _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
}

__m256 Widen8(const std::uint8_t* p) {
    return _mm256_cvtepi32_ps(
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

__m256i Blend32(const std::uint8_t* a, const std::uint8_t* b, __m256 alpha, __m256 beta) {
    const __m256 top = _mm256_set1_ps(255.0f);
    __m256i q[4];
    for (int g = 0; g < 4; ++g) {
        const __m256 v = _mm256_add_ps(_mm256_mul_ps(Widen8(a + 8 * g), alpha),
                                       _mm256_mul_ps(Widen8(b + 8 * g), beta));
        q[g] = _mm256_cvttps_epi32(_mm256_min_ps(v, top));
    }
    // The packs leave the eight 4-byte groups in the order 0, 2, 4, 6, 1, 3, 5, 7.
    const __m256i packed =
        _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// (b - a) 3 as one multiply-add of the bytes a, b interleaved by the factors -3, 3; unpacking
// and packing within each 128-bit lane keeps the bytes in order.
__m256i Difference32(__m256i a, __m256i b) {
    const __m256i k = _mm256_set1_epi16(static_cast<std::int16_t>(0x03FD));
    const __m256i low = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), k), 1);
    const __m256i high = _mm256_srai_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), k), 1);
    return _mm256_xor_si256(_mm256_packs_epi16(low, high), _mm256_set1_epi8(-128));
}

struct Halves32Of {
    __m256i operator()(const std::uint8_t* a, const std::uint8_t* b) const {
        return Halves32(Load32(a), Load32(b));
    }
};
struct Blend32Of {
    __m256 alpha, beta;
    __m256i operator()(const std::uint8_t* a, const std::uint8_t* b) const {
        return Blend32(a, b, alpha, beta);
    }
};
struct Difference32Of {
    __m256i operator()(const std::uint8_t* a, const std::uint8_t* b) const {
        return Difference32(Load32(a), Load32(b));
    }
};

// As Vectors16, 32 bytes at a time.
template <typename Kernel>
void Vectors32(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
               const Kernel& kernel) {
    const std::int64_t last = n - 32;
    const __m256i tail = kernel(a + last, b + last);
    for (std::int64_t i = 0; i + 32 <= n; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), kernel(a + i, b + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + last), tail);
}

void BlendAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
               float percent) {
    if (n < 32) return BlendBase(a, b, out, n, percent);
    const BlendWeights w(percent);
    if (w.Halves()) return Vectors32(a, b, out, n, Halves32Of{});
    Vectors32(a, b, out, n, Blend32Of{_mm256_set1_ps(w.alpha), _mm256_set1_ps(w.beta)});
}

void DifferenceAvx2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                    std::int64_t n) {
    if (n < 32) return DifferenceBase(a, b, out, n);
    Vectors32(a, b, out, n, Difference32Of{});
}

VARNEL_AVX2_REGION_END

#else

void BlendBase(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
               float percent) {
    BlendTail(a, b, out, 0, n, percent);
}
void DifferenceBase(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                    std::int64_t n) {
    DifferenceTail(a, b, out, 0, n);
}

#endif

}  // namespace

void BlendRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
              float percent) {
#if VARNEL_X86_SIMD
    if (WideVectors()) return BlendAvx2(a, b, out, n, percent);
#endif
    BlendBase(a, b, out, n, percent);
}

void DifferenceRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out,
                   std::int64_t n) {
#if VARNEL_X86_SIMD
    if (WideVectors()) return DifferenceAvx2(a, b, out, n);
#endif
    DifferenceBase(a, b, out, n);
}
