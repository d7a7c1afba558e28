#pragma once
// The overlay arithmetic over runs of bytes: out[i] from a[i] (picture 0) and b[i] (picture 1)
// for 0 <= i < n, giving for every pair of bytes exactly what BlendByte and DifferenceByte
// give. `out` may be `a` itself, no other overlap. The vector lanes run the same steps as the
// single bytes: the blend its float multiplications and addition (the halves at 50 percent, where
// the float sum is exact), the difference the integer form of 128 - (a - b) 1.5.

#include <cstdint>

void BlendRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n,
              float percent);
void DifferenceRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t n);
