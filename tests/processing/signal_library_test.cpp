// The threshold search and the one-dimensional signal routines on impulses, steps and constants
// whose answers are known, and the arguments that would have read or written outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "processing/fir_filter.h"
#include "processing/gauss_fft.h"
#include "processing/iterative_threshold.h"
#include "processing/kernel_record.h"
#include "processing/signal_1d.h"

namespace {

using Signal = std::vector<float>;

Signal Impulse(int n, int at, float v = 1.0f) {
    Signal s(n, 0.0f);
    s[at] = v;
    return s;
}

std::vector<int> Steps(const float* h, int t0, int count) {
    std::vector<int> out;
    int t = t0;
    for (int i = 0; i < count; ++i) out.push_back(t = IterativeThresholdStep(h, t, nullptr));
    return out;
}

TEST(IterativeThreshold, MovesHalfwayTowardTheMeanOfBinsBelow255) {
    float h[256] = {};
    h[100] = 1.0f;
    EXPECT_EQ(Steps(h, 125, 6), (std::vector<int>{112, 106, 103, 101, 100, 100}));
    int t = -1;
    IterativeThreshold(h, 125, 10, &t);
    EXPECT_EQ(t, 100);
    IterativeThreshold(h, 125, 0, &t);
    EXPECT_EQ(t, 125);
    int stored = -1;
    EXPECT_EQ(IterativeThresholdStep(h, 125, &stored), 112);
    EXPECT_EQ(stored, 112);

    float top[256] = {};
    top[255] = 1.0f;  // bin 255 never counts: M = 0
    EXPECT_EQ(Steps(top, 125, 10), (std::vector<int>{62, 31, 15, 7, 3, 1, 0, 0, 0, 0}));
}

// Bin 255 stays out from every start, 256 included: each step is trunc((M + t) / 2) with M the
// weighted sum of bins 0 .. 254 (whole counts, so every sum is exact).
TEST(IterativeThreshold, Bin255StaysOutFromEveryStart) {
    struct Case {
        int bin, weight;  // a second bin beside bin 255 (weight 0: none)
        int t0;
    };
    for (const Case c : {Case{0, 0, 256}, Case{0, 0, 255}, Case{100, 1, 256}, Case{100, 2, 256},
                         Case{100, 1, 255}, Case{40, 3, 256}, Case{40, 3, 200}}) {
        float h[256] = {};
        h[255] = 5.0f;
        h[c.bin] += static_cast<float>(c.weight);
        const int m = c.bin * c.weight;
        std::vector<int> want;
        for (int t = c.t0, i = 0; i < 10; ++i) want.push_back(t = (m + t) / 2);
        EXPECT_EQ(Steps(h, c.t0, 10), want) << c.bin << " " << c.t0;
        int t = -1;
        IterativeThreshold(h, c.t0, 10, &t);
        EXPECT_EQ(t, want.back()) << c.bin << " " << c.t0;
    }
}

TEST(IterativeThreshold, NeverReadsOutsideAndStaysBelow255ForNormalisedBins) {
    float h[256];
    float total = 0;
    for (int i = 0; i < 256; ++i)
        total += h[i] = static_cast<float>((i * 37) % 11 + (i == 255) * 50);
    for (float& v : h) v /= total;
    for (int t0 : {0, 128, 254}) {
        int t;
        IterativeThreshold(h, t0, 10, &t);
        EXPECT_LE(t, 254) << t0;
        EXPECT_GE(t, 0) << t0;
    }
    // Starting points outside 0 .. 256 take the bins their sums reach (the sanitizer would catch
    // a read outside).
    float one[256] = {};
    one[100] = 1.0f;
    EXPECT_EQ(IterativeThresholdStep(one, 1000, nullptr), (100 + 1000) / 2);
    EXPECT_EQ(IterativeThresholdStep(one, -20, nullptr), (100 - 20) / 2);
}

TEST(Windows, WeightsAndSums) {
    Signal x(4, 2.0f);
    float sum = 0;
    ApplyWindow(x.data(), 4, 0, &sum);
    EXPECT_EQ(x, Signal(4, 2.0f));
    EXPECT_EQ(sum, 4.0f);
    x.assign(4, 1.0f);
    ApplyWindow(x.data(), 4, 1, &sum);
    EXPECT_EQ(x, (Signal{0.0f, 0.5f, 1.0f, 0.5f}));
    EXPECT_EQ(sum, 2.0f);
    x.assign(1, 3.0f);
    ApplyWindow(x.data(), 1, 1, &sum);  // one sample: no division by n / 2 = 0
    EXPECT_EQ(x[0], 3.0f);
    x.assign(4, 1.0f);
    ApplyWindow(x.data(), 4, 2, &sum);
    EXPECT_NEAR(x[0], 0.08f, 1e-6);
    EXPECT_NEAR(x[1], 0.54f, 1e-6);
    EXPECT_NEAR(x[2], 1.0f, 1e-6);
    EXPECT_NEAR(sum, 2.16f, 1e-6);
}

TEST(Signals, MeansShiftsAndMedians) {
    Signal out(5);
    const Signal ramp{10, 20, 30, 40, 50};
    ASSERT_TRUE(RunningMean1DFloat(ramp.data(), out.data(), 4, 5));
    EXPECT_EQ(out, (Signal{20, 25, 35, 40, 45}));
    ASSERT_TRUE(RunningMean1DFloat(ramp.data(), out.data(), 1, 5));
    EXPECT_EQ(out, ramp);

    Signal box(11);
    const Signal imp = Impulse(11, 5, 5.0f);
    ASSERT_TRUE(BoxSmooth1D(imp.data(), box.data(), 4, 11));  // w = 4 smooths over 5
    EXPECT_EQ(box, (Signal{0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0}));
    Signal same = imp;  // in place
    ASSERT_TRUE(BoxSmooth1D(same.data(), same.data(), 4, 11));
    EXPECT_EQ(same, box);

    Signal s{1, 2, 3, 4};
    ShiftSignal(s.data(), 4, 2);
    EXPECT_EQ(s, (Signal{3, 4, 0, 0}));
    s = {1, 2, 3, 4};
    ShiftSignal(s.data(), 4, -2);
    EXPECT_EQ(s, (Signal{0, 0, 1, 2}));
    s = {1, 2, 3, 4};
    ShiftSignalWrap(s.data(), 4, 2);
    EXPECT_EQ(s, (Signal{3, 4, 1, 2}));
    s = {1, 2, 3, 4};
    ShiftSignalWrap(s.data(), 4, 6);  // beyond the length: by 6 mod 4
    EXPECT_EQ(s, (Signal{3, 4, 1, 2}));
    for (int by : {4, 9, -4, std::numeric_limits<int>::min()}) {
        s = {1, 2, 3, 4};
        ShiftSignal(s.data(), 4, by);
        EXPECT_EQ(s, Signal(4, 0.0f)) << by;
    }

    const Signal m{5, 1, 4, 2};
    Signal med(4, -1.0f);
    ASSERT_TRUE(Median1D(m.data(), med.data(), 4, 3));
    EXPECT_EQ(med, (Signal{5, 4, 2, 2}));  // the ends keep the input
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Signal withNan{3, nan, 1, nan, 2, 7};
    ASSERT_TRUE(Median1D(withNan.data(), med.data(), 4, 3));
    EXPECT_EQ(med[1], 3.0f);  // 3, NaN, 1: NaN sorts last
    Signal wide(300);
    std::iota(wide.begin(), wide.end(), 0.0f);
    Signal wideOut(300);
    ASSERT_TRUE(Median1D(wide.data(), wideOut.data(), 300, 1000));  // at most 256 samples
    EXPECT_EQ(wideOut[127], 127.0f);
    EXPECT_EQ(wideOut[128], 128.0f);
    EXPECT_EQ(wideOut[171], 171.0f);

    float max = -1;
    const Signal neg{-3, -1, -2};
    MaxValue(neg.data(), 3, &max);
    EXPECT_EQ(max, -1.0f);
    Signal keep = neg;
    NormaliseToMax(keep.data(), 3);
    EXPECT_EQ(keep, neg);
    Signal pos{1, 4, 2};
    NormaliseToMax(pos.data(), 3);
    EXPECT_EQ(pos, (Signal{0.25f, 1, 0.5f}));
}

TEST(Fir, KernelsAreSymmetricOrAntisymmetricAndAnEvenLengthStaysInside) {
    for (int type = 0; type < 6; ++type) {
        Signal taps(33, 99.0f);
        ASSERT_EQ(DesignFirKernel(taps.data(), 0.1, 0.3, 31, type), 31);
        EXPECT_EQ(taps[31], 99.0f);
        for (int k = 1; k <= 15; ++k) {
            const float sign = type >= 4 ? -1.0f : 1.0f;
            EXPECT_EQ(taps[15 - k], sign * taps[15 + k]) << type << " " << k;
        }
        // The outermost taps fall to about zero.
        EXPECT_NEAR(taps[30], 0.0f, 1e-6) << type;
    }
    Signal taps(7, 99.0f);
    EXPECT_EQ(DesignFirKernel(taps.data(), 0.1, 0.2, 6, 0), 5);  // 5 taps and a closing 0
    EXPECT_EQ(taps[5], 0.0f);
    EXPECT_EQ(taps[6], 99.0f);
    EXPECT_NEAR(taps[2], 0.2f, 1e-7);
}

TEST(Fir, LowPassPassesConstantsAndItsResponseFallsInTheStopBand) {
    const Signal flat(50, 7.0f);
    Signal out(50);
    ASSERT_TRUE(FirFilter(flat.data(), out.data(), 0.1f, 0.0f, 1.0f, 50, 0, 30));
    for (float v : out) EXPECT_NEAR(v, 7.0f, 1e-5);
    // f1 = 0: every tap 0, no division by their sum.
    ASSERT_TRUE(FirFilter(flat.data(), out.data(), 0.0f, 0.0f, 1.0f, 50, 0, 30));
    for (float v : out) EXPECT_EQ(v, 0.0f);

    Signal r(512);
    ASSERT_TRUE(FirResponse512(0.1, 0.0, 63, 0, r.data()));
    EXPECT_NEAR(r[20], 1.0f, 0.02f);  // 0.02 cycles a sample
    EXPECT_LT(r[300], 0.01f);         // 0.29 cycles a sample
    // Band-pass 0.1 .. 0.3: passes the middle, stops both sides.
    ASSERT_TRUE(FirResponse512(0.1, 0.3, 63, 2, r.data()));
    EXPECT_NEAR(r[205], 1.0f, 0.02f);
    EXPECT_LT(r[10], 0.01f);
    EXPECT_LT(r[450], 0.01f);
}

TEST(SpectralSmoothing, ImpulsesComeBackCentredWithUnitSum) {
    Signal out(32);
    const Signal imp = Impulse(32, 10);
    ASSERT_TRUE(BoxSmoothFft(imp.data(), out.data(), 5, 5));
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(out[i], i >= 8 && i <= 12 ? 0.2f : 0.0f, 1e-6) << i;

    const Signal imp64 = Impulse(64, 20);
    Signal g(64);
    ASSERT_TRUE(GaussSmoothFft(imp64.data(), g.data(), 6, 2.0f));
    for (int d = 1; d < 6; ++d) EXPECT_NEAR(g[20 - d], g[20 + d], 1e-6) << d;
    EXPECT_GT(g[20], g[21]);
    EXPECT_NEAR(std::accumulate(g.begin(), g.end(), 0.0), 1.0, 1e-5);

    for (int mk : {2, 4}) {
        ASSERT_TRUE(GaussSmoothFftWide(imp64.data(), g.data(), 6, mk));
        EXPECT_EQ(std::max_element(g.begin(), g.end()) - g.begin(), 20) << mk;
        EXPECT_NEAR(std::accumulate(g.begin(), g.end(), 0.0), 1.0, 1e-5) << mk;
        ASSERT_TRUE(GaussSmoothFftPow2(imp64.data(), g.data(), 6, mk));
        EXPECT_EQ(std::max_element(g.begin(), g.end()) - g.begin(), 20) << mk;
    }

    // The direct Gaussian: a constant comes back times (S - g(K/2)) / (S + g(K/2)).
    const Signal flat(40, 1.0f);
    Signal d(40);
    ASSERT_TRUE(GaussSmooth1D(flat.data(), d.data(), 3, 40));
    const double sigma = 8.0 / 6.0, edge = std::exp(-16.0 / (2 * sigma * sigma));
    double s = 0;
    for (int t = -4; t <= 4; ++t) s += static_cast<float>(std::exp(-t * t / (2 * sigma * sigma)));
    for (float v : d) EXPECT_NEAR(v, (s - edge) / (s + edge), 1e-6);
}

TEST(SpectralSmoothing, DeconvolutionsStayFiniteAndSharpen) {
    const Signal imp = Impulse(64, 30, 100.0f);
    Signal blurred(64), sharp(64);
    ASSERT_TRUE(GaussSmoothFftWide(imp.data(), blurred.data(), 6, 4));
    ASSERT_TRUE(DeconvolveFftWide(blurred.data(), sharp.data(), 6, 4));
    for (float v : sharp) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(std::max_element(sharp.begin(), sharp.end()) - sharp.begin(), 30);

    Signal dec(64);
    EXPECT_TRUE(DeconvolveFft(imp.data(), dec.data(), 6, 3));
    for (float v : dec) ASSERT_TRUE(std::isfinite(v));

    // A wide Gaussian whose spectrum underflows to 0 at high frequencies: no not-a-number.
    Signal gd(64, 5.0f);
    GaussDeconvolveFft(imp.data(), gd.data(), 6, 8.0f);
    for (float v : gd) ASSERT_TRUE(std::isfinite(v));

    EXPECT_TRUE(GaussInverseSelfTest());
    Signal inv(2 * 128);
    ASSERT_TRUE(GaussInverseImpulse(inv.data(), 7));  // beyond 32 points
    for (float v : inv) ASSERT_TRUE(std::isfinite(v));
    Signal filter(2 * 64);
    ASSERT_TRUE(InverseGaussFilterWide(filter.data(), 6, 3));
    ASSERT_TRUE(InverseGaussFilter(filter.data(), 6, 3));
    for (float v : filter) ASSERT_TRUE(std::isfinite(v));
}

// The deconvolution of an impulse against the same filter written out as sums over every
// frequency in double: the Gaussian (sigma N/6) of 2^mk entries around index 0, H = N 2^mk
// Re(G) / (|G|^2 + 4), y(n) = sum of X H e^(2 pi i k n / N) / N^2. The impulse stays where it
// is, whichever kernel length and place.
TEST(SpectralSmoothing, DeconvolutionDoesNotMoveTheSignal) {
    const int m = 6, n = 64;
    const double pi = std::acos(-1.0);
    for (int mk : {1, 3, 5}) {
        for (int at : {30, 7}) {
            const int kk = 1 << mk;
            std::vector<double> g(n, 0.0);
            const double sigma = n / 6.0;
            for (int i = 0; i < kk; ++i) {
                const int d = i - kk / 2;
                g[(d + n) % n] = static_cast<float>(std::exp(-d * d / (2 * sigma * sigma)));
            }
            std::vector<double> h(n);
            for (int f = 0; f < n; ++f) {
                double re = 0, im = 0;
                for (int j = 0; j < n; ++j) {
                    re += g[j] * std::cos(2 * pi * f * j / n);
                    im -= g[j] * std::sin(2 * pi * f * j / n);
                }
                h[f] = static_cast<float>(n * kk * re / (re * re + im * im + 4.0));
            }
            const Signal imp = Impulse(n, at, 100.0f);
            Signal out(n);
            ASSERT_TRUE(DeconvolveFft(imp.data(), out.data(), m, mk));
            for (int j = 0; j < n; ++j) {
                double want = 0;
                for (int f = 0; f < n; ++f) want += h[f] * std::cos(2 * pi * f * (j - at) / n);
                want *= 100.0 / (static_cast<double>(n) * n);
                ASSERT_NEAR(out[j], want, 1e-4 * std::fabs(out[at])) << mk << " " << at << " " << j;
            }
            // Even about the impulse, all the way round.
            for (int d = 1; d < n / 2; ++d)
                EXPECT_NEAR(out[(at - d + n) % n], out[(at + d) % n], 1e-4 * std::fabs(out[at]))
                    << mk << " " << at << " " << d;
        }
    }
}

TEST(SpectralSmoothing, KernelsTheLengthCannotHoldAreRefusedUntouched) {
    const Signal x = Impulse(16, 3);
    Signal out(16, 42.0f);
    EXPECT_FALSE(BoxSmoothFft(x.data(), out.data(), 4, 17));
    EXPECT_FALSE(BoxSmoothFft(x.data(), out.data(), 4, 0));
    EXPECT_FALSE(GaussSmoothFft(x.data(), out.data(), 4, 3.0f));  // K = 18 > 16
    EXPECT_FALSE(GaussSmoothFft(x.data(), out.data(), 4, 0.1f));  // no kernel
    EXPECT_FALSE(GaussSmoothFft(x.data(), out.data(), 4, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(GaussSmoothFftPow2(x.data(), out.data(), 4, 5));
    EXPECT_FALSE(DeconvolveFft(x.data(), out.data(), 4, 5));
    EXPECT_FALSE(GaussSmoothFftWide(x.data(), out.data(), 0, 2));
    EXPECT_FALSE(GaussSmoothFftWide(x.data(), out.data(), 4, -1));
    EXPECT_FALSE(GaussSmooth1D(x.data(), out.data(), 0, 16));
    EXPECT_EQ(out, Signal(16, 42.0f));
}

TEST(KernelRecords, StayInsideTheirTable) {
    SignalKernelRecord r;
    std::fill(std::begin(r.table), std::end(r.table), 7.0f);
    ASSERT_TRUE(GaussIntoRecord(&r, 4, 12));  // k > N/2: the edges just outside the table
    EXPECT_EQ(r.first, -1);
    EXPECT_EQ(r.last, 16);
    EXPECT_EQ(r.table[8], 1.0f);
    EXPECT_NEAR(r.table[0], std::exp(-64.0 / (2 * 4.0)), 1e-7);  // j = 8, sigma 2
    EXPECT_EQ(r.table[16], 7.0f);                                // beyond the N entries: untouched
    ASSERT_TRUE(GaussIntoRecord(&r, 6, 3));
    EXPECT_EQ(r.first, 29);
    EXPECT_EQ(r.last, 35);
    EXPECT_EQ(r.table[35], 0.0f);  // j < k only
    EXPECT_GT(r.table[34], 0.0f);
    EXPECT_FALSE(GaussIntoRecord(&r, 13, 3));
    // k = N/2: the edges are 0 and N, the entries between them the kernel; nothing at N.
    for (int m : {3, 6, 12}) {
        const int n = 1 << m;
        std::fill(std::begin(r.table), std::end(r.table), 7.0f);
        ASSERT_TRUE(GaussIntoRecord(&r, m, n / 2));
        EXPECT_EQ(r.first, 0) << m;
        EXPECT_EQ(r.last, n) << m;
        EXPECT_EQ(r.table[0], 0.0f) << m;
        const double sigma = n / 12.0, j = n / 2 - 1;  // the outermost entries
        EXPECT_NEAR(r.table[1], std::exp(-j * j / (2 * sigma * sigma)), 1e-7) << m;
        EXPECT_EQ(r.table[1], r.table[n - 1]) << m;
        for (int i = 1; i < n; ++i) ASSERT_GT(r.table[i], 0.0f) << m << " " << i;
        if (n < kKernelTableSize) {
            EXPECT_EQ(r.table[n], 7.0f) << m;
        }
    }

    ASSERT_TRUE(BoxIntoRecord(&r, 3));
    EXPECT_EQ(r.first, 508);
    EXPECT_EQ(r.last, 515);
    EXPECT_EQ(std::accumulate(std::begin(r.table), std::end(r.table), 0.0f), 9.0f);
    EXPECT_EQ(r.table[516], 1.0f);
    ASSERT_TRUE(BoxIntoRecord(&r, 12));  // would start before the table
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(r.last, 2559);
    EXPECT_EQ(r.table[2560], 1.0f);
    EXPECT_EQ(r.table[2561], 0.0f);
    EXPECT_FALSE(BoxIntoRecord(&r, 13));
}

TEST(PowerSpectrum, OfAnImpulseIsFlat) {
    const Signal x = Impulse(16, 0, 2.0f);
    Signal p(16);
    ASSERT_TRUE(PowerSpectrum(x.data(), p.data(), 4, 0));
    for (float v : p) EXPECT_FLOAT_EQ(v, 4.0f / 16.0f);
    EXPECT_EQ(x[0], 2.0f);  // the input stays
}

}  // namespace
