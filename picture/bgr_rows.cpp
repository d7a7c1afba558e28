#include "picture/bgr_rows.h"

#include <cstring>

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

VARNEL_AVX2_REGION_BEGIN
// Byte k of 16 pixels from the 48 bytes that hold them.
inline __m128i Plane16(const std::uint8_t* p, int k) {
    const auto mask = [k](int j) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kPick[k][j]));
    };
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, mask(0)), _mm_shuffle_epi8(a1, mask(1))),
                        _mm_shuffle_epi8(a2, mask(2)));
}

// pshufb masks for 4 pixels in each 128-bit lane, each byte k moved into the low byte of a
// 32-bit lane: kSpread[0][k] for lanes loaded at the pixels' first byte, kSpread[1][k] for lanes
// loaded 4 bytes earlier (so the last load of a group ends on the group's last byte).
constexpr std::int8_t kSpreadBytes(int shift, int k, int i) {
    return i % 4 == 0 ? static_cast<std::int8_t>(shift + 3 * (i % 16 / 4) + k) : Z;
}
struct SpreadMasks {
    alignas(32) std::int8_t m[2][3][32];
};
constexpr SpreadMasks MakeSpread() {
    SpreadMasks s{};
    for (int a = 0; a < 2; ++a)
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 32; ++i) s.m[a][k][i] = kSpreadBytes(4 * a, k, i);
    return s;
}
constexpr SpreadMasks kSpread = MakeSpread();

// The largest sum is that of white (a float product with a positive weight and a float sum
// never fall when an operand grows), and it stays below 256: the truncated value of every sum is
// 0..255 without GreyOf's limit to 255, and the saturating packs below keep it unchanged.
static_assert(0.3f * 255.0f + 0.59f * 255.0f + 0.11f * 255.0f < 256.0f);
static_assert(0.11f * 255.0f + 0.59f * 255.0f + 0.3f * 255.0f < 256.0f);

// Byte k of the 8 pixels in px as floats.
template <int a, int k>
inline __m256 Channel8(__m256i px) {
    const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread.m[a][k]));
    return _mm256_cvtepi32_ps(_mm256_shuffle_epi8(px, mask));
}

// The grey values of 8 pixels as 32-bit lanes: pixels 0..3 of the lane-0 load `lo` and of the
// lane-1 load `hi`, each load at the pixels' first byte (a == 0) or 4 bytes before it (a == 1).
template <GreyOrder order, int a>
inline __m256i Grey8(const std::uint8_t* lo, const std::uint8_t* hi) {
    const __m256i px = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
    const __m256 b = _mm256_mul_ps(_mm256_set1_ps(0.11f), Channel8<a, 0>(px));
    const __m256 g = _mm256_mul_ps(_mm256_set1_ps(0.59f), Channel8<a, 1>(px));
    const __m256 r = _mm256_mul_ps(_mm256_set1_ps(0.3f), Channel8<a, 2>(px));
    const __m256 v = order == GreyOrder::kBlueFirst ? _mm256_add_ps(_mm256_add_ps(b, g), r)
                                                    : _mm256_add_ps(_mm256_add_ps(r, g), b);
    return _mm256_cvttps_epi32(v);
}

// 32 pixels (96 bytes) per step: lane 0 of group j takes pixels 4j..4j+3, lane 1 pixels
// 16+4j..16+4j+3, so that the two packs leave pixels 0..15 in lane 0 and 16..31 in lane 1, in
// order. The last group loads 4 bytes early and reads nothing past the 96 bytes.
template <GreyOrder order>
std::int32_t GreyRowAvx2(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width) {
    std::int32_t c = 0;
    for (; c + 32 <= width; c += 32) {
        const std::uint8_t* p = src + 3 * static_cast<std::int64_t>(c);
        const __m256i g0 = Grey8<order, 0>(p, p + 48);
        const __m256i g1 = Grey8<order, 0>(p + 12, p + 60);
        const __m256i g2 = Grey8<order, 0>(p + 24, p + 72);
        const __m256i g3 = Grey8<order, 1>(p + 32, p + 80);
        const __m256i bytes =
            _mm256_packus_epi16(_mm256_packs_epi32(g0, g1), _mm256_packs_epi32(g2, g3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + c), bytes);
    }
    return c;
}

// SSSE3 code, compiled for AVX2 (which implies SSSE3), so the one switch covers both.
std::int32_t PlaneRowSsse3(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width, int k) {
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), Plane16(bgr + 3 * c, k));
    return c;
}

// 16 pixels a step: each 16-byte load's four pixels shuffled into its low 12 bytes, and the four
// 12-byte pieces joined into three 16-byte stores.
std::int32_t BgrFromBgrxSsse3(const std::uint8_t* src, std::uint8_t* dst, std::int32_t width) {
    const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, Z, Z, Z, Z);
    std::int32_t c = 0;
    for (; c + 16 <= width; c += 16, src += 64, dst += 48) {
        const auto* in = reinterpret_cast<const __m128i*>(src);
        const __m128i p0 = _mm_shuffle_epi8(_mm_loadu_si128(in), pick);
        const __m128i p1 = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), pick);
        const __m128i p2 = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), pick);
        const __m128i p3 = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), pick);
        auto* out = reinterpret_cast<__m128i*>(dst);
        _mm_storeu_si128(out, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
        _mm_storeu_si128(out + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
        _mm_storeu_si128(out + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
    }
    return c;
}

VARNEL_AVX2_REGION_END

std::int32_t BgrFromBgrxWide(const std::uint8_t* bgrx, std::uint8_t* bgr, std::int32_t width) {
    return WideVectors() ? BgrFromBgrxSsse3(bgrx, bgr, width) : 0;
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

namespace {
std::int32_t BgrFromBgrxWide(const std::uint8_t*, std::uint8_t*, std::int32_t) {
    return 0;
}
}  // namespace

#endif

void BgrFromBgrxRow(const std::uint8_t* bgrx, std::uint8_t* bgr, std::int32_t width) {
    std::int32_t c = BgrFromBgrxWide(bgrx, bgr, width);
    // Four bytes a pixel while the next pixel's place takes the fourth; the last one takes three.
    for (; c + 1 < width; ++c) std::memcpy(bgr + 3 * c, bgrx + 4 * c, 4);
    if (c < width) std::memcpy(bgr + 3 * c, bgrx + 4 * c, 3);
}
