/*
 * Designs windowed-sinc FIR kernels, then uses them to filter float signals and to tabulate
 * magnitude responses. SideTap and CentreTap give each type's ideal response. DesignFirKernel lays
 * those taps around a centre, mirrored for types 0 to 3 and negated on the left for types 4 and 5,
 * and tapers the side taps with a squared sinc window. FirFilter and FirResponse each design a
 * kernel into scratch memory first, then convolve with it or sum its cosine or sine series.
 */
#include "processing/fir_filter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "processing/scratch_memory.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The tap at c + k of the ideal response (k >= 1); the tap at c - k is this value for the
// symmetric types and its negation for types 4 and 5.
double SideTap(double f1, double f2, std::int32_t k, std::int32_t type) {
    // x is 2 pi k, so sin(x f) is the sine at the tap's distance times the cut-off; the band forms
    // are differences of two low-pass responses.
    const double x = 2 * kPi * k;
    switch (type) {
        case 0:
            return std::sin(x * f1) / (kPi * k);
        case 1:
            return -std::sin(x * f1) / (kPi * k);
        case 2:
            return (std::sin(x * f2) - std::sin(x * f1)) / (kPi * k);
        case 3:
            return (std::sin(x * f1) - std::sin(x * f2)) / (kPi * k);
        case 4:
            return (x * f1 * std::cos(x * f1) - std::sin(x * f1)) / (kPi * kPi * k * k);
        case 5:
            return (std::cos(x * f1) - std::cos(x * f2)) / (kPi * k);
        default:
            return 0.0;
    }
}

// The centre tap is the limit of the low-pass side tap as k goes to 0, which is 2 f, plus 1 for
// the high-pass and band-stop forms; types 4 and 5 have 0 there.
double CentreTap(double f1, double f2, std::int32_t type) {
    switch (type) {
        case 0:
            return 2 * f1;
        case 1:
            return 1 - 2 * f1;
        case 2:
            return 2 * (f2 - f1);
        case 3:
            return 1 - 2 * (f2 - f1);
        default:
            return 0.0;
    }
}

}  // namespace

std::int32_t DesignFirKernel(float* taps, double f1, double f2, std::int32_t n, std::int32_t type) {
    if (n < 1) return 0;
    // Example: n = 7 gives c = 3 and taps 0 .. 6; n = 8 also gives c = 3, and taps[7] is set to 0
    // below.
    const std::int32_t c = (n % 2 == 0 ? n - 1 : n) / 2;
    if (n % 2 == 0) taps[n - 1] = 0.0f;
    taps[c] = static_cast<float>(CentreTap(f1, f2, type));
    const bool odd = type == 4 || type == 5;
    for (std::int32_t k = 1; k <= c; ++k) {
        const float t = static_cast<float>(SideTap(f1, f2, k, type));
        taps[c + k] = t;
        taps[c - k] = odd ? -t : t;
    }
    // The window is near 1 close to the centre and reaches sin(pi) / pi, about 0, at k = c, so the
    // outermost taps end close to zero; with c = 0 (n of 1 or 2) the loop does not run, so there
    // is no division by c.
    for (std::int32_t k = 1; k <= c; ++k) {
        const double a = kPi * k / c;
        const double s = std::sin(a) / a;
        taps[c + k] = static_cast<float>(taps[c + k] * (s * s));
        taps[c - k] = static_cast<float>(taps[c - k] * (s * s));
    }
    return 2 * c + 1;
}

bool FirFilter(const float* in, float* out, float f1, float f2, float gain, std::int32_t n,
               std::int32_t type, std::int32_t order) {
    if (n < 1) return false;
    // The count is always odd: order 4 or 5 gives 5 taps, and an order of 0, 1 or below 0 gives a
    // single tap, with c = k / 2 taps on each side.
    const std::int32_t k = std::max(order, 0) / 2 * 2 + 1;
    const std::int32_t c = k / 2;
    ScratchArray<float> taps = NewScratch<float>(static_cast<std::size_t>(k)),
                        copy = NewScratch<float>(static_cast<std::size_t>(n));
    if (!taps || !copy) return false;
    DesignFirKernel(taps.get(), f1, f2, k, type);
    double tapSum = 0;
    for (std::int32_t t = 0; t < k; ++t) tapSum += taps[t];
    // Summing from a copy lets out be the same array as in; otherwise outputs already written
    // would feed later sums.
    std::copy(in, in + n, copy.get());
    for (std::int32_t i = 0; i < n; ++i) {
        double s = 0;
        for (std::int32_t t = 0; t < k; ++t) {
            const std::int64_t j = std::clamp<std::int64_t>(std::int64_t{i} - c + t, 0, n - 1);
            s += static_cast<double>(taps[t]) * copy[j];
        }
        s *= gain;
        // Dividing by the taps' sum gives the low-pass a gain of exactly `gain` on a constant
        // signal.
        if (type == 0 && tapSum != 0) s /= tapSum;
        out[i] = static_cast<float>(s);
    }
    return true;
}

bool FirResponse(double f1, double f2, std::int32_t taps, std::int32_t type, std::int32_t points,
                 float* out) {
    if (points < 2 || taps < 1) return false;
    ScratchArray<float> kernel = NewScratch<float>(static_cast<std::size_t>(taps));
    if (!kernel) return false;
    // c comes from the count actually designed: taps = 5 gives c = 2, so only m = 1 enters the
    // sum; taps = 4 designs 3 taps, c = 1, and the sum is empty.
    const std::int32_t c = DesignFirKernel(kernel.get(), f1, f2, taps, type) / 2;
    const bool sine = type == 4 || type == 5;
    for (std::int32_t j = 0; j < points / 2; ++j) {
        double s = sine ? 0.0 : kernel[c];
        for (std::int32_t m = 1; m <= c - 1; ++m) {
            const double a = 2 * kPi * j * m / points;
            s += 2 * kernel[c + m] * (sine ? std::sin(a) : std::cos(a));
        }
        out[j] = static_cast<float>(std::fabs(s));
    }
    return true;
}

bool FirResponse512(double f1, double f2, std::int32_t taps, std::int32_t type, float* out) {
    return FirResponse(f1, f2, taps, type, 1024, out);
}
