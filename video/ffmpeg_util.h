#pragma once
// Small helpers shared by the FFmpeg-based reader and writer.

#include <string>

// FFmpeg's text for an error code.
std::string AvErrorText(int code);
// FFmpeg writes to stderr only what is fatal: damaged files are reported through our messages.
void FfmpegQuietLogs();
