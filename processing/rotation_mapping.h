#pragma once
// The mapping of the rotations: a destination pixel at offset (dx, dy) from the centre takes the
// source pixel at the offset turned by -a, so the content turns by +a (counter-clockwise on the
// screen for a positive angle):
//   a = (degrees - 0.00000017896) x pi / 180, C = cos a, S = sin a (double precision)
//   r = sqrt(dx^2 + dy^2), u = dx / r, v = dy / r, s = C v - S u, c = u C + v S
//   source offset = (trunc(r c), trunc(r s))
// c = u C + v S is the same quantity as (s S + u) / C without the division by C, which loses
// all precision near +-90 degrees. The centre itself (r = 0) has no source and keeps its value,
// as does a destination whose turned offset is not a finite number of pixels.
// A turn by a whole number of full turns (0, 360, -720 degrees ...) moves nothing: the tiny
// angle subtracted above would otherwise shift most pixels by one toward the centre lines.

#include <cstdint>

struct RotationMapping {
    double c = 1.0, s = 0.0;  // C, S
    bool identity = true;     // nothing moves
};

RotationMapping RotationFor(double degrees);

// The source offset of the destination offset (dx, dy); false when it has none.
bool RotatedOffset(const RotationMapping& m, std::int64_t dx, std::int64_t dy, std::int64_t& sdx,
                   std::int64_t& sdy);

// For the n destinations at offsets (dx0 + i, dy), i < n, from the centre (cx, cy) of a w x h
// frame: the source pixel (sx[i], sy[i]), or sx[i] = -1 when the destination keeps its value
// (no source, or a source outside 0 <= x < w, 0 <= y < h).
void MapRotatedRun(const RotationMapping& m, std::int64_t dx0, std::int64_t dy, std::int32_t n,
                   std::int64_t cx, std::int64_t cy, std::int64_t w, std::int64_t h,
                   std::int32_t* sx, std::int32_t* sy);
