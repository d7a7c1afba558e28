#pragma once
// BMP files: the reader shared by the document's own BMP road and the codec layer, and the
// writer. The reader checks every header field against the file before anything is allocated
// and delivers 8-bit (from 1-, 4- and 8-bit files, with their colour table) or 24-bit (from 24-
// and 32-bit files) bottom-up rows.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_types.h"
#include "platform/dib.h"

namespace platform {

struct BmpInfo {
    ImageInfo image;            // size (height positive), delivered depth and colour table
    BitmapInfoHeader header;    // the file's info header fields
    std::int32_t fileBits = 0;  // 1, 4, 8, 24 or 32
    bool topDown = false;       // negative height in the file
    std::uint64_t pixelOffset = 0;
    std::int64_t fileStride = 0;  // bytes of one row in the file
};

// True when the bytes start with the BMP signature "BM".
bool HasBmpSignature(std::span<const std::uint8_t> head);

// Reads and checks the file header, the info header and the colour table.
Status ReadBmpInfo(ByteSource& src, BmpInfo& info);

// Reads the rows into dst (at least image.PixelBytes() bytes). Rows the file does not hold are
// zero and the result is kIncomplete; row padding is zero.
Status ReadBmpPixels(ByteSource& src, const BmpInfo& info, std::uint8_t* dst, std::size_t dstSize);

// The same reader as the other formats' decoders are called. DecodeBmp leaves the colour-index
// check to its caller, as they do.
Status ReadBmpInfo(ByteSource& src, ImageInfo& info);
Status DecodeBmp(ByteSource& src, const ImageInfo& info, std::uint8_t* dst, std::size_t dstSize);

// A BMP file of 8 bits (with the 256-entry colour table given) or 24 bits, uncompressed.
Status EncodeBmp(const EncodeInput& in, std::vector<std::uint8_t>& out);

// The bytes of that file before its pixel rows: the headers and the colour table.
Status EncodeBmpHeader(const EncodeInput& in, std::vector<std::uint8_t>& out);
// True when the caller's rows (checked by EncodeBmpHeader) are the file's rows as they stand:
// every row's padding bytes are zero.
bool BmpRowsAsStored(const EncodeInput& in);

}  // namespace platform
