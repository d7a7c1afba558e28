#pragma once
// TIFF through libtiff, read from the file and written to memory. Grey files give 8-bit pictures
// with the grey ramp (1, 2 and 4 bits scaled, 16 bits cut to their high byte, min-is-white
// inverted), palette files 8-bit ones with their table, RGB files 24-bit ones (extra samples such
// as alpha dropped with the colours unchanged, 16 bits cut to the high byte); other layouts (tiles,
// YCbCr, CMYK, ...) go through libtiff's RGBA reader and give 24 bits. Written files are
// LZW-compressed in strips of about 8 KB (whole rows, at least one), grey and colour levels with
// the horizontal predictor (each sample less its left neighbour's), colour indexes without; the
// strips are coded by our own LZW coder (tiff_lzw.h) in pieces on several threads and laid out by
// libtiff.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"

namespace platform {

bool HasTiffSignature(std::span<const std::uint8_t> head);
// The file is read where it lies, a strip or tile at a time.
Status ReadTiffInfo(ByteSource& file, ImageInfo& info);
Status DecodeTiff(ByteSource& file, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize);
// 24 bits, or 8 bits: min-is-black when the colour table is the grey ramp, else a palette file.
Status EncodeTiff(const EncodeInput& in, std::vector<std::uint8_t>& out);

}  // namespace platform
