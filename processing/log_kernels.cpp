/*
 * Builds the Laplacian-of-Gaussian taps of one scale together with their separable factors. It
 * also bounds how far a separable response can stray from the direct sum, so the segmentation can
 * rely on the sign of responses beyond that bound.
 */
#include "processing/log_kernels.h"

#include <cmath>

namespace {

// gamma_n = n u / (1 - n u): the relative bound of a sum of n rounded products.
double Gamma(double n) {
    // u = 2^-53 is the unit roundoff of double. The formula stays positive and finite only while n
    // u < 1.
    const double u = std::ldexp(1.0, -53);
    return n * u / (1.0 - n * u);
}

double SeparableError(const LogKernel& k) {
    const double u = std::ldexp(1.0, -53);
    double taps = 0, departure = 0, factors = 0;
    for (std::int32_t a = 0; a < k.size; ++a)
        for (std::int32_t b = 0; b < k.size; ++b) {
            const double l = std::fabs(k.At(a, b));
            const double p =
                k.ramp[static_cast<std::size_t>(b)] * k.bell[static_cast<std::size_t>(a)];
            const double q =
                k.bell[static_cast<std::size_t>(b)] * k.ramp[static_cast<std::size_t>(a)];
            taps += l;
            factors += std::fabs(p) + std::fabs(q);
            departure +=
                std::fabs(k.At(a, b) - (p + q)) + 4 * u * (std::fabs(p) + std::fabs(q) + l);
        }
    const double n = static_cast<double>(k.size) * k.size;
    // Each term is a bound per unit of level, and the 255 scales it to the largest level. The
    // direct sum uses gamma of its n taps, and the separable passes use gamma of 3K + 2.
    return 4 * 255 * (Gamma(n) * taps + departure + Gamma(3.0 * k.size + 2) * factors * 1.01);
}

}  // namespace

double LogSigma(int scale) {
    return 1.5 + 0.5 * scale;
}

LogKernel MakeLogKernel(int scale) {
    LogKernel k;
    // scale indexes kLogKernelSize directly, so it must lie in 0 .. 9.
    k.size = kLogKernelSize[static_cast<std::size_t>(scale)];
    const double sigma = LogSigma(scale);
    const double s2 = sigma * sigma;
    const double s4 = s2 * s2;
    const std::int32_t half = k.size / 2;
    k.taps.resize(static_cast<std::size_t>(k.size) * k.size);
    for (std::int32_t a = 0; a < k.size; ++a)
        for (std::int32_t b = 0; b < k.size; ++b) {
            // Example: K = 10 at scale 0 gives half = 5, so the offsets run -5 .. 4. The tap at a
            // = b = 5 is the centre, -2 / sigma^2 = -0.889.
            const double dy = a - half, dx = b - half;
            const double r2 = dx * dx + dy * dy;
            k.taps[static_cast<std::size_t>(a * k.size + b)] =
                (r2 / s4 - 2.0 / s2) * std::exp(-r2 / (2.0 * s2));
        }
    k.ramp.resize(static_cast<std::size_t>(k.size));
    k.bell.resize(static_cast<std::size_t>(k.size));
    for (std::int32_t b = 0; b < k.size; ++b) {
        const double t = b - half;
        const double t2 = t * t;
        k.bell[static_cast<std::size_t>(b)] = std::exp(-t2 / (2.0 * s2));
        k.ramp[static_cast<std::size_t>(b)] =
            (t2 / s4 - 1.0 / s2) * k.bell[static_cast<std::size_t>(b)];
    }
    k.separableError = SeparableError(k);
    return k;
}
