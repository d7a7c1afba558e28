#pragma once
// The sums of s t of a correlation search for every placement at once: per byte of a pixel, the
// window and the template are transformed in double precision (double_fft.h), multiplied
// and transformed back, and each result is rounded to the integer the exact sum must be. The
// rounding is only trusted within a proven bound on the transforms' error; a value farther from
// an integer than the bound is summed directly instead, and a search whose bound is too wide for
// the rounding to be sure takes no transform at all. The sums are thus the exact ones, equal to a
// direct sum at every placement.

#include <cstdint>
#include <functional>

#include "platform/work_memory.h"
#include "processing/pixel_block.h"

// Byte c's exact sum of s t at placement (x, y) of the window.
using ExactCrossSum = std::function<std::int64_t(std::int32_t c, std::int32_t x, std::int32_t y)>;

struct CorrelationSums {
    platform::WorkBlock block;  // [byte of a pixel][row][column] of placements, 64-bit
    std::int32_t cols = 0, rows = 0;
    std::int64_t recomputed = 0;  // placements whose value was summed directly

    explicit operator bool() const { return static_cast<bool>(block); }
    std::int64_t* Sums() const {
        return reinterpret_cast<std::int64_t*>(const_cast<unsigned char*>(block.data()));
    }
    std::int64_t At(std::int32_t c, std::int32_t x, std::int32_t y) const {
        return Sums()[(std::int64_t{c} * rows + y) * cols + x];
    }
};

// Whether the transforms are expected to cost less than summing w x h x bpp products at every
// placement of a w x h template in a winW x winH window.
bool TransformCorrelationPays(std::int32_t winW, std::int32_t winH, std::int32_t w, std::int32_t h,
                              std::int32_t bpp);

// The sums of the w x h template (rows of w pixels at px's depth, packed) at every placement
// inside window win of px. Empty when the template does not fit the window, the memory cannot be
// had, or the error bound leaves the rounding unsure: the caller then sums every placement.
CorrelationSums TransformCorrelationSums(const PixelBlock& px, const PixelRect& win,
                                         const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                                         const ExactCrossSum& exact);

// An upper bound on the error of any value the transforms give for a correlation of size
// 2^log2Size (both sides together) whose window values (as transformed) have sum of squares
// windowSquares and whose template (values not negative) has sum templateSum.
double CorrelationErrorBound(std::int32_t log2Size, std::int64_t windowSquares,
                             std::int64_t templateSum);

// One row of transformed values approx[x] x scale, x < count, rounded into out[x] plus offset:
// the nearest integer where the value lies within bound of it and below 2^51 in magnitude, and
// the sum with the offset is not negative; exact(x) elsewhere. Returns how many came from exact.
std::int32_t RoundCorrelationRow(const double* approx, std::int32_t count, double scale,
                                 double bound, std::int64_t offset, std::int64_t* out,
                                 const std::function<std::int64_t(std::int32_t)>& exact);
