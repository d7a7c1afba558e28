#pragma once
// Windowed-sinc FIR kernels on float signals: design, filtering and frequency responses.
// Frequencies are in cycles per sample (0 .. 0.5). Kernel types: 0 low-pass (f1), 1 high-pass
// (f1), 2 band-pass (f1 .. f2), 3 band-stop (f1 .. f2), 4 differentiator (f1), 5 band-limited
// Hilbert transformer (f1 .. f2). Any other type gives a kernel of zeros.

#include <cstdint>

// A kernel of 2c + 1 taps, c = n / 2, into taps[0 .. n): the ideal response of the type, each
// side tap multiplied by (sin a / a)^2 with a = pi k / c. An even n designs the n - 1 taps of
// c = (n - 1) / 2 and sets the last entry to 0, so that exactly n entries are written. Returns the
// number of taps designed (0 for n < 1).
std::int32_t DesignFirKernel(float* taps, double f1, double f2, std::int32_t n, std::int32_t type);

// out(i) = gain x sum over t of tap(t) x(i - c + t), with the kernel of (order / 2) x 2 + 1 taps
// (an order below 0 counts as 0) and samples beyond the ends repeating the first or last one;
// for type 0 the sum is also divided by the sum of the taps (unless that sum is 0). out may be x.
// False when n < 1 or the memory cannot be had (out unchanged).
bool FirFilter(const float* in, float* out, float f1, float f2, float gain, std::int32_t n,
               std::int32_t type, std::int32_t order);

// |response| of the kernel of `taps` taps at points / 2 frequencies j / points into out: types
// 0 to 3 tap(c) + sum over m = 1 .. c - 1 of 2 tap(c + m) cos(2 pi j m / points); types 4 and 5
// the same sum with sine and without tap(c). False for points < 2, taps < 1 or no memory.
bool FirResponse(double f1, double f2, std::int32_t taps, std::int32_t type, std::int32_t points,
                 float* out);
// FirResponse at 512 frequencies spaced 1 / 1024.
bool FirResponse512(double f1, double f2, std::int32_t taps, std::int32_t type, float* out);
