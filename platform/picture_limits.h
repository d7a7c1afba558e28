#pragma once
// The largest picture the program takes: each side and the pixel block are capped. Decoders,
// file readers and the picture records check against the same caps before they allocate.

#include <cstdint>

#include "platform/dib.h"

namespace platform {

constexpr std::int32_t kMaxPictureSide = 30000;
constexpr std::int64_t kMaxPictureBytes = std::int64_t{1} << 30;

// True when a picture of this size and depth stays within the caps.
constexpr bool PictureSizeAllowed(std::int64_t bits, std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           DibStride(bits, width) * height <= kMaxPictureBytes;
}

// The bytes of the rows of a picture of this size and depth; 0 when a side is not positive.
constexpr std::int64_t PictureRowsBytes(std::int64_t bits, std::int64_t width,
                                        std::int64_t height) {
    return width <= 0 || height <= 0 ? 0 : DibStride(bits, width) * height;
}

}  // namespace platform
