#pragma once
// Reads back what the tests need of an AVI file: the main header's frame count, the video
// stream's handler, rate and bitmap header, and the frames the index lists.

#include <cstdint>
#include <string>
#include <vector>

struct AviProbe {
    bool ok = false;
    std::uint32_t totalFrames = 0;  // avih
    std::string handler;            // strh fccHandler of the video stream
    std::uint32_t rate = 0, scale = 0;
    std::int32_t width = 0, height = 0;
    std::uint32_t compression = 0;         // strf biCompression
    std::uint32_t indexedFrames = 0;       // idx1 entries of stream 00
    std::vector<std::uint32_t> keyFrames;  // their places among them flagged key frames
};

AviProbe ProbeAvi(const std::string& path);
