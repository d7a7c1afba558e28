#pragma once
// Object records and the small pictures objects are found in, for the object finder, list,
// statistics, drawing and panel tests. Pictures are drawn as text: the first string is the top row.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "picture/obj_rect.h"
#include "picture/picture0.h"
#include "platform/dib.h"
#include "support/picture_maker.h"

namespace testing_support {

// The fields of an object record besides its box: areas, count and mark.
struct ObjectFields {
    std::int32_t s1 = 0, s2 = 0, q = 0, marked = 0;
};

// An object whose box runs from (x1, y1) to (x2, y2), with the other fields as given.
inline CObjRect ObjectBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          const ObjectFields& fields = {}) {
    CObjRect r;
    r.x1 = x1;
    r.y1 = y1;
    r.x2 = x2;
    r.y2 = y2;
    r.S1 = fields.s1;
    r.S2 = fields.s2;
    r.q = fields.q;
    r.bMarked = fields.marked;
    return r;
}

// Three bright blobs on a dark ground: the finder's and the object panel's first case.
inline const std::vector<std::string> kThreeBlobs = {
    "..........",  // y = 5
    ".##.......",  // y = 4
    ".##....#..",  // y = 3
    ".......#..",  // y = 2
    "....###...",  // y = 1
    "..........",  // y = 0
};

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

// 8-bit picture: '.' level `dark`, '#' level `bright`, a digit d level 25 x d.
inline CPicture0 Picture8(const std::vector<std::string>& rows, std::uint8_t dark = 10,
                          std::uint8_t bright = 200) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    CPicture0 pic = MakePicture(8, w, h);
    const std::int64_t stride = platform::DibStride(8, w);
    for (int i = 0; i < h; ++i) {
        for (int x = 0; x < w; ++x) {
            const char c = rows[i][x];
            const std::uint8_t v = c == '#' ? bright : c == '.' ? dark : 25 * (c - '0');
            pic.pBits[(h - 1 - i) * stride + x] = v;
        }
    }
    return pic;
}

inline CPicture0 Picture24(const std::vector<std::string>& rows,
                           const std::map<char, Bgr>& colours) {
    const int h = static_cast<int>(rows.size());
    const int w = static_cast<int>(rows[0].size());
    CPicture0 pic = MakePicture(24, w, h);
    const std::int64_t stride = platform::DibStride(24, w);
    for (int i = 0; i < h; ++i) {
        for (int x = 0; x < w; ++x) {
            const Bgr c = colours.at(rows[i][x]);
            std::uint8_t* px = &pic.pBits[(h - 1 - i) * stride + 3 * x];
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

}  // namespace testing_support
