#pragma once
// Reads back what the tests need of an AVI file: the main header's frame count, the video
// stream's handler, rate, length and bitmap header, and the frames the index lists.

#include <cstdint>
#include <string>
#include <vector>

struct AviProbe {
    bool ok = false;
    std::uint32_t totalFrames = 0;     // avih
    std::vector<std::string> streams;  // strh fccType of every stream, in order
    std::string handler;               // strh fccHandler of the video stream
    std::uint32_t rate = 0, scale = 0;
    std::uint32_t length = 0;  // strh dwLength
    std::int32_t width = 0, height = 0;
    std::uint32_t bitCount = 0;            // strf biBitCount
    std::uint32_t compression = 0;         // strf biCompression
    std::uint32_t sizeImage = 0;           // strf biSizeImage
    std::uint32_t indexedFrames = 0;       // idx1 entries of stream 00
    std::vector<std::uint32_t> keyFrames;  // their places among them flagged key frames
    std::vector<std::uint32_t> sizes;      // their chunk sizes
};

AviProbe ProbeAvi(const std::string& path);
