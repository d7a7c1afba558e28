#include "processing/mirror.h"

#include <algorithm>
#include <cstring>

#include "platform/simd_dispatch.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// Exchanges the n pixels from `left` with the n pixels that end at `right` (exclusive), in
// opposite order. Both sides are read before either is written.
template <int bpp>
VARNEL_VECTOR_INLINE void SwapReversedImpl(unsigned char* left, unsigned char* right,
                                           std::int64_t n) {
    constexpr std::int64_t kChunk = 256;
    unsigned char a[kChunk * bpp], b[kChunk * bpp];
    for (std::int64_t i0 = 0; i0 < n; i0 += kChunk) {
        const std::int64_t m = std::min(kChunk, n - i0);
        unsigned char* l = left + i0 * bpp;
        unsigned char* r = right - (i0 + m) * bpp;  // the mirror image of l's m pixels
        for (std::int64_t i = 0; i < m; ++i)
            for (int c = 0; c < bpp; ++c) {
                a[i * bpp + c] = r[(m - 1 - i) * bpp + c];
                b[i * bpp + c] = l[(m - 1 - i) * bpp + c];
            }
        std::memcpy(l, a, static_cast<std::size_t>(m * bpp));
        std::memcpy(r, b, static_cast<std::size_t>(m * bpp));
    }
}

#if VARNEL_X86_SIMD
// pshufb masks that reverse the order of 16 three-byte pixels held in three 16-byte parts:
// byte j of output part o takes byte 3 (15 - p) + c of the input, p = (16 o + j) / 3 and
// c = (16 o + j) % 3, found in input part s at the mask's index (-128: from another part).
struct Reverse24Masks {
    alignas(16) std::int8_t m[3][3][16];
    constexpr Reverse24Masks() : m{} {
        for (int o = 0; o < 3; ++o)
            for (int j = 0; j < 16; ++j) {
                const int at = 16 * o + j, from = 3 * (15 - at / 3) + at % 3;
                for (int s = 0; s < 3; ++s)
                    m[o][s][j] = static_cast<std::int8_t>(from / 16 == s ? from % 16 : -128);
            }
    }
};
constexpr Reverse24Masks kReverse24;

VARNEL_AVX2_REGION_BEGIN
// The 16 pixels at p, in reverse order, into the three parts.
inline void Reverse16Pixels(const unsigned char* p, __m128i out[3]) {
    const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)),
                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32))};
    for (int o = 0; o < 3; ++o) {
        __m128i v = _mm_setzero_si128();
        for (int s = 0; s < 3; ++s) {
            const auto* mask = reinterpret_cast<const __m128i*>(kReverse24.m[o][s]);
            v = _mm_or_si128(v, _mm_shuffle_epi8(in[s], _mm_load_si128(mask)));
        }
        out[o] = v;
    }
}

// Sixteen pixels from each side at a time, both read before either is written; returns the
// pixels done.
std::int64_t SwapReversed24Wide(unsigned char* left, unsigned char* right, std::int64_t n) {
    std::int64_t i0 = 0;
    for (; i0 + 16 <= n; i0 += 16) {
        unsigned char* l = left + i0 * 3;
        unsigned char* r = right - (i0 + 16) * 3;
        __m128i a[3], b[3];
        Reverse16Pixels(r, a);
        Reverse16Pixels(l, b);
        for (int o = 0; o < 3; ++o) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(l + 16 * o), a[o]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(r + 16 * o), b[o]);
        }
    }
    return i0;
}
VARNEL_AVX2_REGION_END
#endif

void SwapReversed24(unsigned char* left, unsigned char* right, std::int64_t n) {
    std::int64_t done = 0;
#if VARNEL_X86_SIMD
    if (WideVectors()) done = SwapReversed24Wide(left, right, n);
#endif
    SwapReversedImpl<3>(left + done * 3, right - done * 3, n - done);
}

void MirrorColumns(const PixelBlock& px, const PixelRect& r) {
    if (r.Empty()) return;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t half = r.Width() / 2;
    auto* swap = bpp == 1 ? VectorCopy<SwapReversedImpl<1>>() : SwapReversed24;
    ParallelRows(r.Height(), static_cast<std::int64_t>(r.Width()) * bpp,
                 [&](std::int32_t first, std::int32_t last) {
                     for (std::int32_t y = r.y1 + first; y < r.y1 + last; ++y) {
                         unsigned char* row = px.Row(y);
                         swap(row + static_cast<std::int64_t>(r.x1) * bpp,
                              row + static_cast<std::int64_t>(r.x2) * bpp, half);
                     }
                 });
}

void MirrorRows(const PixelBlock& px, const PixelRect& r) {
    if (r.Empty()) return;
    const std::int64_t offset = static_cast<std::int64_t>(r.x1) * px.bytesPerPixel;
    const std::int64_t bytes = static_cast<std::int64_t>(r.Width()) * px.bytesPerPixel;
    ParallelRows(r.Height() / 2, 2 * bytes, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t k = first; k < last; ++k)
            std::swap_ranges(px.Row(r.y1 + k) + offset, px.Row(r.y1 + k) + offset + bytes,
                             px.Row(r.y2 - 1 - k) + offset);
    });
}

void Mirror(CPicture0& pic, std::int32_t bits, bool columns, bool useRect) {
    const PixelBlock px = PicturePixels(pic);
    if (!px || (bits != 0 && px.bytesPerPixel * 8 != bits)) return;
    const PixelRect r = WorkRect(pic, px, useRect);
    if (columns)
        MirrorColumns(px, r);
    else
        MirrorRows(px, r);
}

}  // namespace

void MirrorY8(CPicture0& pic) {
    Mirror(pic, 8, true, true);
}
void MirrorY24(CPicture0& pic) {
    Mirror(pic, 24, true, true);
}
void MirrorX8(CPicture0& pic) {
    Mirror(pic, 8, false, true);
}
void MirrorX24(CPicture0& pic) {
    Mirror(pic, 24, false, true);
}
void MirrorRectY(CPicture0& pic) {
    Mirror(pic, 0, true, true);
}
void MirrorPictureY(CPicture0& pic) {
    Mirror(pic, 0, true, false);
}
void MirrorPictureX(CPicture0& pic) {
    Mirror(pic, 0, false, false);
}
