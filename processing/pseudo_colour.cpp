#include "processing/pseudo_colour.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "processing/palette_band.h"
#include "processing/pixel_block.h"
#include "processing/row_parallel.h"

namespace {

// A table entry is the pixel's bytes blue | green << 8 | red << 16, or kNoBand for a level that
// lies in no interval.
constexpr std::uint32_t kNoBand = 0x80000000u;

struct LevelColours {
    std::uint32_t entry[256];
    bool gaps = false;  // some level lies in no interval
};

// The interval of each level's unit is looked up once per call: the result is the same for
// every pixel of that level.
LevelColours BuildLevelColours(const ScaleState& g) {
    LevelColours t;
    for (std::int32_t v = 0; v < 256; ++v) {
        std::int32_t band = 0;
        if (!FindPaletteBand(g, 2 * v, band)) {
            t.entry[v] = kNoBand;
            t.gaps = true;
            continue;
        }
        const platform::ColorRef c = g.pseudoPalette.clrInterval[band];
        t.entry[v] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
    }
    return t;
}

inline void StorePixel(unsigned char* out, std::uint32_t e) {
    out[0] = static_cast<unsigned char>(e);
    out[1] = static_cast<unsigned char>(e >> 8);
    out[2] = static_cast<unsigned char>(e >> 16);
}

// One pixel; `carry` is the colour of the pixel coloured before it and becomes this one's.
inline void ColourPixel(unsigned char v, unsigned char* out, const std::uint32_t* t,
                        std::uint32_t& carry) {
    const std::uint32_t e = t[v];
    if (!(e & kNoBand)) carry = e;
    StorePixel(out, carry);
}

// n pixels of a row. Eight pixels at a time become three 64-bit stores when all eight lie in
// intervals; a group with a gap goes pixel by pixel.
void ColourRun(const unsigned char* in, unsigned char* out, std::int32_t n, const std::uint32_t* t,
               std::uint32_t& carry) {
    std::int32_t x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= n; x += 8) {
            std::uint64_t e[8];
            std::uint64_t flags = 0;
            for (int k = 0; k < 8; ++k) {
                e[k] = t[in[x + k]];
                flags |= e[k];
            }
            unsigned char* o = out + std::int64_t{3} * x;
            if (flags & kNoBand) {
                for (int k = 0; k < 8; ++k) ColourPixel(in[x + k], o + 3 * k, t, carry);
                continue;
            }
            const std::uint64_t q0 = e[0] | e[1] << 24 | e[2] << 48;
            const std::uint64_t q1 = e[2] >> 16 | e[3] << 8 | e[4] << 32 | e[5] << 56;
            const std::uint64_t q2 = e[5] >> 8 | e[6] << 16 | e[7] << 40;
            std::memcpy(o, &q0, 8);
            std::memcpy(o + 8, &q1, 8);
            std::memcpy(o + 16, &q2, 8);
            carry = static_cast<std::uint32_t>(e[7]);
        }
    }
    for (; x < n; ++x) ColourPixel(in[x], out + std::int64_t{3} * x, t, carry);
}

// The colour of the last pixel of rows [first, last) that lies in an interval, or kNoBand.
std::uint32_t LastColour(const PixelBlock& src, const PixelRect& r, std::int32_t first,
                         std::int32_t last, const std::uint32_t* t) {
    for (std::int32_t y = last - 1; y >= first; --y) {
        const unsigned char* in = src.Row(y);
        for (std::int32_t x = r.x2 - 1; x >= r.x1; --x)
            if (!(t[in[x]] & kNoBand)) return t[in[x]];
    }
    return kNoBand;
}

}  // namespace

void ApplyPseudoColour(const ScaleState& g, const CPicture0& source, CPicture0& destination) {
    if (source.nBpp != 8 || destination.nBpp != 24 || source.nWidth != destination.nWidth ||
        source.nHeight != destination.nHeight || !PaletteCountUsable(g.pseudoPalette))
        return;
    // The source is only read.
    const PixelBlock src = BlockOver(const_cast<unsigned char*>(source.pBits.data()),
                                     source.pBits.size(), 8, source.nWidth, source.nHeight);
    const PixelBlock dst = PicturePixels(destination);
    if (!src || !dst) return;
    const PixelRect r = WorkRect(source, src, true);
    if (r.Empty()) return;

    const LevelColours t = BuildLevelColours(g);
    const RowBands bands = SplitRows(r.Height(), std::int64_t{3} * r.Width());
    // A band starts with the colour the pixels before it leave behind; only gaps make it matter.
    std::vector<std::uint32_t> carryIn(static_cast<std::size_t>(bands.count), 0);
    if (t.gaps) {
        std::vector<std::uint32_t> last(carryIn.size(), kNoBand);
        RunBands(bands, [&](std::int32_t b, std::int32_t first, std::int32_t end) {
            last[b] = LastColour(src, r, r.y1 + first, r.y1 + end, t.entry);
        });
        std::uint32_t carry = 0;  // black before any pixel found an interval
        for (std::size_t b = 0; b < carryIn.size(); ++b) {
            carryIn[b] = carry;
            if (last[b] != kNoBand) carry = last[b];
        }
    }
    RunBands(bands, [&](std::int32_t b, std::int32_t first, std::int32_t end) {
        std::uint32_t carry = carryIn[b];
        for (std::int32_t y = r.y1 + first; y < r.y1 + end; ++y)
            ColourRun(src.Row(y) + r.x1, dst.Row(y) + std::int64_t{3} * r.x1, r.Width(), t.entry,
                      carry);
    });
}
