#pragma once
// The inner loop of the smooth rotation: a run of pixels of one row, each the truncated mean of
// its four doubled positions' sources, read from the grown copy of the region.

#include <cstdint>

#include "processing/rotation_mapping.h"

// The grown copy and the turn in doubled coordinates: the copy's pixel (x, y) is the doubled
// positions (2x .. 2x + 1, 2y .. 2y + 1), the turn's centre is the doubled position
// (centreX, centreY), both even, and the doubled plane is w2 x h2.
struct SmoothFrame {
    const unsigned char* bits = nullptr;  // ends with 4 spare bytes
    std::int32_t stride = 0, bytesPerPixel = 1;
    std::int32_t width = 0, height = 0;  // of the copy, in pixels
    std::int64_t centreX = 0, centreY = 0;
    RotationMapping m;
};

// The byte offset in the copy of the source of the doubled position (x2, y2), or `own` when it
// has none (the centre, or a source outside the doubled plane).
std::int32_t SmoothSource(const SmoothFrame& f, std::int64_t x2, std::int64_t y2, std::int32_t own);

// Whether the wide loop below may run on the frame: a processor with AVX2, a finite turn, and a
// copy small enough for its fixed-point arithmetic (every picture up to 30,000 pixels a side).
bool SmoothRunsWide(const SmoothFrame& f);

// Writes the pixels x .. x + k - 1 of row y of the copy to out (bytesPerPixel each), for the
// largest k <= n that is a multiple of 8, and returns k. Only when SmoothRunsWide(f).
std::int32_t SmoothRunWide(const SmoothFrame& f, std::int32_t x, std::int32_t y, std::int32_t n,
                           unsigned char* out);
