#pragma once
// The image size an AVI file's video stream declares (biSizeImage of its stream format), set in
// a written file. FFmpeg's muxer declares width x height x 3 bytes for 24-bit rows, without the
// padding each row takes up to 4 bytes, so an uncompressed file of odd width is set right after.
// Plain C++: no FFmpeg, no Qt.

#include <cstdint>
#include <string>

#include "platform/status.h"

// Writes imageSize into the bitmap header of the file's first video stream; the rest of the
// file stays as it is. Fails, saying why, when the file cannot be read or written or holds no
// such header.
platform::Status SetAviImageSize(const std::string& path, std::uint32_t imageSize);
