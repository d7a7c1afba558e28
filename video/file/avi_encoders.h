#pragma once
// The compressions an AVI file can be written with: FFmpeg's video encoders that the AVI
// container accepts and that open at the picture's size, and the uncompressed frames.

#include <cstdint>
#include <string>
#include <vector>

struct AviEncoder {
    std::string name;   // FFmpeg encoder name; empty for uncompressed frames
    std::string title;  // what the operator reads
};

// Uncompressed first, then the encoders in FFmpeg's order. Kept per size once found.
std::vector<AviEncoder> ListAviEncoders(std::int32_t width, std::int32_t height);
