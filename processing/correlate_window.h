#pragma once
// Normalised correlation of a window of an 8-bit image with a template of the same size:
//   sum(a t) / sqrt(sum(a^2) x sum(t^2))
// over the th x tw window whose lower left pixel is (x0, y0), where a are the window's levels
// minus their truncated mean (signed values: a level below the mean gives a negative a) and t
// the template's levels as they are. Image and template are planes with rows filled to
// PlaneStride(W), bottom row first; the template uses the image's row stride. The sums are exact
// integers; the quotient is a double.

#include <cstdint>

// The window's levels minus their truncated mean, into out (th rows of tw values, packed).
// Nothing is written when the window does not lie inside the w x h image.
void SubtractMean(const unsigned char* image, std::int32_t h, std::int32_t w, std::int32_t th,
                  std::int32_t tw, std::int32_t x0, std::int32_t y0, std::int32_t* out);

// The correlation, or 0 when the window does not lie inside the image or either sum of squares
// is 0 (a flat window or an empty template correlates with nothing).
double CorrelateWindow(const unsigned char* image, std::int32_t h, std::int32_t w,
                       const unsigned char* templ, std::int32_t th, std::int32_t tw,
                       std::int32_t x0, std::int32_t y0);
