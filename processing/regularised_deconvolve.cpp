/*
 * Transforms kernel and data in place in the frequency domain, or forms the regularised solution
 * spectrum from them. Modes 2 and 3 also accumulate residual and smoothness sums into norms, and
 * mode 2 then scales and inverse-transforms the solution.
 */
#include "processing/regularised_deconvolve.h"

#include <cmath>
#include <numbers>

#include "processing/fft_by_reference.h"

namespace {

// The angular frequency of 1-based index i of n samples spaced d.
double Frequency(std::int32_t i, std::int32_t n, double d) {
    // Index 1 is frequency 0. With n = 8, i = 1..5 give k = 0..4 and i = 6, 7, 8 give k = 3, 2, 1,
    // so the upper half mirrors the lower.
    const double k = i <= n / 2 + 1 ? i - 1 : n + 1 - i;
    return k * 2 * std::numbers::pi / (n * d);
}

}  // namespace

bool RegularisedDeconvolve2D(float* A, float* B, float* C, float* D, const std::int32_t& nx,
                             const std::int32_t& ny, const float& dx, const float& dy,
                             const float& alpha, const float& p, const std::int32_t& mode,
                             float* norms, float* E, float* F) {
    float forward = 1.0f;
    if (mode == 4) return Fft2DRef(C, D, nx, ny, forward);
    if (mode != 2 && mode != 3) return Fft2DRef(A, B, nx, ny, forward);
    // For x >= 1, x & (x - 1) is 0 exactly for powers of two: 8 & 7 = 0, while 6 & 5 = 4.
    const bool sizes = nx >= 1 && ny >= 1 && (nx & (nx - 1)) == 0 && (ny & (ny - 1)) == 0;
    if (!sizes || !std::isfinite(dx) || !std::isfinite(dy) || dx == 0 || dy == 0) return false;

    const double ddx = dx, ddy = dy, area = ddx * ddy, count = static_cast<double>(nx) * ny;
    const double lambda = alpha / (area * area);
    double s1 = 0, s2 = 0, s3 = 0;
    for (std::int32_t j = 1; j <= ny; ++j) {
        for (std::int32_t i = 1; i <= nx; ++i) {
            const std::int64_t e = std::int64_t{j - 1} * nx + (i - 1);
            const double u = Frequency(i, nx, ddx);
            double v = Frequency(j, ny, ddy);
            // This keeps pow from meeting a zero base with a negative power.
            if (u == 0 && v == 0 && p <= 0) v = 1;
            const double w = std::pow(u * u + v * v, static_cast<double>(p)) + 1;
            const double kr = A[e], ki = B[e], gr = C[e], gi = D[e];
            const double sum = lambda * w + kr * kr + ki * ki;
            // A zero sum gives den = 0, which makes the solution and the s3 term at this frequency
            // 0 instead of dividing by zero.
            const double den = sum == 0 ? 0.0 : 1 / sum;
            // conj(K) G / (dx dy) x den
            const double er = (kr * gr + ki * gi) / area * den;
            const double fi = (kr * gi - ki * gr) / area * den;
            E[e] = static_cast<float>(er);
            F[e] = static_cast<float>(fi);
            // rr and ri are the real and imaginary parts of K (E + iF) dx dy - G, the solution's
            // residual at this frequency.
            const double rr = (kr * er - ki * fi) * area - gr, ri = (kr * fi + ki * er) * area - gi;
            const double mag = er * er + fi * fi;
            s1 += rr * rr + ri * ri;
            s2 += mag * w / count;
            s3 += (alpha * den) * (alpha * den) * w * w * mag * w / count;
        }
    }
    norms[0] = static_cast<float>(std::sqrt(s1 * area / count));
    norms[1] = static_cast<float>(std::sqrt(s2 * area));
    // Norm 2 is built from norms 0 and 1 after they have been rounded to float.
    norms[2] = static_cast<float>(
        std::sqrt(alpha * double{norms[1]} * norms[1] + double{norms[0]} * norms[0]));
    norms[3] = static_cast<float>(std::sqrt(s3 / area) / area);
    if (mode == 3) return true;
    for (std::int32_t j = 1; j <= ny; ++j) {
        for (std::int32_t i = 1; i <= nx; ++i) {
            const std::int64_t e = std::int64_t{j - 1} * nx + (i - 1);
            const float f = static_cast<float>(((i + j) % 2 == 0 ? 1.0 : -1.0) / count);
            E[e] *= f;
            F[e] *= f;
        }
    }
    float inverse = -1.0f;
    return Fft2DRef(E, F, nx, ny, inverse);
}
