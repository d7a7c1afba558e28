/*
 * Divides a row of 16-bit level sums by the level count d into bytes. Powers of two take a plain
 * shift, other d take MeanDivider's multiply-and-shift when it has a multiplier, and the rest fall
 * back to MeanOf. On x86 builds with vector support, a 16-byte or 32-byte loop handles the bulk
 * and reports through done how far it got. The scalar loop finishes the remainder.
 */
#include "processing/mean_divider.h"

#include "platform/simd_dispatch.h"
#include "processing/running_mean.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// The compilers widen a 16-bit high multiplication followed by a variable shift to 32-bit
// lanes, so the two loops are written out: mulhi (or nothing, for a power of two), a 16-bit
// shift, a pack to bytes.
#if VARNEL_X86_SIMD
template <bool kMultiply>
void DivideBase(const std::uint16_t* s, unsigned char* out, std::int64_t count, std::uint16_t mul,
                int shift, std::int64_t& done) {
    const __m128i m = _mm_set1_epi16(static_cast<short>(mul));
    const __m128i sh = _mm_cvtsi32_si128(shift);
    std::int64_t k = 0;
    // Each iteration takes 16 sums in two registers. The saturating pack loses nothing because
    // every quotient is at most 255 when s <= 255 d.
    for (; k + 16 <= count; k += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k + 8));
        if constexpr (kMultiply) a = _mm_mulhi_epu16(a, m), b = _mm_mulhi_epu16(b, m);
        a = _mm_srl_epi16(a, sh);
        b = _mm_srl_epi16(b, sh);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(a, b));
    }
    // done tells the caller where the scalar tail starts, e.g. count = 37 gives 32 here and leaves
    // five sums.
    done = k;
}

VARNEL_AVX2_REGION_BEGIN
template <bool kMultiply>
void DivideAvx2(const std::uint16_t* s, unsigned char* out, std::int64_t count, std::uint16_t mul,
                int shift, std::int64_t& done) {
    const __m256i m = _mm256_set1_epi16(static_cast<short>(mul));
    const __m128i sh = _mm_cvtsi32_si128(shift);
    std::int64_t k = 0;
    for (; k + 32 <= count; k += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k + 16));
        if constexpr (kMultiply) a = _mm256_mulhi_epu16(a, m), b = _mm256_mulhi_epu16(b, m);
        a = _mm256_srl_epi16(a, sh);
        b = _mm256_srl_epi16(b, sh);
        // The pack works within 128-bit halves; the permutation puts the bytes back in order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), packed);
    }
    done = k;
}
VARNEL_AVX2_REGION_END
#endif

VARNEL_VECTOR_INLINE void FloatMeans(const std::uint16_t* s, unsigned char* out, std::int64_t count,
                                     std::uint32_t d) {
    for (std::int64_t k = 0; k < count; ++k) out[k] = MeanOf(s[k], d);
}

}  // namespace

void DivideSums16(const std::uint16_t* s, unsigned char* out, std::int64_t count, std::uint32_t d) {
    MeanDivider div;
    const bool power = (d & (d - 1)) == 0;
    if (!power && !div.Set(d)) {
        VectorCall<FloatMeans>(s, out, count, d);
        return;
    }
    // For a power of two the shift is log2 d, e.g. d = 16 gives 4, and the vector code runs
    // without the multiplication.
    const int shift = power ? __builtin_ctz(d) : div.shift;
    std::int64_t k = 0;
#if VARNEL_X86_SIMD
    const bool wide = WideVectors();
    if (power)
        (wide ? DivideAvx2<false> : DivideBase<false>)(s, out, count, 0, shift, k);
    else
        (wide ? DivideAvx2<true> : DivideBase<true>)(s, out, count, div.mul, shift, k);
#endif
    // The lanes the vector loop left, or all of them without it, use the same shift or
    // MeanDivider, so every output follows one rule.
    for (; k < count; ++k) out[k] = static_cast<unsigned char>(power ? s[k] >> shift : div(s[k]));
}
