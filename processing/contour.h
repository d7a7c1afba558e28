#pragma once
// The contour (code 13, "Контур (P1)"): white one-pixel lines on black where the second
// derivative crosses zero and the gradient is strong. On a plane of W x H levels (gradient5x5.h):
//  1. gx, gy and lap; the magnitude m = sqrt(gx^2 + gy^2) in double precision for
//     2 <= y < H - 2, 2 <= x < W - 2, 0 elsewhere.
//  2. A histogram of 363 bins of doubles: every nonzero magnitude adds 1 to bin trunc(m); every
//     bin is then divided by N, the number of nonzero magnitudes. The automatic threshold is the
//     number of bins added, from bin 0 upward, until their sum reaches 0.7 (1 when N = 0).
//  3. T = t when t >= 2, else the automatic threshold.
//  4. The plane is cleared; pixel (x, y) becomes 255 when m(x, y) > T and lap(x, y) is 0 or
//     has the opposite sign of lap(x + 1, y) or of lap(x, y + 1).
// So the two outermost rows and columns of the plane are always 0.
// The routines return false only when their working memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

// On the processing rectangle; each does nothing unless the picture has its bit count.
// thresholdOut receives the automatic threshold (24 bits: that of the last byte plane; the three
// planes are treated one after the other with the same t, whatever the channel view).
bool ContourOnRoi8(CPicture0& pic, double& thresholdOut, double t);
bool ContourOnRoi24(CPicture0& pic, double& thresholdOut, double t);

// The plane routines (rows filled to PlaneStride(W)); DetectEdgesTo leaves the plane as it is and
// writes a separate plane of the same layout.
bool DetectEdgesInPlace(unsigned char* plane, std::int32_t w, std::int32_t h, double& thresholdOut,
                        double t);
bool DetectEdgesTo(const unsigned char* plane, std::int32_t w, std::int32_t h,
                   unsigned char* target, double& thresholdOut, double t);

// The automatic threshold of step 2 from the bin counts (363 bins) and their total N.
inline constexpr std::int32_t kMagnitudeBins = 363;
double AutomaticThreshold(const std::int64_t* counts, std::int64_t n);

// Whether lap changes sign (or is 0) from a to its neighbour b, as step 4 tests it.
inline bool ZeroCrossing(std::int64_t a, std::int64_t b) {
    return (a > 0 && b < 0) || (a < 0 && b > 0) || a == 0;
}
