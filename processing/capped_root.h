#pragma once
// min(255, floor(sqrt(s))) for a sum of squares s >= 0 by an 8-step search over the bits of the
// root, in integers only, so the loops that use it become vector code. The gradient filters
// take a square root in floating point and truncate it; for integer sums below 2^24 the rounded
// root never crosses an integer (the nearest non-square comes within 1 / (2 root) of one,
// far more than the rounding), so the two agree for every sum they meet (tested exhaustively).

#include <cstdint>

inline std::int32_t CappedRoot(std::int32_t s) {
    std::int32_t r = 0;
    for (std::int32_t bit = 128; bit > 0; bit >>= 1) {
        const std::int32_t t = r | bit;
        r = t * t <= s ? t : r;
    }
    return r;
}
