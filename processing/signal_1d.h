#pragma once
// Plain one-dimensional float signal routines: largest value, windows, the power spectrum,
// running and box means, shifts and the running median. Outputs may be the inputs themselves
// (out == x): every result is computed from the input as it was before the call.

#include <cstdint>

// *max = the largest of the n values (not-a-number values are passed over; 0 for n < 1).
void MaxValue(const float* x, std::int32_t n, float* max);
// Divides every value by the largest one when that is above 0; otherwise leaves the array.
void NormaliseToMax(float* x, std::int32_t n);

// Multiplies x by a window in place and stores the sum of the weights: type 0 none (sum n);
// type 1 triangular, i / (n/2) for i < n/2 and (n - i) / (n/2) above (a single sample keeps
// weight 1); any other type Hamming, 0.54 - 0.46 cos(2 pi i / n).
void ApplyWindow(float* x, std::int32_t n, std::int32_t type, float* sum);

// out(i) = (re^2 + im^2) / window sum of the forward transform of the N = 2^m windowed samples,
// i = 0 .. N - 1; x itself is not changed. False when m is outside 0 .. kMaxFftLog2 or there is
// no memory.
bool PowerSpectrum(const float* x, float* out, std::int32_t m, std::int32_t window);

// Mean of the samples i - w/2 + 1 .. i + w/2 that lie inside, by a running sum (the window cut
// short at both ends). A width below 2 copies the samples.
bool RunningMean1DFloat(const float* x, float* out, std::int32_t w, std::int32_t n);

// w made odd (an even w becomes w + 1; below 1 becomes 1); out(i) = mean of x(i - w/2 .. i + w/2)
// for i = w/2 .. n - w/2 - 1; the other outputs are the inputs.
bool BoxSmooth1D(const float* x, float* out, std::int32_t w, std::int32_t n);

// In place: s >= 0 moves the samples s places towards index 0, zeros entering at the end; s < 0
// moves them -s places the other way, zeros entering at the start. |s| >= n leaves zeros.
void ShiftSignal(float* x, std::int32_t n, std::int32_t s);
// As ShiftSignal, but for s >= 0 the samples leaving at the start come back at the end (a
// rotation by s modulo n).
void ShiftSignalWrap(float* x, std::int32_t n, std::int32_t s);

// w limited to 256; for i = w/2 .. n - w/2 - 1 the w samples from i - w/2 sorted ascending
// (not-a-number after every number), out(i) = the sorted sample at w/2. The outputs nearer the
// ends than that, and all of them for w < 1, are the inputs.
bool Median1D(const float* x, float* out, std::int32_t n, std::int32_t w);

inline constexpr std::int32_t kMaxMedianWindow = 256;
