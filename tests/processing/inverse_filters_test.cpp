// The Gaussian inverse filters and deconvolutions, and the FIR frequency responses, against
// values worked out here: spectra by a direct discrete Fourier sum in double precision, kernels
// from their closed forms, responses as cosine and sine sums of independently designed taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "processing/fir_filter.h"
#include "processing/gauss_fft.h"

namespace {

using Complex = std::complex<double>;
using Signal = std::vector<float>;
constexpr double kPi = std::numbers::pi;

// Forward (sign -1) or unscaled inverse (sign +1) transform by the direct sum.
std::vector<Complex> Dft(const std::vector<Complex>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<Complex> out(n);
    for (std::size_t j = 0; j < n; ++j) {
        Complex s = 0;
        for (std::size_t k = 0; k < n; ++k)
            s += x[k] * std::polar(1.0, sign * 2 * kPi * static_cast<double>((j * k) % n) /
                                            static_cast<double>(n));
        out[j] = s;
    }
    return out;
}

std::vector<Complex> Real(const std::vector<double>& x) {
    return std::vector<Complex>(x.begin(), x.end());
}

double Gauss(double d, double sigma) {
    return std::exp(-d * d / (2 * sigma * sigma));
}

// The largest absolute value, the scale of a tolerance.
double Peak(const Signal& v) {
    double p = 0;
    for (float x : v) p = std::max(p, std::fabs(static_cast<double>(x)));
    return p;
}

// out = n x scale x conj(G) / (|G|^2 + c): real parts, then imaginary parts.
std::vector<double> InverseExpected(const std::vector<double>& kernel, double scale, double c) {
    const std::size_t n = kernel.size();
    const std::vector<Complex> g = Dft(Real(kernel), -1);
    std::vector<double> out(2 * n);
    for (std::size_t j = 0; j < n; ++j) {
        const Complex v = static_cast<double>(n) * scale * std::conj(g[j]) / (std::norm(g[j]) + c);
        out[j] = v.real();
        out[n + j] = v.imag();
    }
    return out;
}

void ExpectNear(const Signal& got, const std::vector<double>& want, double tolerance,
                const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], tolerance) << what << " at " << i;
}

TEST(InverseGauss, FilterOfAGaussianFromIndex0WithConstant4) {
    // (m, mk): the Gaussian of 2^mk entries, sigma N / 6, then zeros up to N.
    for (auto [m, mk] : {std::pair{4, 2}, {5, 3}, {5, 5}, {6, 4}}) {
        const int n = 1 << m, k = 1 << mk;
        std::vector<double> kernel(n, 0.0);
        for (int i = 0; i < k; ++i) kernel[i] = Gauss(i - k / 2, n / 6.0);
        const std::vector<double> want = InverseExpected(kernel, k, 4.0);
        Signal got(2 * n);
        ASSERT_TRUE(InverseGaussFilter(got.data(), m, mk));
        ExpectNear(got, want, 1e-5 * Peak(got), "InverseGaussFilter");
    }
}

TEST(InverseGauss, WideFilterOfAGaussianAroundTheMiddleWithConstantOneHundredth) {
    // (m, mk): sigma 2^mk / 6 over all N points around N / 2.
    for (auto [m, mk] : {std::pair{4, 2}, {5, 3}, {6, 4}, {6, 6}}) {
        const int n = 1 << m;
        std::vector<double> kernel(n);
        for (int i = 0; i < n; ++i) kernel[i] = Gauss(i - n / 2, (1 << mk) / 6.0);
        const std::vector<double> want = InverseExpected(kernel, 1 << mk, 0.01);
        Signal got(2 * n);
        ASSERT_TRUE(InverseGaussFilterWide(got.data(), m, mk));
        ExpectNear(got, want, 1e-4 * Peak(got), "InverseGaussFilterWide");
    }
}

// The signal times the real part of a filter, transformed back and divided.
std::vector<double> FilteredBack(const Signal& x, const std::vector<double>& filter,
                                 double divisor) {
    const std::size_t n = x.size();
    std::vector<Complex> spectrum = Dft(Real(std::vector<double>(x.begin(), x.end())), -1);
    for (std::size_t j = 0; j < n; ++j) spectrum[j] *= filter[j];
    const std::vector<Complex> back = Dft(spectrum, +1);
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = back[i].real() / divisor;
    return out;
}

// DeconvolveFft itself, which moves nothing, is pinned in signal_library_test.cpp.
TEST(InverseGauss, WideDeconvolutionMultipliesByTheFiltersRealPartAndShifts) {
    const int m = 5, n = 32;
    Signal x(n);
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(std::sin(i * 0.7) * 20 + (i % 5) * 3);

    // The wide form: N^2 x 2.4, and the samples leaving at the start come back at the end.
    for (int mk : {2, 3, 4}) {
        std::vector<double> kernel(n);
        for (int i = 0; i < n; ++i) kernel[i] = Gauss(i - n / 2, (1 << mk) / 6.0);
        const std::vector<double> filter = InverseExpected(kernel, 1 << mk, 0.01);
        const std::vector<double> back = FilteredBack(x, filter, double{n} * n * 2.4);
        std::vector<double> want(n);
        for (int i = 0; i < n; ++i) want[i] = back[(i + n / 2) % n];
        Signal got(n);
        ASSERT_TRUE(DeconvolveFftWide(x.data(), got.data(), m, mk));
        ExpectNear(got, want, 1e-4 * Peak(got), "DeconvolveFftWide");
    }
}

TEST(InverseGauss, DeconvolvingASmoothedImpulseGivesItBackScaledBy25OverTheSumSquared) {
    // GaussSmoothFft leaves the impulse centred where it was; GaussDeconvolveFft does not shift,
    // so it comes back K / 2 places earlier, 25 / S^2 times as high (S the kernel's sum).
    struct Case {
        float sigma;
        int half;    // K / 2, K = 6 sigma
        double sum;  // the entries at K/2 - k .. K/2 + k for k < K/2
    } cases[] = {
        {0.5f, 1, 1.0},
        {1.0f, 3, 1 + 2 * Gauss(1, 1) + 2 * Gauss(2, 1)},
        {1.5f, 4, 1 + 2 * Gauss(1, 1.5) + 2 * Gauss(2, 1.5) + 2 * Gauss(3, 1.5)},
    };
    const int m = 6, n = 64, at = 30;
    const float height = 100.0f;
    for (const Case& c : cases) {
        Signal x(n, 0.0f), smooth(n), back(n);
        x[at] = height;
        ASSERT_TRUE(GaussSmoothFft(x.data(), smooth.data(), m, c.sigma));
        ASSERT_TRUE(GaussDeconvolveFft(smooth.data(), back.data(), m, c.sigma));
        const double peak = 25.0 * height / (c.sum * c.sum);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(back[i], i == at - c.half ? peak : 0.0, 1e-4 * peak)
                << "sigma " << c.sigma << " at " << i;
    }
}

TEST(InverseGauss, InverseImpulseUndoesTheGaussianItWasMadeFor) {
    // Sigma N / 6 around N / 2: beyond N = 8 the spectrum falls below the float's resolution.
    for (int m = 1; m <= 3; ++m) {
        const int n = 1 << m;
        std::vector<double> kernel(n);
        for (int i = 0; i < n; ++i) kernel[i] = Gauss(i - n / 2, n / 6.0);
        const std::vector<Complex> g = Dft(Real(kernel), -1);
        std::vector<Complex> inverse(n);
        for (int j = 0; j < n; ++j) inverse[j] = std::conj(g[j]) / std::norm(g[j]);
        const std::vector<Complex> back = Dft(inverse, +1);
        std::vector<double> want(2 * n);
        for (int i = 0; i < n; ++i) {
            want[i] = back[i].real();
            want[n + i] = back[i].imag();
        }
        Signal got(2 * n);
        ASSERT_TRUE(GaussInverseImpulse(got.data(), m));
        ExpectNear(got, want, 1e-3 * Peak(got), "GaussInverseImpulse");
        // Convolved with the Gaussian it gives N at sample 0 and nothing elsewhere.
        for (int i = 0; i < n; ++i) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += kernel[k] * got[((i - k) % n + n) % n];
            EXPECT_NEAR(s, i == 0 ? n : 0.0, 1e-3 * n) << "m " << m << " at " << i;
        }
    }
}

// Taps designed from the closed forms, windowed by (sin a / a)^2, a = pi k / c.
std::vector<double> Taps(double f1, double f2, int n, int type) {
    const int c = n / 2;
    std::vector<double> t(n, 0.0);
    const double centre[] = {2 * f1, 1 - 2 * f1, 2 * (f2 - f1), 1 - 2 * (f2 - f1), 0, 0};
    t[c] = centre[type];
    for (int k = 1; k <= c; ++k) {
        const double x = 2 * kPi * k;
        double v = 0;
        switch (type) {
            case 0:
                v = std::sin(x * f1) / (kPi * k);
                break;
            case 1:
                v = -std::sin(x * f1) / (kPi * k);
                break;
            case 2:
                v = (std::sin(x * f2) - std::sin(x * f1)) / (kPi * k);
                break;
            case 3:
                v = (std::sin(x * f1) - std::sin(x * f2)) / (kPi * k);
                break;
            case 4:
                v = (x * f1 * std::cos(x * f1) - std::sin(x * f1)) / (kPi * kPi * k * k);
                break;
            case 5:
                v = (std::cos(x * f1) - std::cos(x * f2)) / (kPi * k);
                break;
        }
        const double a = kPi * k / c, w = std::sin(a) / a;
        t[c + k] = v * w * w;
        t[c - k] = (type >= 4 ? -v : v) * w * w;
    }
    return t;
}

TEST(FirResponses, EveryTypeIsTheCosineOrSineSumOfItsTaps) {
    struct Case {
        int type;
        double f1, f2;
        int taps, points;
    } cases[] = {
        {0, 0.1, 0.0, 31, 64},   {1, 0.2, 0.0, 21, 50},  {2, 0.1, 0.3, 33, 128},
        {3, 0.15, 0.35, 25, 40}, {4, 0.25, 0.0, 19, 64}, {5, 0.1, 0.4, 27, 64},
    };
    for (const Case& c : cases) {
        const std::vector<double> t = Taps(c.f1, c.f2, c.taps, c.type);
        const int centre = c.taps / 2;
        Signal got(c.points / 2 + 1, -1.0f);
        ASSERT_TRUE(FirResponse(c.f1, c.f2, c.taps, c.type, c.points, got.data()));
        EXPECT_EQ(got[c.points / 2], -1.0f) << "only points / 2 values";
        for (int j = 0; j < c.points / 2; ++j) {
            const bool sine = c.type >= 4;
            double s = sine ? 0.0 : t[centre];
            for (int k = 1; k < centre; ++k) {
                const double a = 2 * kPi * j * k / c.points;
                s += 2 * t[centre + k] * (sine ? std::sin(a) : std::cos(a));
            }
            ASSERT_NEAR(got[j], std::fabs(s), 2e-6) << "type " << c.type << " j " << j;
        }
    }
    // The 512-point form is the same at 1024 points.
    for (int type = 0; type < 6; ++type) {
        Signal a(512), b(512);
        ASSERT_TRUE(FirResponse512(0.12, 0.31, 41, type, a.data()));
        ASSERT_TRUE(FirResponse(0.12, 0.31, 41, type, 1024, b.data()));
        EXPECT_EQ(a, b) << type;
    }
}

TEST(FirResponses, ShapesOfEachType) {
    // Values at chosen frequencies (index j of 1024 points): pass bands near 1, stop bands near 0;
    // the differentiator rises as 2 f below its cut-off; the Hilbert transformer passes its band.
    struct Case {
        int type;
        double f1, f2;
        int j;
        double want, tolerance;
    } cases[] = {
        {0, 0.1, 0.0, 20, 1.0, 0.02},
        {0, 0.1, 0.0, 300, 0.0, 0.01},
        {1, 0.1, 0.0, 20, 0.0, 0.02},
        {1, 0.1, 0.0, 300, 1.0, 0.01},
        {2, 0.1, 0.3, 205, 1.0, 0.02},
        {2, 0.1, 0.3, 450, 0.0, 0.01},
        {3, 0.1, 0.3, 205, 0.0, 0.02},
        {3, 0.1, 0.3, 20, 1.0, 0.02},
        {4, 0.3, 0.0, 51, 2 * 51.0 / 1024, 0.005},
        {4, 0.3, 0.0, 480, 0.0, 0.05},
        {5, 0.05, 0.45, 256, 1.0, 0.02},
    };
    Signal r(512);
    for (const Case& c : cases) {
        ASSERT_TRUE(FirResponse512(c.f1, c.f2, 63, c.type, r.data()));
        EXPECT_NEAR(r[c.j], c.want, c.tolerance) << "type " << c.type << " j " << c.j;
    }
}

}  // namespace
