#pragma once
// The one decode of a video file made apart from the program, for the tests to hold the
// program's frames and files against: FFmpeg's demuxer and decoder straight, on one thread,
// and swscale's conversion to BGR rows. Not the program's reader.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_video {

// How the decoded pictures become BGR rows.
enum class ReferenceConversion {
    // As the ffmpeg tool converts to bgr24 (bicubic chroma, into rows with room to spare): what
    // the program's reader must give byte for byte.
    kFfmpegTool,
    // Full chroma interpolation and exact rounding, right at every width: for holding a written
    // file's pictures against the ones it was made from.
    kExactChroma,
};

struct ReferenceFrame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgr;  // top-down rows of width * 3 bytes
    bool key = false;               // the decoder marked it a key frame
    bool timed = false;             // it carries a timestamp
    std::int64_t ts = 0;            // its best-effort timestamp in the stream's ticks
};

// Every picture of the file's first video stream in the order the decoder gives them; empty
// when the file cannot be decoded. With goOn, a packet the decoder refuses gives no picture and
// the decode goes on, as the ffmpeg tool's does (a file cut short).
std::vector<ReferenceFrame> ReferenceDecode(
    const std::string& path, ReferenceConversion conversion = ReferenceConversion::kExactChroma,
    bool goOn = false);

// Every slot of a file (a tick of the stream from its first picture to its last) as the ffmpeg
// tool converts it, top-down, width x 3 bytes a row. A picture without a timestamp (the last
// ones out of a decoder with B-frames in AVI) follows the one before; a slot without a picture
// repeats the one before. Empty when the file is unreadable.
std::vector<std::vector<std::uint8_t>> ReferenceFrames(const std::string& path, int& width,
                                                       int& height);

}  // namespace testing_video
