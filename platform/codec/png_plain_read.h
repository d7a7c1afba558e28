#pragma once
// The common PNG decoded without libpng: 8-bit samples, not interlaced, grey, colour, palette,
// grey with alpha or colour with alpha, in a file libpng would read without a complaint. Its
// IDAT chunks are gathered and inflated by libdeflate (several times faster than zlib) into
// one buffer, then unfiltered and laid out as png_codec.h describes. Anything else (other
// depths, interlacing, chunks out of order or unknown critical ones, a bad CRC, a stream that
// fails, ends early or runs on) is left to libpng, whose reading of damaged files holds.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/codec/codec_types.h"

namespace platform {

// Decodes the rows into dst (the DIB layout of info, padding zeroed) and returns true, or
// returns false for libpng to read the file (dst may hold anything then).
bool DecodePlainPng(std::span<const std::uint8_t> file, const ImageInfo& info, std::uint8_t* dst,
                    std::size_t dstSize);

}  // namespace platform
