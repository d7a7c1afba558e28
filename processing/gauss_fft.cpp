/*
 * Builds SignalFilters from the spectrum of a Gaussian or box kernel, or from a regularised
 * inverse of that spectrum, and applies them with the one-dimensional transform; GaussSmooth1D
 * alone convolves directly. A Kernel is filled with entries, then Transform records their sum and
 * replaces them with the spectrum. FilterOfKernel then moves that spectrum into the filter and
 * leaves the Kernel empty, so it must be the last use of the Kernel. ApplySignalFilter runs the
 * forward transform, product, inverse transform, division and shift, and Run only allocates its
 * two scratch arrays of 2^m floats.
 */
#include "processing/gauss_fft.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "processing/fft1d.h"
#include "processing/scratch_memory.h"
#include "processing/signal_1d.h"

namespace {

bool ValidLog2(std::int32_t m) {
    return m >= 1 && m <= kMaxFftLog2;
}

float Gauss(double d, double sigma) {
    return static_cast<float>(std::exp(-(d * d) / (2 * sigma * sigma)));
}

// A kernel of N entries (zeros where it has none) and its spectrum.
struct Kernel {
    std::int32_t m = 0, n = 0;
    ScratchArray<float> re, im;
    double sum = 0;  // of the entries, before the transform

    // Entries left unset stay zero, so a kernel shorter than N is zero-padded to the transform
    // length.
    bool Allocate(std::int32_t log2) {
        m = log2;
        n = std::int32_t{1} << log2;
        re = NewScratch<float>(static_cast<std::size_t>(n));
        im = NewScratch<float>(static_cast<std::size_t>(n));
        if (!re || !im) return false;
        std::fill(re.get(), re.get() + n, 0.0f);
        std::fill(im.get(), im.get() + n, 0.0f);
        return true;
    }
    // There is no range check; every caller keeps i below n.
    void Set(std::int64_t i, float v) { re[i] = v; }
    void Transform() {
        // The sum is taken before Fft1D overwrites re with the spectrum; divisors built from it
        // keep the kernel's overall size out of the output level.
        sum = 0;
        for (std::int32_t i = 0; i < n; ++i) sum += re[i];
        Fft1D(re.get(), im.get(), m, kFftForward);
    }
};

// The Gaussian of `count` entries from index 0, exp(-(k - count/2)^2 / (2 sigma^2)).
bool GaussFrom0(std::int32_t m, std::int64_t count, double sigma, Kernel& k) {
    if (!k.Allocate(m)) return false;
    for (std::int64_t i = 0; i < count; ++i)
        k.Set(i, Gauss(static_cast<double>(i - count / 2), sigma));
    k.Transform();
    return true;
}

// out = N x scale x conj(G) / (|G|^2 + c), 2N floats; 0 where the denominator is 0.
void InverseOf(const Kernel& k, double scale, double c, float* out) {
    for (std::int32_t i = 0; i < k.n; ++i) {
        const double gr = k.re[i], gi = k.im[i], den = gr * gr + gi * gi + c;
        // Any c > 0 keeps the denominator above 0; with c = 0, a bin where G is exactly 0 gives 0
        // instead of a division by zero.
        const double f = den == 0 ? 0.0 : static_cast<double>(k.n) * scale / den;
        // Real parts go into out[0 .. n) and imaginary parts into out[n .. 2n).
        out[i] = static_cast<float>(gr * f);
        out[k.n + i] = static_cast<float>(-gi * f);
    }
}

// The filter of a kernel's spectrum (complex product).
bool FilterOfKernel(Kernel& k, double divisor, std::int32_t shift, bool wrap, SignalFilter& f) {
    f.m = k.m;
    // The spectrum is moved, not copied, so the filter owns it and k's arrays are null afterwards.
    f.re = std::move(k.re);
    f.im = std::move(k.im);
    f.divisor = divisor;
    f.shift = shift;
    f.wrap = wrap;
    return true;
}

// The filter that multiplies by the real part of an inverse filter's spectrum.
bool FilterOfInverse(const Kernel& k, double scale, double c, double divisor, std::int32_t shift,
                     bool wrap, SignalFilter& f) {
    ScratchArray<float> inverse =
        NewScratch<float>(static_cast<std::size_t>(2 * std::int64_t{k.n}));
    f.re = NewScratch<float>(static_cast<std::size_t>(k.n));
    if (!inverse || !f.re) return false;
    InverseOf(k, scale, c, inverse.get());
    // Only the real half of the inverse is kept, and f.im is cleared, so ApplySignalFilter takes
    // its real-only branch and scales both parts of each bin by the same value.
    std::copy(inverse.get(), inverse.get() + k.n, f.re.get());
    f.im.reset();
    f.m = k.m;
    f.divisor = divisor;
    f.shift = shift;
    f.wrap = wrap;
    return true;
}

bool Run(const SignalFilter& f, const float* x, float* out) {
    // x and out need n = 2^m samples each; the result is false only when the scratch memory cannot
    // be had.
    const std::int32_t n = std::int32_t{1} << f.m;
    ScratchArray<float> re = NewScratch<float>(static_cast<std::size_t>(n)),
                        im = NewScratch<float>(static_cast<std::size_t>(n));
    if (!re || !im) return false;
    ApplySignalFilter(f, x, out, re.get(), im.get());
    return true;
}

bool PrepareGaussSmooth(std::int32_t m, float sigma, SignalFilter& f) {
    if (!ValidLog2(m) || !std::isfinite(sigma)) return false;
    const std::int32_t n = std::int32_t{1} << m;
    const double k6 = 6.0 * sigma;
    // The kernel spans about six sigma and must fit in N. Example: sigma 1 gives k6 = 6, kk = 6
    // and half = 3, with entries at indices 1 .. 5, the peak at 3, and a shift of 3.
    if (!(k6 >= 2.0) || k6 >= static_cast<double>(n) + 1.0) return false;
    const std::int32_t kk = static_cast<std::int32_t>(k6), half = kk / 2;
    Kernel k;
    if (!k.Allocate(m)) return false;
    for (std::int32_t i = 0; i < half; ++i) {
        const float g = Gauss(i, sigma);
        k.Set(half + i, g);
        k.Set(half - i, g);
    }
    k.Transform();
    return FilterOfKernel(k, static_cast<double>(n) * k.sum, half, false, f);
}

bool WideGauss(std::int32_t m, std::int32_t mk, Kernel& k) {
    if (!ValidLog2(m) || mk < 0 || mk > kMaxWideSigmaLog2) return false;
    const std::int32_t n = std::int32_t{1} << m;
    if (!k.Allocate(m)) return false;
    // Example: m = 10 and mk = 9 give sigma 512 / 6, about 85, over all 1024 entries centred at
    // 512.
    const double sigma = std::ldexp(1.0, mk) / 6.0;
    for (std::int32_t i = 0; i < n; ++i) k.Set(i, Gauss(i - n / 2, sigma));
    k.Transform();
    return true;
}

}  // namespace

// x is copied into re before out is written, so out may be x. re and im are the caller's scratch
// of n floats each, so many rows can be filtered without allocating.
void ApplySignalFilter(const SignalFilter& f, const float* x, float* out, float* re, float* im) {
    const std::int32_t n = std::int32_t{1} << f.m;
    std::copy(x, x + n, re);
    std::fill(im, im + n, 0.0f);
    Fft1D(re, im, f.m, kFftForward);
    if (f.im) {
        for (std::int32_t i = 0; i < n; ++i) {
            const float xr = re[i], xi = im[i], gr = f.re[i], gi = f.im[i];
            re[i] = xr * gr - xi * gi;
            im[i] = xr * gi + xi * gr;
        }
    } else {
        for (std::int32_t i = 0; i < n; ++i) {
            re[i] *= f.re[i];
            im[i] *= f.re[i];
        }
    }
    Fft1D(re, im, f.m, kFftInverse);
    for (std::int32_t i = 0; i < n; ++i) out[i] = static_cast<float>(re[i] / f.divisor);
    if (f.wrap)
        ShiftSignalWrap(out, n, f.shift);
    else
        ShiftSignal(out, n, f.shift);
}

bool PrepareGaussSmoothWide(std::int32_t m, std::int32_t mk, SignalFilter& f) {
    Kernel k;
    if (!WideGauss(m, mk, k)) return false;
    return FilterOfKernel(k, static_cast<double>(k.n) * k.sum, k.n / 2, true, f);
}

bool PrepareDeconvolveWide(std::int32_t m, std::int32_t mk, SignalFilter& f) {
    Kernel k;
    if (!WideGauss(m, mk, k)) return false;
    const double n = k.n;
    // The inverse uses scale 2^mk and regulariser 0.01; the divisor is N^2 x 2.4 (about 2.5
    // million for N = 1024), and the shift of N / 2 wraps.
    return FilterOfInverse(k, std::ldexp(1.0, mk), 0.01, n * n * 2.4, k.n / 2, true, f);
}

bool BoxSmoothFft(const float* x, float* out, std::int32_t m, std::int32_t w) {
    if (!ValidLog2(m) || w < 1 || w > (std::int32_t{1} << m)) return false;
    Kernel k;
    if (!k.Allocate(m)) return false;
    // The kernel is w ones from index 0, with divisor w x N and a shift of w / 2 (2 for w = 5).
    for (std::int32_t i = 0; i < w; ++i) k.Set(i, 1.0f);
    k.Transform();
    SignalFilter f;
    FilterOfKernel(k, static_cast<double>(w) * k.n, w / 2, false, f);
    return Run(f, x, out);
}

// Direct convolution with a Gaussian of sigma 2^m / 6 over 2^m + 1 taps. m sets only the width and
// n is the signal length; samples beyond the ends repeat the first or last one, and the copy lets
// out be in.
bool GaussSmooth1D(const float* in, float* out, std::int32_t m, std::int32_t n) {
    if (!ValidLog2(m) || n < 1) return false;
    const std::int32_t half = std::int32_t{1} << (m - 1);  // K / 2 for K = 2^m + 1
    const double sigma = std::ldexp(1.0, m) / 6.0;
    ScratchArray<float> taps =
                            NewScratch<float>(static_cast<std::size_t>(2 * std::int64_t{half} + 1)),
                        x = NewScratch<float>(static_cast<std::size_t>(n));
    if (!taps || !x) return false;
    double sum = 0;
    for (std::int32_t t = -half; t <= half; ++t) {
        taps[t + half] = Gauss(t, sigma);
        sum += taps[t + half];
    }
    sum += taps[2 * half];
    std::copy(in, in + n, x.get());
    for (std::int64_t i = 0; i < n; ++i) {
        double s = 0;
        for (std::int64_t t = -half; t < half; ++t)
            s += static_cast<double>(taps[t + half]) * x[std::clamp<std::int64_t>(i + t, 0, n - 1)];
        out[i] = static_cast<float>(s / sum);
    }
    return true;
}

bool GaussSmoothFft(const float* x, float* out, std::int32_t m, float sigma) {
    SignalFilter f;
    return PrepareGaussSmooth(m, sigma, f) && Run(f, x, out);
}

bool GaussDeconvolveFft(const float* x, float* out, std::int32_t m, float sigma) {
    SignalFilter g;
    if (!PrepareGaussSmooth(m, sigma, g)) return false;
    const std::int32_t n = std::int32_t{1} << m;
    ScratchArray<float> re = NewScratch<float>(static_cast<std::size_t>(n)),
                        im = NewScratch<float>(static_cast<std::size_t>(n));
    if (!re || !im) return false;
    std::copy(x, x + n, re.get());
    std::fill(im.get(), im.get() + n, 0.0f);
    Fft1D(re.get(), im.get(), m, kFftForward);
    for (std::int32_t i = 0; i < n; ++i) {
        // Divides by G as conj(G) / |G|^2 in each bin, with 0 where G is exactly 0; g.im is set
        // because FilterOfKernel moved the kernel's imaginary part in.
        const double xr = re[i], xi = im[i], gr = g.re[i], gi = g.im[i];
        const double den = gr * gr + gi * gi;
        re[i] = den == 0 ? 0.0f : static_cast<float>((xr * gr + xi * gi) / den);
        im[i] = den == 0 ? 0.0f : static_cast<float>((xi * gr - xr * gi) / den);
    }
    Fft1D(re.get(), im.get(), m, kFftInverse);
    bool finite = true;
    for (std::int32_t i = 0; i < n; ++i) {
        // Non-finite samples become 0 and make the result false, though every sample is still
        // written.
        const float v = static_cast<float>(re[i] / g.divisor * 25.0);
        finite = finite && std::isfinite(v);
        out[i] = std::isfinite(v) ? v : 0.0f;
    }
    return finite;
}

bool GaussInverseSelfTest() {
    Kernel k;
    if (!WideGauss(5, 5, k)) return false;  // 32 points, sigma 32 / 6
    float inverse[64];
    InverseOf(k, 1.0 / k.n, 0.0, inverse);  // conj(G) / |G|^2
    // The product of each bin of G with its inverse must be 1 within 1e-3 in the real part and 0
    // within 1e-3 in the imaginary part. Bins where G is exactly 0 are skipped, since InverseOf
    // puts 0 there.
    for (std::int32_t i = 0; i < k.n; ++i) {
        if (k.re[i] == 0.0f && k.im[i] == 0.0f) continue;
        const double pr = static_cast<double>(k.re[i]) * inverse[i] -
                          static_cast<double>(k.im[i]) * inverse[32 + i];
        const double pi = static_cast<double>(k.re[i]) * inverse[32 + i] +
                          static_cast<double>(k.im[i]) * inverse[i];
        if (std::fabs(pr - 1.0) > 1e-3 || std::fabs(pi) > 1e-3) return false;
    }
    return true;
}

bool GaussSmoothFftPow2(const float* x, float* out, std::int32_t m, std::int32_t mk) {
    if (!ValidLog2(m) || mk < 0 || mk > m) return false;
    // Example: mk = 3 lays 8 entries with the peak at index 4 and sigma 8 / 6, with a wrapped
    // shift of 4.
    const std::int64_t kk = std::int64_t{1} << mk;
    Kernel k;
    if (!GaussFrom0(m, kk, static_cast<double>(kk) / 6.0, k)) return false;
    SignalFilter f;
    FilterOfKernel(k, static_cast<double>(k.n) * k.sum, static_cast<std::int32_t>(kk / 2), true, f);
    return Run(f, x, out);
}

bool GaussInverseImpulse(float* out, std::int32_t m) {
    if (!ValidLog2(m)) return false;
    const std::int32_t n = std::int32_t{1} << m;
    Kernel k;
    if (!k.Allocate(m)) return false;
    // sigma is N / 6 over all N entries, centred at N / 2.
    for (std::int32_t i = 0; i < n; ++i) k.Set(i, Gauss(i - n / 2, n / 6.0));
    k.Transform();
    ScratchArray<float> inverse = NewScratch<float>(static_cast<std::size_t>(2 * std::int64_t{n}));
    if (!inverse) return false;
    // conj(G) / |G|^2, and 0 where G is 0.
    for (std::int32_t i = 0; i < n; ++i) {
        const double gr = k.re[i], gi = k.im[i], den = gr * gr + gi * gi;
        inverse[i] = den == 0 ? 0.0f : static_cast<float>(gr / den);
        inverse[n + i] = den == 0 ? 0.0f : static_cast<float>(-gi / den);
    }
    // The inverse transform runs in place on the two halves, so out gets 2N floats: the real
    // parts, then the imaginary parts, of the inverse filter's impulse response.
    Fft1D(inverse.get(), inverse.get() + n, m, kFftInverse);
    std::copy(inverse.get(), inverse.get() + 2 * std::int64_t{n}, out);
    return true;
}

bool InverseGaussFilter(float* out, std::int32_t m, std::int32_t mk) {
    if (!ValidLog2(m) || mk < 0 || mk > m) return false;
    const std::int64_t kk = std::int64_t{1} << mk;
    Kernel k;
    // The Gaussian's sigma comes from m, not mk; mk sets only how many entries there are (2^mk
    // from index 0) and the scale.
    if (!GaussFrom0(m, kk, std::ldexp(1.0, m) / 6.0, k)) return false;
    // Writes 2N floats into out, real parts then imaginary parts, with regulariser 4.
    InverseOf(k, static_cast<double>(kk), 4.0, out);
    return true;
}

bool DeconvolveFft(const float* x, float* out, std::int32_t m, std::int32_t mk) {
    if (!ValidLog2(m) || mk < 0 || mk > m) return false;
    const std::int64_t kk = std::int64_t{1} << mk;
    // The kernel's entries laid around index 0 (those before it wrapping to the end), so that the
    // real part of its inverse filter has no phase: the result stays where the signal is. Laid
    // from index 0, the real part would return half the signal kk places early, and no shift
    // could put both halves back.
    Kernel k;
    if (!k.Allocate(m)) return false;
    const double sigma = std::ldexp(1.0, m) / 6.0;
    for (std::int64_t i = 0; i < kk; ++i) {
        const std::int64_t d = i - kk / 2;
        // Example: kk = 4 gives d = -2, -1, 0, 1 at indices N - 2, N - 1, 0 and 1.
        k.Set(d < 0 ? d + k.n : d, Gauss(static_cast<double>(d), sigma));
    }
    k.Transform();
    SignalFilter f;
    const double n = k.n;
    // The divisor is N^2, with no shift and no wrap, since a kernel laid around 0 needs no moving.
    if (!FilterOfInverse(k, static_cast<double>(kk), 4.0, n * n, 0, false, f)) return false;
    return Run(f, x, out);
}

bool GaussSmoothFftWide(const float* x, float* out, std::int32_t m, std::int32_t mk) {
    SignalFilter f;
    return PrepareGaussSmoothWide(m, mk, f) && Run(f, x, out);
}

bool InverseGaussFilterWide(float* out, std::int32_t m, std::int32_t mk) {
    Kernel k;
    if (!WideGauss(m, mk, k)) return false;
    // Uses the same regulariser and scale as PrepareDeconvolveWide, but writes the full complex
    // inverse, 2N floats, into out.
    InverseOf(k, std::ldexp(1.0, mk), 0.01, out);
    return true;
}

bool DeconvolveFftWide(const float* x, float* out, std::int32_t m, std::int32_t mk) {
    SignalFilter f;
    return PrepareDeconvolveWide(m, mk, f) && Run(f, x, out);
}
