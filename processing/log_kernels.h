#pragma once
// The Laplacian-of-Gaussian kernels of the multi-scale segmentation: ten scales, sigma = 1.5,
// 2.0, ..., 6.0 (scale 0 the finest), each an even size K and taps
//   L(dy, dx) = (r^2 / sigma^4 - 2 / sigma^2) x exp(-r^2 / (2 sigma^2)),  r^2 = dx^2 + dy^2,
// in double precision: the Laplacian of the unnormalised Gaussian, negative at the centre. A
// response applies the K x K taps at offsets -K/2 .. K/2 - 1 only, so the applied kernel is
// neither centred nor zero-sum (its taps sum to a small negative number); the segmentation
// relies on exactly that.

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kLogScales = 10;
inline constexpr int kLogMaxSize = 36;

// sigma = 1.5 + 0.5 s.
double LogSigma(int scale);
// 6 sigma + 1 at scale 0, 6 sigma at odd scales, 6 sigma - 1 at the other even ones.
inline constexpr std::array<std::int32_t, kLogScales> kLogKernelSize = {10, 12, 14, 18, 20,
                                                                        24, 26, 30, 32, 36};

// The K x K applied taps of one scale, row a (offset dy = a - K/2) after row, column b
// (dx = b - K/2) within a row.
//
// In exact arithmetic L(dy, dx) = R(dx) G(dy) + G(dx) R(dy) with G(t) = exp(-t^2 / (2 sigma^2))
// and R(t) = (t^2 / sigma^4 - 1 / sigma^2) G(t), so a response can also be had from one pass of
// each factor along the rows and one down the columns. That sum differs from the direct one by
// rounding only; separableError bounds the difference for levels 0 .. 255 (the direct sum's own
// rounding, the factors' departure from the taps, and the passes' rounding, with a margin of 4),
// so where the separable response lies farther than that from 0 its sign is the direct sum's.
struct LogKernel {
    std::int32_t size = 0;
    std::vector<double> taps;  // size x size
    std::vector<double> ramp;  // R(b - K/2), size of them
    std::vector<double> bell;  // G(b - K/2)
    double separableError = 0;
    double At(std::int32_t a, std::int32_t b) const { return taps[a * size + b]; }
};

LogKernel MakeLogKernel(int scale);
