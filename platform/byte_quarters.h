#pragma once
// Sixteen pairs of bytes worked on in 32-bit lanes: quarter(x, y) gets four bytes of each
// operand widened to 32-bit integers and returns four 32-bit results, and the sixteen results
// are packed back into bytes in their order (limited to 0..255).

#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>

namespace platform {

template <typename Quarter>
inline __m128i ByQuarters(__m128i a, __m128i b, Quarter quarter) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a0 = _mm_unpacklo_epi8(a, zero), a1 = _mm_unpackhi_epi8(a, zero);
    const __m128i b0 = _mm_unpacklo_epi8(b, zero), b1 = _mm_unpackhi_epi8(b, zero);
    const __m128i q0 = quarter(_mm_unpacklo_epi16(a0, zero), _mm_unpacklo_epi16(b0, zero));
    const __m128i q1 = quarter(_mm_unpackhi_epi16(a0, zero), _mm_unpackhi_epi16(b0, zero));
    const __m128i q2 = quarter(_mm_unpacklo_epi16(a1, zero), _mm_unpacklo_epi16(b1, zero));
    const __m128i q3 = quarter(_mm_unpackhi_epi16(a1, zero), _mm_unpackhi_epi16(b1, zero));
    return _mm_packus_epi16(_mm_packs_epi32(q0, q1), _mm_packs_epi32(q2, q3));
}

}  // namespace platform

#endif
