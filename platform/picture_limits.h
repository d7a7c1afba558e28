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

// The most opening a picture of this many bytes may hold at its peak: the picture, a quarter of
// it more and 64 MB. The decoders keep their scratch within the difference (bands of rows,
// pieces of the file), and the block made ready for the first undo snapshot is made at an open
// only within it.
constexpr std::int64_t OpenPeakBytes(std::int64_t pictureBytes) {
    return pictureBytes + pictureBytes / 4 + (std::int64_t{64} << 20);
}

}  // namespace platform
