#pragma once
// GIF through giflib: the first frame, as an 8-bit picture of the frame's own size with its
// colour table (the frame's local table, else the global one, else the grey ramp). The file is
// read a piece at a time as giflib asks for it.

#include <cstdint>
#include <span>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

bool HasGifSignature(std::span<const std::uint8_t> head);
Status ReadGifInfo(ByteSource& file, ImageInfo& info);
Status DecodeGif(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize);

}  // namespace platform
