#pragma once
// Transforms in the style of a 1-based numerical library: every argument passed by reference,
// element e of an array at index e - 1. Decimation in time: the sequence is put into
// bit-reversed order first, then the butterflies run with an angle that starts at pi and halves
// at each stage; twiddles are accumulated in double precision, samples kept as floats. A
// positive sign is the forward transform (kernel exp(-2 pi i k n / N)), a negative one the
// inverse; nothing is scaled. No state is kept between calls.

#include <cstdint>

// The sequence first, first + spacing, ... up to total (1-based) of re and im. sign 0 does
// nothing; otherwise sign is left holding pi with the sign it had. False, with nothing changed,
// when first or spacing is below 1, first lies beyond total, or the sequence's length is not a
// power of two.
bool Fft1DStrided(float* re, float* im, const std::int32_t& total, const std::int32_t& first,
                  const std::int32_t& spacing, float& sign);

// The transform of an nx x ny array (leading dimension nx): every column (spacing nx), then every
// row. False, with nothing changed, unless nx and ny are powers of two.
bool Fft2DRef(float* re, float* im, const std::int32_t& nx, const std::int32_t& ny, float& sign);

// Fft2DRef with sign +1 (inverse 0) or -1 (inverse non-zero).
bool Fft2DByFlag(float* re, float* im, std::int32_t nx, std::int32_t ny, std::int32_t inverse);

// a to the power b.
double PowRef(const double* a, const double* b);
