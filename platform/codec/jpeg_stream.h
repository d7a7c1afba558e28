#pragma once
// A JPEG file decoded in one pass where it lies, read a piece at a time (TurboJPEG's one-pass
// decode needs the whole file in memory). It decodes exactly as TurboJPEG's tjDecompress2 does
// with the same pixel format and flags: the same libjpeg settings (accurate DCT, smooth
// upsampling), a file that ends early ends on an inserted end marker with a warning, the
// libraries' warnings mark the result, and a progressive file of more than 500 scans is refused.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/byte_source.h"

namespace platform {

struct JpegPass {
    int pixelFormat = 0;  // TJPF_GRAY or TJPF_BGR
    int scaleDenom = 1;   // 1, or 8 for an eighth of the size
    bool stopOnWarning = false;
    std::uint8_t* rows = nullptr;  // bottom-up rows of the (scaled) size, `stride` bytes apart
    std::int64_t stride = 0;
    std::int32_t width = 0, height = 0;  // of the rows: the file's (scaled) size
};

struct JpegPassResult {
    bool ok = false;       // decoded to the end without a warning
    bool warning = false;  // the decoder warned (a fatal error may have followed)
    std::string message;   // the decoder's last message
};

JpegPassResult DecodeJpegPass(ByteSource& file, const JpegPass& pass);

// The file's bytes from its start through its first scan header (or as far as the file goes, at
// most 16 MB): all the segments a header reader or the strip decoder needs.
bool ReadJpegHead(ByteSource& file, std::vector<std::uint8_t>& head);

}  // namespace platform
