#pragma once
// Small pictures for the display and undo tests.

#include <cstdint>
#include <functional>
#include <memory>

#include "picture/dib_header.h"
#include "picture/picture0.h"
#include "picture/state/picture_list_state.h"

namespace testing_support {

// Value of byte k (0 blue, 1 green, 2 red; 0 for 8-bit) of pixel (x, y), y from the bottom.
using PixelFn = std::function<std::uint8_t(int x, int y, int k)>;

// A picture of the given depth and size at zoom 1 with a grey-ramp header (8-bit), its pixels
// from `fn` and the row padding left at zero.
inline CPicture0 MakePicture(int bits, int width, int height, const PixelFn& fn) {
    static const auto state = std::make_unique<PictureListState>();
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nWidth = width;
    pic.nHeight = height;
    pic.fZoom = 1.0f;
    BuildDibHeader(*state, pic);
    const std::int64_t stride = pic.Stride(bits);
    pic.pBits.Allocate(static_cast<std::size_t>(stride * height));
    const int bytes = bits / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < bytes; ++k) pic.pBits[stride * y + bytes * x + k] = fn(x, y, k);
    return pic;
}

inline std::uint8_t PixelByte(const CPicture0& pic, int x, int y, int k) {
    const int bytes = pic.nBitCount / 8;
    return pic.pBits[pic.Stride(pic.nBitCount) * y + bytes * x + k];
}

}  // namespace testing_support
