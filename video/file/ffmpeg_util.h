#pragma once
// Small helpers shared by the FFmpeg-based reader and writer.

#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

// The operator's (Russian) wording of an FFmpeg error code.
std::string AvErrorText(int code);
// FFmpeg writes to stderr only what is fatal: damaged files are reported through our messages.
void FfmpegQuietLogs();
// The full-range YUV formats named as their plain twins, for swscale, which wants the range set
// apart (fullRange becomes true for them and is left alone otherwise).
AVPixelFormat PlainFormat(AVPixelFormat f, bool& fullRange);
