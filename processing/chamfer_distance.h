#pragma once
// The chamfer 3-4 distance transform of an 8-bit plane: the target is 0 where the source level is
// 255 (object) and 255 elsewhere; a forward pass over the rows 1 .. H - 2 upward and the columns
// 1 .. W - 2 left to right sets d(x, y) to the least of d(x, y), d(x - 1, y - 1) + 4,
// d(x, y - 1) + 3, d(x + 1, y - 1) + 4 and d(x - 1, y) + 3; a backward pass over the same rows
// downward and columns right to left the least of d(x, y), d(x - 1, y + 1) + 4, d(x, y + 1) + 3,
// d(x + 1, y + 1) + 4 and d(x + 1, y) + 3. Distances are bytes and saturate at 255 (a neighbour
// at 253 offers 255, never a wrapped 1). The outermost rows and columns keep 0 or 255.

#include <cstdint>

#include "picture/picture0.h"

// d, or the neighbour's distance plus the weight when that is smaller.
inline unsigned char ChamferStep(unsigned char d, unsigned char neighbour, std::int32_t weight) {
    const std::int32_t offered = neighbour + weight;
    return offered < d ? static_cast<unsigned char>(offered) : d;
}

// Planes of W x H bytes with rows filled to PlaneStride(W), bottom row first (the layout of an
// 8-bit picture's pixels); source and target may be the same plane.
void ChamferDistance34(const unsigned char* source, std::int32_t h, std::int32_t w,
                       unsigned char* target);

// 8 bits: the transform of the processing rectangle (or of the whole picture when useRect is 0),
// written back. False when the memory for the plane cannot be had (nothing changes).
bool DistanceOnRoi8(CPicture0& pic, std::int32_t useRect);
