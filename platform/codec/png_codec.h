#pragma once
// PNG read through libpng, written by our own writer (png_encode.cpp). Palette files give 8-bit
// pictures with their table (1, 2 and 4 bits unpacked), grey files 8-bit ones with the grey ramp
// (1, 2 and 4 bits scaled, 16 bits cut to their high byte), colour files 24-bit ones (16 bits cut
// to the high byte, alpha dropped with the colours unchanged). No gamma is applied.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

bool HasPngSignature(std::span<const std::uint8_t> head);
// The file is read where it lies, a piece at a time.
Status ReadPngInfo(ByteSource& file, ImageInfo& info);
// Room past the rows in which the common PNG inflates its rows (png_plain_read.h).
std::size_t PngDecodeRoom(ByteSource& file, const ImageInfo& info);
Status DecodePng(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize);
// 24 bits, or 8 bits: grey when the colour table is the grey ramp, else with the table.
Status EncodePng(const EncodeInput& in, std::vector<std::uint8_t>& out);

}  // namespace platform
