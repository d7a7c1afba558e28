#pragma once
// Differentiation: for each pixel (x, y) of a rectangle except its last column and row, with
// a = (x, y), b = (x + 1, y), c = (x, y + 1), d = (x + 1, y + 1), the gradient
// g = sqrt((d - a)^2 + (b - c)^2) (sum of squares a 32-bit float, square root in double, stored
// as a 32-bit float) gives 0 (black) when g > threshold and 255 (white) otherwise. Every result
// comes from the levels before the operation; the last column and row keep their values.
// 24 bits: each byte by itself, whatever the channel view.

#include <cstdint>

#include "picture/picture0.h"
#include "processing/pixel_block.h"

// On the processing rectangle. A picture of another bit count is left unchanged.
void DifferentiatePicture8(CPicture0& pic, float threshold);
void DifferentiatePicture24(CPicture0& pic, float threshold);
// 8 bits, on the whole picture.
void DifferentiateWhole8(CPicture0& pic, float threshold);

// The gradient of a sum of squares, rounded as the operation rounds it.
float GradientOfSquares(std::int32_t sumOfSquares);

// The smallest sum of squares whose gradient exceeds the threshold, or kNoEdge when none does
// (a not-a-number threshold included). The gradient grows with the sum, so comparing sums with
// this bound gives exactly the comparison of gradients with the threshold.
constexpr std::int32_t kMaxSumOfSquares = 2 * 255 * 255;
constexpr std::int32_t kNoEdge = kMaxSumOfSquares + 1;
std::int32_t FirstEdgeSum(float threshold);

// Writes the results for the rectangle of `src` into `dst` (same layout; may be the same block):
// black where the sum of squares is at least edgeSum. Rows and columns of the rectangle's last
// row and column are not written.
void DifferentiateArea(const PixelBlock& src, const PixelBlock& dst, const PixelRect& r,
                       std::int32_t edgeSum);
