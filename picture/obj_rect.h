#pragma once
// CObjRect: one found object; the same eleven little-endian int32 are the record of .rct files.

#include <cstdint>

#include "platform/record_layout.h"

constexpr int kObjRectSize = 44;
constexpr int kMaxObjects = 50000;

struct CObjRect {
    std::int32_t x1 = 0, x2 = 0;  // leftmost and rightmost column, inclusive
    std::int32_t y1 = 0, y2 = 0;  // lowest and highest row (from the bottom), inclusive
    std::int32_t S1 = 0;          // pixels of the region
    std::int32_t S2 = 0;          // (x2 - x1) x (y2 - y1)
    std::int32_t bMarked = 0;
    std::int32_t q = 0;  // coincidence count
    std::int32_t reserved32 = 0;
    std::int32_t reserved36 = 0;
    std::int32_t Lim = 0;  // threshold at which it was found
};

template <>
struct platform::RecordLayout<CObjRect> {
    static constexpr auto fields =
        std::tuple{&CObjRect::x1,         &CObjRect::x2,         &CObjRect::y1,      &CObjRect::y2,
                   &CObjRect::S1,         &CObjRect::S2,         &CObjRect::bMarked, &CObjRect::q,
                   &CObjRect::reserved32, &CObjRect::reserved36, &CObjRect::Lim};
};
static_assert(platform::RecordSize<CObjRect>() == kObjRectSize);
