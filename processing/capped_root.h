#pragma once
// min(255, floor(sqrt(s))) for a sum of squares s >= 0 by an 8-step search over the bits of the
// root, in integers only, so the loops that use it become vector code. The gradient filters
// take a square root in floating point and truncate it; for integer sums below 2^24 the rounded
// root never crosses an integer (the nearest non-square comes within 1 / (2 root) of one,
// far more than the rounding), so the two agree for every sum they meet (tested exhaustively).

#include <cstdint>

inline std::int32_t CappedRoot(std::int32_t s) {
    // Written out, so that the loops calling it vectorise across pixels.
    std::int32_t r = 0, t;
    t = r | 128, r = t * t <= s ? t : r;
    t = r | 64, r = t * t <= s ? t : r;
    t = r | 32, r = t * t <= s ? t : r;
    t = r | 16, r = t * t <= s ? t : r;
    t = r | 8, r = t * t <= s ? t : r;
    t = r | 4, r = t * t <= s ? t : r;
    t = r | 2, r = t * t <= s ? t : r;
    t = r | 1, r = t * t <= s ? t : r;
    return r;
}

// floor(sqrt(s)) for 0 <= s < 2^18 (sums of squares of the 5 x 5 derivatives), the same way.
inline std::int32_t IntegerRoot(std::int32_t s) {
    std::int32_t r = 0, t;
    t = r | 256, r = t * t <= s ? t : r;
    t = r | 128, r = t * t <= s ? t : r;
    t = r | 64, r = t * t <= s ? t : r;
    t = r | 32, r = t * t <= s ? t : r;
    t = r | 16, r = t * t <= s ? t : r;
    t = r | 8, r = t * t <= s ? t : r;
    t = r | 4, r = t * t <= s ? t : r;
    t = r | 2, r = t * t <= s ? t : r;
    t = r | 1, r = t * t <= s ? t : r;
    return r;
}
