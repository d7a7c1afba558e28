#pragma once
// The two-dimensional transform of a plane of w x h complex values stored row by row (two float
// planes, real and imaginary): the transform of fft1d.h along every row, then along every
// column. Each row and each column gets exactly Fft1D's arithmetic, so the result is the same
// bit for bit as Fft1D called row by row and then column by column, whatever the number of
// threads. Nothing is scaled.

#include <cstdint>

// inverse 0: forward; any other value: inverse. w and h must be powers of two of at least 2
// (and at most 2^kMaxFftLog2); false, with the planes unchanged, for any other size or when
// the work memory cannot be had.
bool Fft2D(float* re, float* im, std::int32_t w, std::int32_t h, std::int32_t inverse);
