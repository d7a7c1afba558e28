#pragma once
// The Sobel gradient (code 92, "Алгоритм Собела"): every pixel with
// max(x1, 1) <= x < min(x2, width - 1) and max(y1, 1) <= y < min(y2, height - 1) becomes
// g = sqrt(gy^2 + gx^2) in double precision, limited to 255 and truncated, where with p(i, j)
// the level at (i, j) before the operation
//   gy = p(x-1, y+1) + 2 p(x, y+1) + p(x+1, y+1) - (p(x-1, y-1) + 2 p(x, y-1) + p(x+1, y-1))
//   gx = p(x-1, y-1) + 2 p(x-1, y) + p(x-1, y+1) - (p(x+1, y-1) + 2 p(x+1, y) + p(x+1, y+1)).
// 24 bits: each byte by itself, whatever the channel view.
// False only when scratch memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

bool SobelFilter8(CPicture0& pic);
bool SobelFilter24(CPicture0& pic);

// The level for one sum of squares gy^2 + gx^2, exactly as the rule above computes it.
std::int32_t SobelLevel(std::int32_t sumOfSquares);
