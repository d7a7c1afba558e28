#pragma once
// The complex Fourier transform of 2^m samples, radix 2, decimation in frequency. Data are two
// float arrays of N samples, real parts and imaginary parts. Each butterfly forms a + b and
// a - b in single precision and multiplies a - b by the stage's twiddle in double precision;
// the twiddle itself is accumulated in double precision, u = u x w after each step, starting
// from 1. The output is put into natural order at the end. Nothing is scaled: a forward
// transform followed by an inverse one gives the input multiplied by N.

#include <cstdint>

inline constexpr std::int32_t kFftForward = 1;
// Any direction other than kFftForward is the inverse transform.
inline constexpr std::int32_t kFftInverse = 2;

// The largest log2 of a transform length the routines accept.
inline constexpr std::int32_t kMaxFftLog2 = 26;

// In place on re[0 .. N) and im[0 .. N), N = 2^m. Forward: kernel exp(-2 pi i k n / N); inverse:
// exp(+2 pi i k n / N). m = 0 leaves the sample as it is; false (nothing changed) when m is
// below 0 or above kMaxFftLog2.
bool Fft1D(float* re, float* im, std::int32_t m, std::int32_t dir);

// The smallest m >= 1 with 2^m >= n, or -1 when n is not a power of two of at least 2 or is
// beyond kMaxFftLog2.
std::int32_t PowerOfTwoLog2(std::int64_t n);
