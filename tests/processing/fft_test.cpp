// The transforms: the radix-2 arithmetic exactly as defined (checked against a plain transcription
// in 1-based loops), accuracy against a double-precision DFT, and the planes' transform equal to
// the one-dimensional one row by row and column by column, on any threads and vector units.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "platform/simd_dispatch.h"
#include "processing/fft1d.h"
#include "processing/fft2d.h"
#include "processing/row_parallel.h"

namespace {

using Plane = std::vector<float>;

// Fills n floats uniformly in [-scale, scale) from a Mersenne Twister seeded with seed, so a given
// seed gives the same plane on every run; callers pass different seeds for the real and imaginary
// parts.
Plane Random(std::size_t n, unsigned seed, float scale = 1.0f) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-scale, scale);
    Plane v(n);
    for (float& x : v) x = d(gen);
    return v;
}

// The transform written out step by step: 1-based samples, stages L = 1 .. m with span
// le = 2^(m + 1 - L), twiddle u accumulated in double after each j, samples in float, then the
// bit-reversal exchange.
void StepByStepFft(std::vector<float>& xr, std::vector<float>& xi, int m, int dir) {
    const int n = 1 << m;
    // The arrays have n + 1 slots so that indices 1 .. n can be used as in the written-out
    // transform; slot 0 is never read.
    std::vector<float> r(n + 1), i(n + 1);
    for (int k = 0; k < n; ++k) r[k + 1] = xr[k], i[k + 1] = xi[k];
    for (int L = 1; L <= m; ++L) {
        // The span halves at each stage: for m = 3, stage 1 has le = 8 and le2 = 4, and stage 3
        // has le = 2 and le2 = 1; each butterfly joins k with k + le2.
        const int le = 1 << (m + 1 - L), le2 = le / 2;
        // (sr, si) is a rotation by pi / le2 that is applied to u once per j. dir equal to 1 takes
        // the negative sine and any other dir the positive one.
        const double sr = std::cos(std::numbers::pi / le2);
        const double si =
            dir == 1 ? -std::sin(std::numbers::pi / le2) : std::sin(std::numbers::pi / le2);
        double ur = 1.0, ui = 0.0;
        for (int j = 1; j <= le2; ++j) {
            for (int k = j; k <= n; k += le) {
                const int ip = k + le2;
                // Sums and differences are rounded to float here. The products with u are formed
                // in double, because u is double, and are narrowed only when they are stored.
                const float tr = r[k] + r[ip], ti = i[k] + i[ip];
                const float dr = r[k] - r[ip], di = i[k] - i[ip];
                r[ip] = static_cast<float>(dr * ur - di * ui);
                i[ip] = static_cast<float>(dr * ui + di * ur);
                r[k] = tr;
                i[k] = ti;
            }
            // t holds the new real part so that the update of ui still reads the old ur.
            const double t = ur * sr - ui * si;
            ui = ur * si + ui * sr;
            ur = t;
        }
    }
    // b is the 1-based bit-reversed partner of a, advanced by the carry loop. Swapping only when a
    // < b exchanges each pair once. For n = 8, a = 2 meets b = 5, which swaps 0-based indices 1
    // and 4 (binary 001 and 100).
    for (int a = 1, b = 1; a < n; ++a) {
        if (a < b) std::swap(r[a], r[b]), std::swap(i[a], i[b]);
        int k = n / 2;
        while (k < b) b -= k, k /= 2;
        b += k;
    }
    for (int k = 0; k < n; ++k) xr[k] = r[k + 1], xi[k] = i[k + 1];
}

// Compares raw bytes, so only bit-for-bit equality passes: +0 and -0 differ.
bool SameBits(const Plane& a, const Plane& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Fft1D, MatchesTheStepByStepTransformBitForBit) {
    for (int m = 1; m <= 9; ++m) {
        for (int dir : {kFftForward, kFftInverse}) {
            const std::size_t n = std::size_t{1} << m;
            Plane re = Random(n, 10 + m), im = Random(n, 100 + m);
            Plane sr = re, si = im;
            ASSERT_TRUE(Fft1D(re.data(), im.data(), m, dir));
            StepByStepFft(sr, si, m, dir);
            EXPECT_TRUE(SameBits(re, sr)) << "m " << m << " dir " << dir;
            EXPECT_TRUE(SameBits(im, si)) << "m " << m << " dir " << dir;
        }
    }
}

// The reference DFT sums in double with exponent -2·pi·i·k·t/n, so kFftForward is held to this
// sign convention. The tolerance grows linearly with n.
TEST(Fft1D, AgreesWithADoublePrecisionTransform) {
    for (int m : {1, 3, 6, 10}) {
        const int n = 1 << m;
        Plane re = Random(n, 7 * m), im = Random(n, 9 * m);
        std::vector<std::complex<double>> want(n);
        for (int k = 0; k < n; ++k)
            for (int t = 0; t < n; ++t)
                want[k] += std::complex<double>(re[t], im[t]) *
                           std::polar(1.0, -2 * std::numbers::pi * k * t / n);
        // The transform works in place, so the input is kept for the round trip.
        const Plane r0 = re, i0 = im;
        ASSERT_TRUE(Fft1D(re.data(), im.data(), m, kFftForward));
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[k], want[k].real(), 2e-6 * n) << "m " << m << " k " << k;
            EXPECT_NEAR(im[k], want[k].imag(), 2e-6 * n) << "m " << m << " k " << k;
        }
        // Back again: N times the input.
        ASSERT_TRUE(Fft1D(re.data(), im.data(), m, kFftInverse));
        // The inverse is not scaled: forward then inverse gives n times the input, within a
        // tolerance that widens with n·m.
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[k], n * r0[k], 4e-6 * n * m) << "m " << m << " k " << k;
            EXPECT_NEAR(im[k], n * i0[k], 4e-6 * n * m) << "m " << m << " k " << k;
        }
    }
}

// A unit impulse at sample 0 must give exactly 1 + 0i in every bin.
TEST(Fft1D, ImpulseGivesOnesAndOddLengthsAreRefused) {
    Plane re(16, 0.0f), im(16, 0.0f);
    re[0] = 1.0f;
    ASSERT_TRUE(Fft1D(re.data(), im.data(), 4, kFftForward));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(re[k], 1.0f) << k;
        EXPECT_EQ(im[k], 0.0f) << k;
    }
    // One sample is its own transform; negative and oversized lengths change nothing.
    float r = 3, i = 4;
    EXPECT_TRUE(Fft1D(&r, &i, 0, kFftForward));
    EXPECT_EQ(r, 3);
    EXPECT_FALSE(Fft1D(&r, &i, -1, kFftForward));
    EXPECT_FALSE(Fft1D(&r, &i, kMaxFftLog2 + 1, kFftForward));
    // PowerOfTwoLog2 gives -1 for 1 even though 1 = 2^0, and also for 6, which is not a power of
    // two.
    EXPECT_EQ(PowerOfTwoLog2(1), -1);
    EXPECT_EQ(PowerOfTwoLog2(2), 1);
    EXPECT_EQ(PowerOfTwoLog2(6), -1);
    EXPECT_EQ(PowerOfTwoLog2(1024), 10);
}

// Rows then columns through Fft1D, column by column through a buffer.
void PlaneByRowsAndColumns(Plane& re, Plane& im, int w, int h, int inverse) {
    // The reference for Fft2D transforms every row in place, then gathers each column into cr/ci,
    // transforms it and scatters it back. The test that uses it compares bits, so Fft2D must give
    // exactly these values.
    const int dir = inverse ? kFftInverse : kFftForward;
    const int mw = PowerOfTwoLog2(w), mh = PowerOfTwoLog2(h);
    for (int y = 0; y < h; ++y) Fft1D(&re[y * w], &im[y * w], mw, dir);
    Plane cr(h), ci(h);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) cr[y] = re[y * w + x], ci[y] = im[y * w + x];
        Fft1D(cr.data(), ci.data(), mh, dir);
        for (int y = 0; y < h; ++y) re[y * w + x] = cr[y], im[y * w + x] = ci[y];
    }
}

// Runs every size in both directions under both vector settings and with 1 and 8 threads. It
// leaves wide vectors on and threads at 0 afterwards.
TEST(Fft2D, EqualsRowAndColumnTransformsOnAnyThreadsAndVectorUnits) {
    struct Size {
        int w, h;
    } sizes[] = {{8, 4}, {2, 2}, {4, 64}, {64, 8}, {256, 128}, {32, 512}};
    for (bool wide : {false, true}) {
        SetWideVectors(wide);
        for (int threads : {1, 8}) {
            SetProcessingThreads(threads);
            for (const Size s : sizes) {
                for (int inverse : {0, 1}) {
                    const std::size_t n = static_cast<std::size_t>(s.w) * s.h;
                    Plane re = Random(n, s.w + s.h, 100.0f), im = Random(n, s.w * s.h, 100.0f);
                    Plane wr = re, wi = im;
                    PlaneByRowsAndColumns(wr, wi, s.w, s.h, inverse);
                    ASSERT_TRUE(Fft2D(re.data(), im.data(), s.w, s.h, inverse));
                    EXPECT_TRUE(SameBits(re, wr) && SameBits(im, wi))
                        << s.w << " x " << s.h << " inverse " << inverse << " threads " << threads
                        << " wide " << wide;
                }
            }
        }
    }
    SetWideVectors(true);
    SetProcessingThreads(0);
}

// The sizes include zero, negative and one-sample sides. No size asks for more than the 48 floats
// given, and a refused call must leave both planes bit-identical.
TEST(Fft2D, SizesThatAreNotPowersOfTwoAreRefusedUntouched) {
    const Plane r0 = Random(48, 1), i0 = Random(48, 2);
    struct Size {
        int w, h;
    } sizes[] = {{6, 8}, {8, 6}, {1, 8}, {8, 1}, {0, 0}, {-8, 4}, {48, 1}};
    for (const Size s : sizes) {
        Plane re = r0, im = i0;
        EXPECT_FALSE(Fft2D(re.data(), im.data(), s.w, s.h, 0)) << s.w << " x " << s.h;
        EXPECT_TRUE(SameBits(re, r0) && SameBits(im, i0)) << s.w << " x " << s.h;
    }
}

// Runs a forward and an inverse transform at the same time on separate planes. Each must equal its
// own solo run, so concurrent calls must not disturb one another.
TEST(Fft2D, TwoTransformsAtOnceGiveWhatEachGivesAlone) {
    const int w = 128, h = 64;
    Plane a = Random(w * h, 5), ai = Random(w * h, 6), b = Random(w * h, 7), bi = Random(w * h, 8);
    Plane wa = a, wai = ai, wb = b, wbi = bi;
    ASSERT_TRUE(Fft2D(wa.data(), wai.data(), w, h, 0));
    ASSERT_TRUE(Fft2D(wb.data(), wbi.data(), w, h, 1));
    std::thread t([&] { Fft2D(a.data(), ai.data(), w, h, 0); });
    Fft2D(b.data(), bi.data(), w, h, 1);
    t.join();
    EXPECT_TRUE(SameBits(a, wa) && SameBits(ai, wai));
    EXPECT_TRUE(SameBits(b, wb) && SameBits(bi, wbi));
}

}  // namespace
