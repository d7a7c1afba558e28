#pragma once
// A bottom-up picture compressed to a baseline JPEG in strips of whole MCU rows on several
// threads. Each strip is one TurboJPEG call; their coded data are joined with restart markers
// between them (a DRI segment gives the interval), which is what one call with that restart
// interval writes: the blocks, and so the decoded pixels, are the same as a single pass gives.
// Pictures below two million pixels are compressed in one call, without restart markers; a
// larger one gains two bytes a strip and the DRI segment (a few dozen bytes in megabytes).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_source.h"
#include "platform/codec/codec_status.h"

namespace platform {

struct JpegJob {
    const std::uint8_t* rows = nullptr;  // bottom-up, `stride` bytes apart
    std::int32_t width = 0, height = 0;
    std::int64_t stride = 0;
    int pixelFormat = 0;  // TJPF_*
    int subsampling = 0;  // TJSAMP_*
    int quality = 0;
};

// A kWriteFailed status with the library's reason when a strip cannot be compressed.
Status CompressJpegStrips(const JpegJob& job, std::vector<std::uint8_t>& out);

// Decodes a baseline Huffman-coded file whose restart intervals are whole MCU rows (as the
// writer above makes them) in strips on several threads, into bottom-up rows. True only when
// the file's coded data is whole (every restart marker in its place, the end marker last) and
// every strip decodes without a warning; otherwise nothing is promised of dst and the caller
// decodes the file in one pass, which says what is wrong with it.
// The file is read where it lies: its segments, then the coded data a piece at a time to find
// the intervals, then each strip's own intervals as the strip is decoded.
bool DecodeJpegStrips(ByteSource& file, std::int32_t width, std::int32_t height, int pixelFormat,
                      std::uint8_t* dst, std::int64_t stride);

}  // namespace platform
