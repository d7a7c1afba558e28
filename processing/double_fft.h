#pragma once
// Complex transforms of 2^m samples in double precision, radix 2, for exact-integer
// correlations (correlation_sums.h). The forward transform (kernel exp(-2 pi i k n / N)) takes
// natural order and leaves the output in bit-reversed order; the inverse (kernel
// exp(+2 pi i k n / N)) takes bit-reversed order and gives natural order. A product of two
// forward outputs therefore goes to the inverse as it lies, with no reordering. Nothing is
// scaled. Real and imaginary parts are separate arrays.

#include <cstdint>
#include <vector>

struct DoubleFftPlan {
    std::int32_t m = 0;
    std::int32_t n = 1;
    // The twiddles of the stage whose butterflies span s samples, exp(-2 pi i j / 2s) for
    // j < s, at [s + j]; each the double nearest the true value or next to it.
    std::vector<double> wr, wi;
};

// False when m is outside 0 .. 26 or the memory cannot be had.
bool MakeDoubleFftPlan(std::int32_t m, DoubleFftPlan& plan);

// One transform of contiguous samples.
void DoubleFftForward(const DoubleFftPlan& plan, double* re, double* im);
void DoubleFftInverse(const DoubleFftPlan& plan, double* re, double* im);

// Many transforms side by side: sample i of transform l at [i * stride + l], l < lanes, so the
// vector units take several at once. The forward one counts samples from `leading` on as zero:
// when leading is at most n / 2 they are neither read nor need to be set (they are written);
// otherwise they must hold zero.
void DoubleFftForwardLanes(const DoubleFftPlan& plan, double* re, double* im, std::int64_t stride,
                           std::int32_t lanes, std::int32_t leading);
void DoubleFftInverseLanes(const DoubleFftPlan& plan, double* re, double* im, std::int64_t stride,
                           std::int32_t lanes);
