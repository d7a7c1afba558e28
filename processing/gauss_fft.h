#pragma once
// Smoothing and deconvolution of float signals through the transform of fft1d.h: circular
// convolution of N = 2^m samples (m passed, 1 .. kMaxFftLog2) with a box or a Gaussian kernel,
// and inverse filters of a Gaussian. Spectra of 2N floats hold the N real parts, then the N
// imaginary parts. Every routine returns false, leaving its output unchanged, for arguments it
// cannot use (a kernel longer than N, a width or sigma that gives no kernel) or when its memory
// cannot be had. Outputs hold N floats (2N for spectra) and may be the inputs themselves.

#include <cstdint>
#include <memory>

#include "processing/scratch_memory.h"

// Circular convolution with w ones (1 <= w <= N), divided by w x N, then ShiftSignal by w/2.
bool BoxSmoothFft(const float* x, float* out, std::int32_t m, std::int32_t w);

// Direct convolution of n samples with a Gaussian of K = 2^m + 1 taps, sigma = 2^m / 6, over the
// taps -K/2 .. K/2 - 1 (the last tap is not used), samples beyond the ends repeating the first or
// last one; divided by the sum of all K taps plus the outermost tap once more.
bool GaussSmooth1D(const float* x, float* out, std::int32_t m, std::int32_t n);

// Kernel of K = trunc(6 sigma) entries (2 <= K <= N): exp(-k^2 / (2 sigma^2)) at K/2 + k and
// K/2 - k for k < K/2; circular convolution divided by N x kernel sum; ShiftSignal by K/2.
bool GaussSmoothFft(const float* x, float* out, std::int32_t m, float sigma);

// The same kernel; the spectrum of x divided by the kernel's, X conj(G) / |G|^2 (a frequency
// where G is 0 gives 0); inverse; divided by N x kernel sum, times 25. A result too large for a
// float (a kernel spectrum too close to 0) makes every such sample 0 and the call return false.
bool GaussDeconvolveFft(const float* x, float* out, std::int32_t m, float sigma);

// The 32-point Gaussian (sigma 32/6) against its inverse filter: true when their product is 1
// at every frequency where the Gaussian's spectrum is not 0.
bool GaussInverseSelfTest();

// Kernel of K = 2^mk entries (mk <= m), exp(-(k - K/2)^2 / (2 sigma^2)) with sigma = K/6;
// circular convolution divided by N x kernel sum; ShiftSignalWrap by K/2.
bool GaussSmoothFftPow2(const float* x, float* out, std::int32_t m, std::int32_t mk);

// The Gaussian of N points around N/2 with sigma = N/6, its inverse filter conj(G) / |G|^2 (0
// where G is 0), transformed back (not scaled) into out: 2N floats.
bool GaussInverseImpulse(float* out, std::int32_t m);

// The spectrum G of the Gaussian of 2^mk entries (as GaussSmoothFftPow2) with sigma = N/6;
// out = N x 2^mk x conj(G) / (|G|^2 + 4), 2N floats.
bool InverseGaussFilter(float* out, std::int32_t m, std::int32_t mk);
// X times the real part of the inverse filter of InverseGaussFilter's kernel laid around index 0
// (its entries -2^mk/2 .. 2^mk/2 - 1, the negative ones wrapping to the end), whose spectrum has
// the same magnitude and no phase; inverse; divided by N^2. The signal is not moved, so no
// shift follows.
bool DeconvolveFft(const float* x, float* out, std::int32_t m, std::int32_t mk);

// The Gaussian with sigma = 2^mk / 6 (0 <= mk <= 30) over all N points around N/2; circular
// convolution divided by N x kernel sum; ShiftSignalWrap by N/2.
bool GaussSmoothFftWide(const float* x, float* out, std::int32_t m, std::int32_t mk);
// As InverseGaussFilter with sigma = 2^mk / 6, the Gaussian over all N points around N/2, and
// 0.01 in place of 4.
bool InverseGaussFilterWide(float* out, std::int32_t m, std::int32_t mk);
// As DeconvolveFft with InverseGaussFilterWide; divided by N^2 x 2.4; ShiftSignalWrap by N/2.
bool DeconvolveFftWide(const float* x, float* out, std::int32_t m, std::int32_t mk);

// A filter given by its spectrum, applied to many signals of the same length (the row filters
// prepare it once per picture). Applying it to x gives exactly what the routine it was
// prepared for gives.
struct SignalFilter {
    std::int32_t m = 0;
    ScratchArray<float> re, im;  // N each; im empty: multiply by re alone
    double divisor = 1;          // the result is divided by this
    std::int32_t shift = 0;
    bool wrap = false;  // ShiftSignalWrap, else ShiftSignal
};
bool PrepareGaussSmoothWide(std::int32_t m, std::int32_t mk, SignalFilter& f);
bool PrepareDeconvolveWide(std::int32_t m, std::int32_t mk, SignalFilter& f);
// re and im are scratch of N floats each; out may be x.
void ApplySignalFilter(const SignalFilter& f, const float* x, float* out, float* re, float* im);

// The largest sigma exponent of the wide routines.
inline constexpr std::int32_t kMaxWideSigmaLog2 = 30;
