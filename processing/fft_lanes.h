#pragma once
// Many transforms of the same length at once, for the planes and the row filters. Sample i of
// transform l lies at data[i * stride + l]: the transforms are lanes side by side, so the vector
// units run the same butterfly for several transforms together. Every lane gets exactly the
// operations of Fft1D, in the same order, so each result equals Fft1D's bit for bit.

#include <cstdint>
#include <vector>

// Twiddles and the output order of one transform length and direction.
struct FftPlan {
    std::int32_t m = 0;
    std::int32_t n = 1;
    // Stage s (0-based) holds its n >> (s + 1) twiddles from offset n - (n >> s).
    std::vector<double> twr, twi;
    // Position of the output sample k after the butterflies (bit reversal of k).
    std::vector<std::int32_t> rev;
};

// False when the memory cannot be had or m is outside 0 .. kMaxFftLog2.
bool MakeFftPlan(std::int32_t m, std::int32_t dir, FftPlan& plan);

// The butterflies of every stage on `lanes` transforms (lanes <= stride); the output stays in
// the order of plan.rev.
void FftLanes(const FftPlan& plan, float* re, float* im, std::int64_t stride, std::int32_t lanes);

// How many transforms one gathered block holds.
inline constexpr std::int32_t kFftLaneBlock = 16;
