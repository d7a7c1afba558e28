#include "processing/byte_map.h"

#include <cstring>

#include "platform/simd_dispatch.h"
#include "processing/row_parallel.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace {

// Eight bytes per step through one 64-bit word: one load and one store for eight lookups.
// `in` may be `out`: each word is read before it is written.
void MapRun(const unsigned char* in, unsigned char* out, std::int64_t n, const std::uint8_t* map) {
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, in + i, 8);
        std::uint64_t mapped = 0;
        for (int k = 0; k < 8; ++k) mapped |= std::uint64_t{map[(w >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(out + i, &mapped, 8);
    }
    for (; i < n; ++i) out[i] = map[in[i]];
}

#if VARNEL_X86_SIMD
VARNEL_AVX2_REGION_BEGIN
// 32 lookups at a time through the byte shuffle, one 16-entry part of the map per high nibble k:
// v ^ 16k has a zero high nibble only where v's is k, and adding 0x70 with saturation keeps the
// low nibble there (below 0x80) and reaches 0x80 or more everywhere else, where the shuffle gives
// zero. The 16 parts or-ed together hold map[v] in every byte. Returns the bytes done.
std::int64_t MapRunAvx2(const unsigned char* in, unsigned char* out, std::int64_t n,
                        const std::uint8_t* map) {
    __m256i part[16];
    for (int k = 0; k < 16; ++k)
        part[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + 16 * k)));
    const __m256i bias = _mm256_set1_epi8(0x70);
    std::int64_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        __m256i r = _mm256_setzero_si256();
        for (int k = 0; k < 16; ++k) {
            const __m256i idx = _mm256_adds_epu8(
                _mm256_xor_si256(v, _mm256_set1_epi8(static_cast<char>(k << 4))), bias);
            r = _mm256_or_si256(r, _mm256_shuffle_epi8(part[k], idx));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), r);
    }
    return i;
}
VARNEL_AVX2_REGION_END
#endif

// MapRun on the wider vector unit where it is allowed.
void MapRunFast(const unsigned char* in, unsigned char* out, std::int64_t n,
                const std::uint8_t* map) {
    std::int64_t done = 0;
#if VARNEL_X86_SIMD
    if (WideVectors()) done = MapRunAvx2(in, out, n, map);
#endif
    MapRun(in + done, out + done, n - done, map);
}

// One byte of every 24-bit pixel.
void MapPlane(unsigned char* p, std::int32_t pixels, const std::uint8_t* map) {
    for (std::int32_t x = 0; x < pixels; ++x) p[3 * x] = map[p[3 * x]];
}

}  // namespace

void ApplyByteMap(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes,
                  const std::uint8_t (&map)[256]) {
    const PixelRect c = ClipRect(r, px);
    if (!px || c.Empty() || planes.count == 0) return;
    const std::int32_t bpp = px.bytesPerPixel;
    const std::int64_t runBytes = static_cast<std::int64_t>(c.Width()) * bpp;
    const bool all = planes.All(px);
    ParallelRows(c.Height(), runBytes, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = c.y1 + first; y < c.y1 + last; ++y) {
            unsigned char* p = px.Row(y) + static_cast<std::int64_t>(c.x1) * bpp;
            if (all) {
                MapRunFast(p, p, runBytes, map);
            } else {
                for (int k = 0; k < planes.count; ++k)
                    MapPlane(p + planes.offset[k], c.Width(), map);
            }
        }
    });
}

void CopyWithByteMap(const PixelBlock& src, const PixelBlock& dst, const PixelRect& r,
                     const BytePlanes& planes, const std::uint8_t (&map)[256]) {
    if (!src || !dst || src.stride != dst.stride || src.height != dst.height ||
        src.bytesPerPixel != dst.bytesPerPixel)
        return;
    const PixelRect c = planes.count == 0 ? PixelRect{} : ClipRect(r, src);
    const std::int32_t bpp = src.bytesPerPixel;
    const std::int64_t left = std::int64_t{c.x1} * bpp, right = std::int64_t{c.x2} * bpp;
    const bool all = planes.All(src);
    ParallelRows(src.height, src.stride, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
            const unsigned char* in = src.Row(y);
            unsigned char* out = dst.Row(y);
            if (c.Empty() || y < c.y1 || y >= c.y2 || !all) {
                std::memcpy(out, in, static_cast<std::size_t>(src.stride));
                if (c.Empty() || y < c.y1 || y >= c.y2) continue;
                for (int k = 0; k < planes.count; ++k)
                    MapPlane(out + left + planes.offset[k], c.Width(), map);
                continue;
            }
            std::memcpy(out, in, static_cast<std::size_t>(left));
            MapRunFast(in + left, out + left, right - left, map);
            std::memcpy(out + right, in + right, static_cast<std::size_t>(src.stride - right));
        }
    });
}
