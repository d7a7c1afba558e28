#pragma once
// Rows of 24-bit pixels turned into 8-bit rows: one byte of each pixel, or the grey value.

#include <cstdint>

#include "picture/bgr_rows.h"

// The grey value of a blue, green, red pixel: 0.3 R + 0.59 G + 0.11 B with 32-bit float weights,
// summed in that order in 32-bit float, limited to 255, truncated; (255, 255, 255) gives 255.
inline std::uint8_t GreyOfPixel(const unsigned char* bgr) {
    return GreyOf<GreyOrder::kRedFirst>(bgr);
}

// out[x] = GreyOfPixel of pixel x, for `width` pixels.
void GreyRow(const unsigned char* bgr, unsigned char* out, std::int32_t width);

// out[x] = byte `offset` (0 blue, 1 green, 2 red) of pixel x.
void PixelByteRow(const unsigned char* bgr, unsigned char* out, std::int32_t width, int offset);
