#pragma once
// A bitmap as device contexts and the clipboard hand it over: top-down rows of blue, green, red
// bytes (and an unused fourth byte at 32 bits per pixel), each row widthBytes long. Plain data,
// owned by whoever holds it.

#include <cstdint>

#include "platform/owned_array.h"

namespace platform {

// The largest pixel block a bitmap may hold.
constexpr std::int64_t kMaxBitmapBytes = std::int64_t{1} << 30;

struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPixel = 0;   // 24 or 32
    std::int32_t widthBytes = 0;  // length of one row in bits
    ByteBuffer bits;

    // True when the sizes are sane and the rows fit in the block.
    bool Valid() const {
        if (width <= 0 || height <= 0 || (bitsPixel != 24 && bitsPixel != 32)) return false;
        const std::int64_t rowBytes = std::int64_t{width} * (bitsPixel / 8);
        return widthBytes >= rowBytes &&
               static_cast<std::int64_t>(bits.size()) >= std::int64_t{widthBytes} * height;
    }

    // A zero-filled bitmap; rows are 4 x width bytes at 32 bits and padded to four bytes at 24.
    // An invalid (empty) bitmap when the size is not positive, too large or out of memory.
    static Bitmap Create(std::int32_t width, std::int32_t height, std::int32_t bitsPixel) {
        Bitmap b;
        if (width <= 0 || height <= 0 || (bitsPixel != 24 && bitsPixel != 32)) return b;
        const std::int64_t stride = (std::int64_t{width} * bitsPixel + 31) / 32 * 4;
        if (stride * height > kMaxBitmapBytes) return b;
        if (!b.bits.Allocate(static_cast<std::size_t>(stride * height))) return b;
        b.width = width;
        b.height = height;
        b.bitsPixel = bitsPixel;
        b.widthBytes = static_cast<std::int32_t>(stride);
        return b;
    }

    std::uint8_t* Row(std::int32_t y) { return bits.data() + std::int64_t{y} * widthBytes; }
    const std::uint8_t* Row(std::int32_t y) const {
        return bits.data() + std::int64_t{y} * widthBytes;
    }
};

}  // namespace platform
