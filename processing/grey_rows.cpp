#include "processing/grey_rows.h"

#include "processing/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

#if VARNEL_X86_SIMD
// pshufb masks: lane i of part j picks byte k of pixel i from the j-th 16 bytes of 16 pixels
// (-128: a zero byte).
constexpr std::int8_t Z = -128;
alignas(16) constexpr std::int8_t kPick[3][3][16] = {
    {{0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 1, 4, 7, 10, 13}},
    {{1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 2, 5, 8, 11, 14}},
    {{2, 5, 8, 11, 14, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, 1, 4, 7, 10, 13, Z, Z, Z, Z, Z, Z},
     {Z, Z, Z, Z, Z, Z, Z, Z, Z, Z, 0, 3, 6, 9, 12, 15}},
};

// Byte k of 16 pixels from the 48 bytes that hold them.
VARNEL_AVX2 inline __m128i Plane16(const unsigned char* p, int k) {
    const auto mask = [k](int j) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[k][j]));
    };
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, mask(0)), _mm_shuffle_epi8(a1, mask(1))),
                        _mm_shuffle_epi8(a2, mask(2)));
}

VARNEL_AVX2 std::int32_t PixelByteRowAvx2(const unsigned char* src, unsigned char* dst,
                                          std::int32_t width, int k) {
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), Plane16(src + 3 * c, k));
    return c;
}

// Sixteen grey values at a time with GreyOfPixel's operations lane by lane: convert, the three
// products, red + green then + blue, min with 255, truncate.
VARNEL_AVX2 std::int32_t GreyRowAvx2(const unsigned char* src, unsigned char* dst,
                                     std::int32_t width) {
    const __m256 wBlue = _mm256_set1_ps(0.11f);
    const __m256 wGreen = _mm256_set1_ps(0.59f);
    const __m256 wRed = _mm256_set1_ps(0.3f);
    const __m256 top = _mm256_set1_ps(255.0f);
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16) {
        const unsigned char* p = src + 3 * c;
        const __m128i plane[3] = {Plane16(p, 0), Plane16(p, 1), Plane16(p, 2)};
        __m128i words[2];
        for (int half = 0; half < 2; ++half) {
            __m256 f[3];
            for (int k = 0; k < 3; ++k) {
                const __m128i bytes = half == 0 ? plane[k] : _mm_srli_si128(plane[k], 8);
                f[k] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
            }
            __m256 v = _mm256_add_ps(_mm256_mul_ps(wRed, f[2]), _mm256_mul_ps(wGreen, f[1]));
            v = _mm256_add_ps(v, _mm256_mul_ps(wBlue, f[0]));
            const __m256i n = _mm256_cvttps_epi32(_mm256_min_ps(v, top));
            words[half] =
                _mm_packs_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), _mm_packus_epi16(words[0], words[1]));
    }
    return c;
}
#endif

}  // namespace

void GreyRow(const unsigned char* bgr, unsigned char* out, std::int32_t width) {
    std::int32_t x = 0;
#if VARNEL_X86_SIMD
    if (WideVectors()) x = GreyRowAvx2(bgr, out, width);
#endif
    for (; x < width; ++x) out[x] = GreyOfPixel(bgr + 3 * x);
}

void PixelByteRow(const unsigned char* bgr, unsigned char* out, std::int32_t width, int offset) {
    std::int32_t x = 0;
#if VARNEL_X86_SIMD
    if (WideVectors()) x = PixelByteRowAvx2(bgr, out, width, offset);
#endif
    for (; x < width; ++x) out[x] = bgr[3 * x + offset];
}
