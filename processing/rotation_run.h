#pragma once
// The wide inner loops of the rotations: a run of pixels of one row, eight at a time, each taking
// its source (plain) or the truncated mean of its four doubled positions' sources (smooth).
// Identical to mapping every position with the rotation mapping.

#include <cstdint>

#include "processing/rotation_mapping.h"

// Where a rotation reads. Sources must lie in the frame, 0 <= x < width, 0 <= y < height (in
// pixels); pixel (x, y) of the frame is at bits + (y - y0) stride + (x - x0) bytesPerPixel, and
// every pixel a rotation can reach must be there, followed by 4 spare bytes.
//
// The turn's centre is given on the grid the mapping works on: pixels for the plain rotation;
// doubled positions for the smooth one, where pixel (x, y) is the positions (2x .. 2x + 1,
// 2y .. 2y + 1) and the centre is even.
struct RotationFrame {
    const unsigned char* bits = nullptr;
    std::int32_t stride = 0, bytesPerPixel = 1;
    std::int32_t width = 0, height = 0;
    std::int32_t x0 = 0, y0 = 0;
    std::int64_t centreX = 0, centreY = 0;
    bool doubled = false;  // the smooth rotation's grid
    RotationMapping m;

    // The byte offset of the frame's pixel (x, y) from bits.
    std::int32_t Offset(std::int64_t x, std::int64_t y) const {
        return static_cast<std::int32_t>((y - y0) * stride + (x - x0) * bytesPerPixel);
    }
};

// The byte offset of the source of grid position (gx, gy), or `own` when it has none (the
// centre, or a source outside the frame).
std::int32_t RotationSource(const RotationFrame& f, std::int64_t gx, std::int64_t gy,
                            std::int32_t own);

// Whether the wide loops may run on the frame: a processor with AVX2, a finite turn, and a frame
// small enough for their fixed-point arithmetic (every picture up to 30,000 pixels a side).
bool RotationRunsWide(const RotationFrame& f);

// Writes the pixels x .. x + k - 1 of row y of the frame to out (bytesPerPixel each, every byte),
// for the largest k <= n that is a multiple of 8, and returns k. The frame's own pixel stands in
// for a missing source. Only when RotationRunsWide(f); the doubled flag chooses the rotation.
std::int32_t RotationRunWide(const RotationFrame& f, std::int32_t x, std::int32_t y, std::int32_t n,
                             unsigned char* out);
