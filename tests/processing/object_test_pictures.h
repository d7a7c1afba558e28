/*
 * Builds small 8-bit and 24-bit CPicture0 pictures from rows of text and reads a picture's object
 * list back as comparable records. SetUp sizes the picture and its pixel buffer. The builders then
 * write each text row, the top one first, into the bottom-up rows of that buffer. Rec, with its
 * equality and printing, lets gtest compare and show whole object lists.
 */
#pragma once
// Small synthetic pictures for the object tests, drawn as text: the first string is the top row.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "picture/picture0.h"
#include "platform/dib.h"

namespace object_tests {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

inline void SetUp(CPicture0& pic, int bits, int width, int height) {
    pic.nBpp = bits;
    pic.nBitCount = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    // One padded row per picture row; the processing rectangle then spans the whole picture.
    pic.pBits.Allocate(static_cast<std::size_t>(platform::DibStride(bits, width) * height));
    pic.nRoiX1 = 0;
    pic.nRoiY1 = 0;
    pic.nRoiX2 = width;
    pic.nRoiY2 = height;
}

// 8-bit picture: '.' level `dark`, '#' level `bright`, a digit d level 25 x d.
inline CPicture0 Picture8(const std::vector<std::string>& rows, std::uint8_t dark = 10,
                          std::uint8_t bright = 200) {
    CPicture0 pic;
    const int h = static_cast<int>(rows.size());
    // The width comes from the first row; every row must be at least that long.
    const int w = static_cast<int>(rows[0].size());
    SetUp(pic, 8, w, h);
    const std::int64_t stride = platform::DibStride(8, w);
    for (int i = 0; i < h; ++i) {
        for (int x = 0; x < w; ++x) {
            const char c = rows[i][x];
            // A digit d gives 25 × d, e.g. '4' gives 100.
            const std::uint8_t v = c == '#' ? bright : c == '.' ? dark : 25 * (c - '0');
            // Stored rows run bottom-up, so text row i goes to stored row h - 1 - i.
            pic.pBits[(h - 1 - i) * stride + x] = v;
        }
    }
    return pic;
}

inline CPicture0 Picture24(const std::vector<std::string>& rows,
                           const std::map<char, Bgr>& colours) {
    CPicture0 pic;
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    SetUp(pic, 24, w, h);
    const std::int64_t stride = platform::DibStride(24, w);
    for (int i = 0; i < h; ++i) {
        for (int x = 0; x < w; ++x) {
            // at throws for a character missing from the map.
            const Bgr c = colours.at(rows[i][x]);
            std::uint8_t* px = &pic.pBits[(h - 1 - i) * stride + 3 * x];
            // Each pixel's bytes are blue, green, red.
            px[0] = c.b;
            px[1] = c.g;
            px[2] = c.r;
        }
    }
    return pic;
}

// The fields a test compares: box, areas, mark, count, threshold.
struct Rec {
    int x1, x2, y1, y2, S1, S2, q, Lim;
    bool operator==(const Rec&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rec& r) {
    return os << "{" << r.x1 << "," << r.x2 << "," << r.y1 << "," << r.y2 << " S1=" << r.S1
              << " S2=" << r.S2 << " q=" << r.q << " Lim=" << r.Lim << "}";
}

inline std::vector<Rec> Records(const CPicture0& pic) {
    std::vector<Rec> out;
    for (int i = 0; i < pic.nObjects; ++i) {
        const CObjRect& r = pic.pObjects[i];
        out.push_back({r.x1, r.x2, r.y1, r.y2, r.S1, r.S2, r.q, r.Lim});
    }
    return out;
}

}  // namespace object_tests
