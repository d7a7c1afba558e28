#pragma once
// GIF through giflib: the first frame, as an 8-bit picture of the frame's own size with its
// colour table (the frame's local table, else the global one, else the grey ramp).

#include <cstdint>
#include <span>

#include "platform/codec/codec_types.h"

namespace platform {

bool HasGifSignature(std::span<const std::uint8_t> head);
Status ReadGifInfo(std::span<const std::uint8_t> file, ImageInfo& info);
Status DecodeGif(std::span<const std::uint8_t> file, const ImageInfo& info, std::uint8_t* dst,
                 std::size_t dstSize);

}  // namespace platform
