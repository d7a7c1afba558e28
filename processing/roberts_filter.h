#pragma once
// The Roberts gradient (code 91, "Алгоритм Робертса"): every pixel with
// max(x1, 1) <= x < min(x2, width - 1) and max(y1, 1) <= y < min(y2, height - 1), with
// a = (x, y), b = (x + 1, y), c = (x, y + 1), d = (x + 1, y + 1), becomes
// g = sqrt((d - a)^2 + (b - c)^2) (the sum of squares a 32-bit float, the root taken in double
// precision and stored as a 32-bit float), limited to 255 and truncated, from the levels before
// the operation. 24 bits: each byte by itself, whatever the channel view.
// False only when scratch memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

bool RobertsFilter8(CPicture0& pic);
bool RobertsFilter24(CPicture0& pic);

// The level for one sum of squares, exactly as the rule above computes it.
std::int32_t RobertsLevel(std::int32_t sumOfSquares);
