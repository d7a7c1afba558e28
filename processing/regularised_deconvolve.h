#pragma once
// Regularised two-dimensional deconvolution in the by-reference style of fft_by_reference.h.
// Arrays hold nx x ny floats with leading dimension nx; A + iB is the kernel, C + iD the data,
// E + iF the solution. The caller runs it three times: with mode 4 and any other mode (not 2 or
// 3) to transform the data and the kernel in place, then with mode 2 or 3 for the solution.
//
// Modes 2 and 3, at every frequency (i, j) (1-based): u = (i - 1 while i <= nx/2 + 1, else
// nx + 1 - i) x 2 pi / (nx dx), v likewise with j, ny and dy; w = (u^2 + v^2)^p + 1 (at u = v = 0
// with p <= 0, v counts as 1, so that w stays finite); lambda = alpha / (dx dy)^2;
// den = 1 / (lambda w + |K|^2); E + iF = conj(K) G / (dx dy) x den (0 where lambda w + |K|^2 is
// 0). norms: 0 = sqrt(s1 dx dy / (nx ny)), 1 = sqrt(s2 dx dy), 2 = sqrt(alpha norm1^2 +
// norm0^2), 3 = sqrt(s3 / (dx dy)) / (dx dy), with s1 = sum |K (E + iF) dx dy - G|^2,
// s2 = sum |E + iF|^2 w / (nx ny), s3 = sum (alpha den)^2 w^2 |E + iF|^2 w / (nx ny).
// Mode 2 then multiplies E and F by (-1)^(i+j) / (nx ny) and transforms them back; mode 3
// leaves them as spectra.

#include <cstdint>

// False, with nothing changed, when nx or ny is not a power of two, or (modes 2 and 3) dx or dy
// is 0 or not finite.
bool RegularisedDeconvolve2D(float* A, float* B, float* C, float* D, const std::int32_t& nx,
                             const std::int32_t& ny, const float& dx, const float& dy,
                             const float& alpha, const float& p, const std::int32_t& mode,
                             float* norms, float* E, float* F);
