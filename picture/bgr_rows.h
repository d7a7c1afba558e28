#pragma once
// Rows of 24-bit (blue, green, red) pixels turned into 8-bit rows: one byte of each pixel, or a
// grey value; and 32-bit rows back into 24-bit ones. Wide kernels give the same bytes as the
// plain per-pixel forms.

#include <cstdint>

// The two grey sums in use, 0.3 R + 0.59 G + 0.11 B with 32-bit float weights and sums: the
// display's grey view adds blue, green, red; the conversion to 8 bits and the brightness
// histograms add red, green, blue. The order changes some results, so each keeps its own.
enum class GreyOrder { kBlueFirst, kRedFirst };

template <GreyOrder order>
inline std::uint8_t GreyOf(const std::uint8_t* bgr) {
    float v = order == GreyOrder::kBlueFirst ? 0.11f * bgr[0] + 0.59f * bgr[1] + 0.3f * bgr[2]
                                             : 0.3f * bgr[2] + 0.59f * bgr[1] + 0.11f * bgr[0];
    if (v > 255.0f) v = 255.0f;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

// Many pixels at a time while WideVectors() allows (platform/simd_dispatch.h); each returns
// how many pixels it wrote (a multiple of 16, 0 when the wide kernels are off) and the caller
// finishes the row. PlaneRowWide takes byte k (0 blue, 1 green, 2 red), 16 pixels a step;
// GreyRowWide does the same float operations lane by lane as GreyOf, 32 pixels a step.
std::int32_t PlaneRowWide(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width, int k);
std::int32_t GreyRowWide(const std::uint8_t* bgr, std::uint8_t* out, std::int32_t width,
                         GreyOrder order);

// The first three bytes (blue, green, red) of each of `width` 4-byte pixels into 3-byte pixels:
// reads exactly 4 x width bytes and writes exactly 3 x width.
void BgrFromBgrxRow(const std::uint8_t* bgrx, std::uint8_t* bgr, std::int32_t width);
