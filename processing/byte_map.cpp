#include "processing/byte_map.h"

#include <cstring>

#include "processing/row_parallel.h"

namespace {

// Eight bytes per step through one 64-bit word: one load and one store for eight lookups.
void MapRun(unsigned char* p, std::int64_t n, const std::uint8_t* map) {
    std::int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        std::uint64_t out = 0;
        for (int k = 0; k < 8; ++k) out |= std::uint64_t{map[(w >> (8 * k)) & 0xFF]} << (8 * k);
        std::memcpy(p + i, &out, 8);
    }
    for (; i < n; ++i) p[i] = map[p[i]];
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
                MapRun(p, runBytes, map);
            } else {
                for (int k = 0; k < planes.count; ++k)
                    MapPlane(p + planes.offset[k], c.Width(), map);
            }
        }
    });
}
