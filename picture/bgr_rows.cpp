#include "picture/bgr_rows.h"

#include "platform/simd_dispatch.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARNEL_BGR_ROWS_SIMD 1
#endif

#ifdef VARNEL_BGR_ROWS_SIMD

namespace {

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
__attribute__((target("ssse3"))) inline __m128i Plane16(const std::uint8_t* p, int k) {
    const auto mask = [k](int j) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[k][j]));
    };
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, mask(0)), _mm_shuffle_epi8(a1, mask(1))),
                        _mm_shuffle_epi8(a2, mask(2)));
}

template <GreyOrder order>
__attribute__((target("avx2"))) std::int32_t GreyRowAvx2(const std::uint8_t* src, std::uint8_t* dst,
                                                         std::int32_t width) {
    const __m256 wBlue = _mm256_set1_ps(0.11f);
    const __m256 wGreen = _mm256_set1_ps(0.59f);
    const __m256 wRed = _mm256_set1_ps(0.3f);
    const __m256 top = _mm256_set1_ps(255.0f);
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16) {
        const std::uint8_t* p = src + 3 * c;
        const __m128i plane[3] = {Plane16(p, 0), Plane16(p, 1), Plane16(p, 2)};
        __m128i words[2];
        for (int half = 0; half < 2; ++half) {
            __m256 f[3];
            for (int k = 0; k < 3; ++k) {
                const __m128i bytes = half == 0 ? plane[k] : _mm_srli_si128(plane[k], 8);
                f[k] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
            }
            __m256 v;
            if constexpr (order == GreyOrder::kBlueFirst) {
                v = _mm256_add_ps(_mm256_mul_ps(wBlue, f[0]), _mm256_mul_ps(wGreen, f[1]));
                v = _mm256_add_ps(v, _mm256_mul_ps(wRed, f[2]));
            } else {
                v = _mm256_add_ps(_mm256_mul_ps(wRed, f[2]), _mm256_mul_ps(wGreen, f[1]));
                v = _mm256_add_ps(v, _mm256_mul_ps(wBlue, f[0]));
            }
            const __m256i n = _mm256_cvttps_epi32(_mm256_min_ps(v, top));
            words[half] =
                _mm_packs_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + c), _mm_packus_epi16(words[0], words[1]));
    }
    return c;
}

// AVX2 implies SSSE3, so the one switch covers both kernels.
__attribute__((target("ssse3"))) std::int32_t PlaneRowSsse3(const std::uint8_t* bgr,
                                                            std::uint8_t* out, std::int32_t width,
                                                            int k) {
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), Plane16(bgr + 3 * c, k));
    return c;
}

}  // namespace

std::int32_t PlaneRowWide(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width, int k) {
    return WideVectors() ? PlaneRowSsse3(bgr, out, width, k) : 0;
}

std::int32_t GreyRowWide(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width,
                         GreyOrder order) {
    if (!WideVectors()) return 0;
    return order == GreyOrder::kBlueFirst ? GreyRowAvx2<GreyOrder::kBlueFirst>(bgr, out, width)
                                          : GreyRowAvx2<GreyOrder::kRedFirst>(bgr, out, width);
}

#else

std::int32_t PlaneRowWide(const std::uint8_t*, std::uint8_t*, std::int32_t, int) {
    return 0;
}
std::int32_t GreyRowWide(const std::uint8_t*, std::uint8_t*, std::int32_t, GreyOrder) {
    return 0;
}

#endif
