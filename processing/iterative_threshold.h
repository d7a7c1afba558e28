#pragma once
// The threshold the histogram page picks for a brightness histogram of 256 bins.
//
// One step takes the sums s1 = sum of i h(i) below t and s2 = sum of i h(i) from t to 254 (bin
// 255 never counts) and gives trunc((s1 + t + s2) / 2). The sums are not divided by the shares of
// pixels below and above t: together they are M = sum of i h(i) over bins 0 .. 254, so each step
// moves t halfway toward M, t' = trunc((M + t) / 2). The sums run in single precision, each
// product and addition formed in extended precision and the running sum kept as a float.

#include <cstdint>

// One step from t; the new threshold is stored in *out and returned. A t outside 0 .. 256 reads
// no bin outside the histogram: the sums take the bins of 0 .. 254 their ranges reach (bin 255
// stays out for t = 256 and above as well).
std::int32_t IterativeThresholdStep(const float h[256], std::int32_t t, std::int32_t* out);

// *t = the threshold after `iterations` steps from t0 (t0 for no iterations).
void IterativeThreshold(const float h[256], std::int32_t t0, std::int32_t iterations,
                        std::int32_t* t);
