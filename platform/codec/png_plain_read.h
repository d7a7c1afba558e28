#pragma once
// The common PNG decoded without libpng: 8-bit samples, not interlaced, grey, colour, palette,
// grey with alpha or colour with alpha, in a file libpng would read without a complaint. Anything
// else (other depths, interlacing, chunks out of order or unknown critical ones, a bad CRC, a
// stream that fails, ends early or runs on) is left to libpng, whose reading of damaged files
// holds. The file is read where it lies; what is held beside the picture stays within what an
// open may hold (platform::OpenPeakBytes):
// - when the stream of filtered rows fits in the caller's buffer (the picture's rows and the room
//   past them) and the compressed stream fits beside it, the IDAT data is gathered and inflated by
//   libdeflate (several times faster than zlib, but only in one call) straight into the buffer,
//   where the rows are unfiltered and laid out in place;
// - otherwise zlib inflates the stream a band of rows at a time (on a thread of its own where
//   there are two processors), and each band is unfiltered and laid out as it arrives.

#include <cstddef>
#include <cstdint>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

// The bytes past the picture's rows that DecodePlainPng needs to inflate in place: 0 when the
// stream of rows fits in the rows themselves, or the file takes another road.
std::size_t PlainPngRoom(ByteSource& file, const ImageInfo& info);

// Decodes the rows into dst (dstSize bytes: the DIB layout of info, padding zeroed, and any room
// past it, left undefined) and returns true, or returns false for libpng to read the file (dst
// may hold anything then).
bool DecodePlainPng(ByteSource& file, const ImageInfo& info, std::uint8_t* dst,
                    std::size_t dstSize);

}  // namespace platform
