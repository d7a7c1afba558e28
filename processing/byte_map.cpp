#include "processing/byte_map.h"

#include <cstring>

#include "processing/row_parallel.h"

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
                MapRun(p, p, runBytes, map);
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
            MapRun(in + left, out + left, right - left, map);
            std::memcpy(out + right, in + right, static_cast<std::size_t>(src.stride - right));
        }
    });
}
