#pragma once
// Builds BMP files byte by byte for the reader tests, with a known pattern, and the rows the
// reader must deliver for them.

#include <cstdint>
#include <vector>

#include "platform/binio.h"
#include "platform/dib.h"

namespace testing_support {

struct BmpSpec {
    std::int32_t width = 1;
    std::int32_t height = 1;  // negative: rows stored top-down
    int bits = 24;            // 1, 4, 8, 24 or 32 (any value for hostile files)
    int paletteEntries = -1;  // -1: 2^bits for indexed files, none otherwise
    std::uint32_t clrUsed = 0;
    std::uint32_t compression = 0;
    std::uint32_t infoSize = 40;
    bool masks = false;  // write the three colour masks after a 40-byte header
    std::int64_t offBitsAdjust = 0;
    std::uint32_t bfSize = 0;   // 0: the true size
    std::int64_t maxRows = -1;  // rows written at most (-1: all): hostile sizes stay small
};

// Colour table entry i of the fixtures.
inline platform::RgbQuad FixturePaletteEntry(int i) {
    return platform::RgbQuad{static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i),
                             static_cast<std::uint8_t>((i * 5) & 0xFF), 0};
}

// The value at (x, y) counted from the bottom row: an index below 2^bits, or byte k of a pixel.
inline std::uint8_t FixtureIndex(int x, int y, int bits) {
    return static_cast<std::uint8_t>((x * 7 + y * 3 + 1) % (1 << (bits < 8 ? bits : 8)));
}
inline std::uint8_t FixtureByte(int x, int y, int k) {
    return static_cast<std::uint8_t>(x * 10 + y * 20 + k * 70 + 3);
}

inline int FixtureEntries(const BmpSpec& s) {
    if (s.paletteEntries >= 0) return s.paletteEntries;
    return s.bits <= 8 && s.bits > 0 ? (1 << s.bits) : 0;
}

// The stored rows of the fixture pattern in file order, padded with 0xEE so a reader that copies
// padding is caught.
inline std::vector<std::uint8_t> FixtureFileRows(const BmpSpec& s) {
    std::int64_t h = s.height < 0 ? -std::int64_t{s.height} : s.height;
    if (s.maxRows >= 0 && h > s.maxRows) h = s.maxRows;
    const std::int64_t stride = platform::DibStride(s.bits, s.width);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(stride * h));
    for (std::int64_t i = 0; i < h; ++i) {
        const int y = static_cast<int>(s.height < 0 ? h - 1 - i : i);  // picture row of file row i
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0xEE);
        const int used = static_cast<int>((static_cast<std::int64_t>(s.width) * s.bits + 7) / 8);
        for (int b = 0; b < used && s.bits < 8; ++b) row[b] = 0;
        for (int x = 0; x < s.width; ++x) {
            if (s.bits == 1) {
                row[x / 8] |= static_cast<std::uint8_t>(FixtureIndex(x, y, 1) << (7 - x % 8));
            } else if (s.bits == 4) {
                row[x / 2] |= static_cast<std::uint8_t>(FixtureIndex(x, y, 4) << (x % 2 ? 0 : 4));
            } else if (s.bits == 8) {
                row[x] = FixtureIndex(x, y, 8);
            } else if (s.bits == 24 || s.bits == 32) {
                const int n = s.bits / 8;
                for (int k = 0; k < 3; ++k) row[n * x + k] = FixtureByte(x, y, k);
                if (n == 4) row[4 * x + 3] = 0x7F;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The file of `s` around the given stored rows (file order, each padded to the stride).
inline std::vector<std::uint8_t> BmpWithRows(const BmpSpec& s,
                                             const std::vector<std::uint8_t>& rows) {
    const int entries = FixtureEntries(s);
    const std::uint32_t offBits = static_cast<std::uint32_t>(14 + s.infoSize + (s.masks ? 12 : 0) +
                                                             4 * entries + s.offBitsAdjust);
    platform::ByteWriter w;
    w.U8('B');
    w.U8('M');
    w.U32(s.bfSize ? s.bfSize : static_cast<std::uint32_t>(offBits + rows.size()));
    w.U32(0);
    w.U32(offBits);
    w.U32(s.infoSize);
    w.I32(s.width);
    w.I32(s.height);
    w.U16(1);
    w.U16(static_cast<std::uint16_t>(s.bits));
    w.U32(s.compression);
    w.U32(0);
    w.I32(2835);
    w.I32(2835);
    w.U32(s.clrUsed);
    w.U32(0);
    if (s.infoSize >= 52) {
        // Longer headers start with the masks.
        w.U32(0x00FF0000);
        w.U32(0x0000FF00);
        w.U32(0x000000FF);
        w.Zeros(s.infoSize - 52);
    } else if (s.infoSize > 40) {
        w.Zeros(s.infoSize - 40);
    }
    if (s.masks) {
        w.U32(0x00FF0000);
        w.U32(0x0000FF00);
        w.U32(0x000000FF);
    }
    for (int i = 0; i < entries; ++i) {
        const platform::RgbQuad q = FixturePaletteEntry(i);
        w.U8(q.rgbBlue);
        w.U8(q.rgbGreen);
        w.U8(q.rgbRed);
        w.U8(q.rgbReserved);
    }
    while (static_cast<std::int64_t>(w.Size()) < offBits) w.U8(0);
    w.Bytes(rows.data(), rows.size());
    return w.Take();
}

// The file of the fixture pattern.
inline std::vector<std::uint8_t> BuildBmp(const BmpSpec& s) {
    return BmpWithRows(s, FixtureFileRows(s));
}

// The rows the reader must deliver: 8 bits for indexed files, 24 otherwise; padding zero.
inline std::vector<std::uint8_t> ExpectedBmpRows(const BmpSpec& s) {
    const std::int32_t h = s.height < 0 ? -s.height : s.height;
    const int bits = s.bits <= 8 ? 8 : 24;
    const std::int64_t stride = platform::DibStride(bits, s.width);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < s.width; ++x) {
            if (bits == 8) {
                out[y * stride + x] = FixtureIndex(x, y, s.bits);
            } else {
                for (int k = 0; k < 3; ++k) out[y * stride + 3 * x + k] = FixtureByte(x, y, k);
            }
        }
    return out;
}

}  // namespace testing_support
