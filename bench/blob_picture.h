#pragma once
// The object finder's test picture: 4096 x 4096 (or another square side), 8 bits, blobs of
// mixed size and brightness on a dark, slightly noisy ground; the same picture every time.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "picture/picture0.h"
#include "platform/dib.h"
#include "processing/object_list.h"

namespace bench_pictures {

constexpr int kBlobSide = 4096;

// The finder's cases and their peer's, as (side, spacing): spacing 41 keeps every list below its
// capacity from 1,024 to 8,192 a side; at 4,096, spacing 29 gives 19,881 blobs and spacing 16
// gives 65,536, more than a list holds.
inline void FinderSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"side", "spacing"});
    for (int side : {1024, 2048, 4096, 8192}) b->Args({side, 41});
    b->Args({4096, 29});
    b->Args({4096, 16});
}

// One blob per cell of a grid with the given spacing, jittered by up to 2 pixels: discs of
// radius 1..12 and, every fifth, a rectangle of up to 25 x 13; levels 80..250 on a ground of
// 25..34. Spacing 29 gives 19,881 blobs; spacing 16 gives 65,536, more than a list holds.
inline CPicture0 BlobPicture(int spacing = 29, int side = kBlobSide) {
    CPicture0 pic;
    pic.nBpp = 8;
    pic.nBitCount = 8;
    pic.nWidth = side;
    pic.nHeight = side;
    pic.fZoom = 1.0f;
    const std::int64_t stride = platform::DibStride(8, side);
    pic.pBits.Allocate(static_cast<std::size_t>(stride * side));
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) {
        pic.pBits[i] = static_cast<std::uint8_t>(25 + next(10));
    }
    const int maxRadius = spacing / 2 - 3 < 12 ? spacing / 2 - 3 : 12;
    int k = 0;
    for (int gy = spacing / 2; gy + spacing / 2 <= side; gy += spacing) {
        for (int gx = spacing / 2; gx + spacing / 2 <= side; gx += spacing, ++k) {
            const int r = 1 + next(static_cast<std::uint32_t>(maxRadius));
            const int cx = gx + next(5) - 2;
            const int cy = gy + next(5) - 2;
            const auto level = static_cast<std::uint8_t>(80 + next(171));
            const bool box = k % 5 == 4;
            const int rx = r;
            const int ry = box ? (r + 1) / 2 : r;
            for (int y = cy - ry; y <= cy + ry; ++y) {
                for (int x = cx - rx; x <= cx + rx; ++x) {
                    const bool inside = box || (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
                    if (inside) pic.pBits[static_cast<std::size_t>(y * stride + x)] = level;
                }
            }
        }
    }
    pic.nRoiX2 = side;
    pic.nRoiY2 = side;
    EnsureObjectBlock(pic);
    return pic;
}

}  // namespace bench_pictures
