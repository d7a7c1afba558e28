#pragma once
// JPEG through libjpeg-turbo: grey files give 8-bit pictures with the grey ramp, colour files
// 24-bit ones; rows are decoded straight into the caller's buffer, the file read where it lies a
// piece at a time (jpeg_stream.h; the strips of jpeg_strips.h each read their own part).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

bool HasJpegSignature(std::span<const std::uint8_t> head);
Status ReadJpegInfo(ByteSource& file, ImageInfo& info);
Status DecodeJpeg(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize);
// 24 bits, or 8 bits: grey when the colour table is the grey ramp, else through the table.
// Written at quality 95, colour without chroma subsampling (4:4:4), with the accurate DCT.
Status EncodeJpeg(const EncodeInput& in, std::vector<std::uint8_t>& out);

inline constexpr int kJpegQuality = 95;

}  // namespace platform
