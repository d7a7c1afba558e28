#pragma once
// An independent decode of a video file for the writer tests: FFmpeg's demuxer and decoder
// straight, converted to BGR by swscale with full chroma interpolation and exact rounding (the
// settings that are right at odd widths), without the program's reader.

#include <cstdint>
#include <string>
#include <vector>

struct ReferenceFrame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // top-down rows of width * 3 bytes
    bool key = false;               // the decoder marked it a key frame
};

// Every frame of the file's first video stream in order; empty when it cannot be decoded.
std::vector<ReferenceFrame> ReferenceDecode(const std::string& path);
