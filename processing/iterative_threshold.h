#pragma once
// The threshold of a 256-bin brightness histogram by repeated halving steps: each step moves
// the threshold halfway toward the histogram's first moment over bins 0..254.

#include <cstdint>

// One step from t: s1 = sum of i h(i) below t, s2 = t + sum of i h(i) from t to 254, each sum
// kept in single precision after every addition; the result (s1 + s2) / 2 truncated, stored in
// *out and returned. A t outside 0..256 reads only the bins that exist.
std::int32_t IterativeThresholdStep(const float* h, std::int32_t t, std::int32_t* out);

// *t = t0 after the given number of steps (t0 itself for none).
void IterativeThreshold(const float* h, std::int32_t t0, std::int32_t iterations, std::int32_t* t);
