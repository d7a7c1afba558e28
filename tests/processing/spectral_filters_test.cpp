// The FFT row filters (directly and through the panel's codes), the spectra of a picture into the
// state block's area and back into a picture, the plane operations, and the by-reference
// transforms and deconvolution.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "platform/simd_dispatch.h"
#include "processing/fft2d.h"
#include "processing/fft_by_reference.h"
#include "processing/fft_row_filters.h"
#include "processing/filter_compare.h"
#include "processing/function_dispatch.h"
#include "processing/gauss_fft.h"
#include "processing/picture_spectra.h"
#include "processing/regularised_deconvolve.h"
#include "processing/row_parallel.h"
#include "processing/spectrum_planes.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::ClonePicture;
using testing_support::FillRandom;
using testing_support::MakePicture;
using testing_support::PixelBytes;
using testing_support::SetRect;

// Turns a filtered value into a level the way the row filter stores it. NaN and anything not above
// 0 give 0, because the negated test is also true for NaN. Values of 255 and up give 255, and the
// rest truncate, so 12.9 becomes 12.
unsigned char Level(float v) {
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<unsigned char>(v);
}

// Row y from x1 on through the one-dimensional routine, as the row filter must give it.
std::vector<unsigned char> ExpectedRow(const CPicture0& pic, int x1, int y, bool deconvolve,
                                       int p) {
    // Exactly 1024 samples from x1 on, one row of the 2^10 transform that the calls below take
    // with m = 10.
    std::vector<float> x(1024);
    for (int i = 0; i < 1024; ++i) x[i] = At(pic, x1 + i, y);
    if (deconvolve)
        EXPECT_TRUE(DeconvolveFftWide(x.data(), x.data(), 10, p));
    else
        EXPECT_TRUE(GaussSmoothFftWide(x.data(), x.data(), 10, p));
    std::vector<unsigned char> out(1024);
    for (int i = 0; i < 1024; ++i) out[i] = Level(x[i]);
    return out;
}

// The expected rows are worked out once from the unfiltered picture. Every combination of 1 or 8
// threads and base or wide vectors must then reproduce them byte for byte.
TEST(FftRowFilters, EachRowOfTheRectangleAsTheSignalRoutineGivesIt) {
    const filter_compare::DefaultsAfter restore;
    for (bool deconvolve : {false, true}) {
        CPicture0 before = MakePicture(8, 1100, 70);
        FillRandom(before, 3);
        // The rectangle spans columns 30 to 1089, 1060 wide, but only the 1024 columns from 30 to
        // 1053 are filtered. Its last 36 columns, and everything outside rows 5 to 59, keep their
        // levels.
        SetRect(before, 30, 5, 1090, 60);
        std::vector<std::vector<unsigned char>> want(70);
        for (int y = 5; y < 60; ++y) want[y] = ExpectedRow(before, 30, y, deconvolve, 4);
        for (int threads : {1, 8})
            for (bool wide : {false, true}) {
                SetProcessingThreads(threads);
                SetWideVectors(wide);
                CPicture0 pic = ClonePicture(before);
                ASSERT_TRUE(deconvolve ? FftDeconvolveRowFilter8(pic, 4, 1)
                                       : FftGaussRowFilter8(pic, 4, 1));
                for (int y = 0; y < 70; ++y) {
                    const bool inside = y >= 5 && y < 60;
                    for (int x = 0; x < 1100; ++x) {
                        const bool filtered = inside && x >= 30 && x < 1054;
                        ASSERT_EQ(At(pic, x, y), filtered ? want[y][x - 30] : At(before, x, y))
                            << "x " << x << " y " << y << " deconvolve " << deconvolve
                            << (wide ? " wide" : " base");
                    }
                }
            }
    }
}

// 24-bit pictures and areas narrower than a transform row are left as they are; a row of 1024
// levels or more is filtered, inside the processing rectangle only.
TEST(FftRowFilters, TouchOnlyEightBitAreasAsWideAsATransformRow) {
    // changes says whether any pixel inside the rectangle must differ afterwards; nothing outside
    // it may change in any case.
    struct Case {
        int bits, width;
        int x1, x2;  // the processing rectangle's columns
        bool changes;
    } cases[] = {
        {8, 1024, 0, 1024, true},   {8, 1023, 0, 1023, false},   {24, 1100, 0, 1100, false},
        {8, 1200, 100, 1124, true}, {8, 1200, 100, 1123, false},
    };
    // Widths 1024 and 1023 sit on either side of one transform row, both for the whole picture and
    // for a rectangle starting at column 100 (1124 − 100 = 1024).
    for (bool deconvolve : {false, true}) {
        for (const Case& c : cases) {
            CPicture0 pic = MakePicture(c.bits, c.width, 6);
            FillRandom(pic, 9);
            SetRect(pic, c.x1, 1, c.x2, 5);
            const CPicture0 before = ClonePicture(pic);
            ASSERT_TRUE(deconvolve ? FftDeconvolveRowFilter8(pic, 3, 1)
                                   : FftGaussRowFilter8(pic, 3, 1));
            int changedInside = 0, changedOutside = 0;
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < c.width; ++x)
                    for (int b = 0; b < c.bits / 8; ++b) {
                        const bool inside = x >= c.x1 && x < c.x2 && y >= 1 && y < 5;
                        const bool changed = At(pic, x, y, b) != At(before, x, y, b);
                        (inside ? changedInside : changedOutside) += changed;
                    }
            EXPECT_EQ(changedInside > 0, c.changes) << deconvolve << " " << c.width << " " << c.x1;
            EXPECT_EQ(changedOutside, 0) << deconvolve << " " << c.width << " " << c.x1;
        }
    }
}

TEST(Planes, QuadrantsGreyLevelsAndZeroMaxima) {
    std::vector<float> a(6 * 4);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i);
    const auto original = a;
    // Swapping quadrants moves each element by half the width and half the height. a[0] receives
    // the element at (3, 2), index 2 × 6 + 3 = 15, and a second swap restores the plane.
    SwapQuadrants(a.data(), 6, 4);
    EXPECT_EQ(a[0], original[2 * 6 + 3]);
    EXPECT_EQ(a[3], original[2 * 6 + 0]);
    SwapQuadrants(a.data(), 6, 4);
    EXPECT_EQ(a, original);

    const std::vector<float> values{-5, 0, 50, 100};
    std::vector<unsigned char> grey(4);
    // Scaled against the maximum of 100: −5 clips to 0, 50 gives 128 and 100 gives 255.
    FloatToGrey8(values.data(), grey.data(), 4, 1);
    EXPECT_EQ(grey, (std::vector<unsigned char>{0, 0, 128, 255}));
    const std::vector<float> zeros(4, 0.0f);
    // All-zero input has a maximum of 0 and must give zeros, not a division by zero.
    FloatToGrey8(zeros.data(), grey.data(), 4, 1);
    EXPECT_EQ(grey, std::vector<unsigned char>(4, 0));
    std::vector<float> s{1, 2};
    ScaleToMax2D(s.data(), 10, 2, 1, 0.0f);
    EXPECT_EQ(s, (std::vector<float>{0, 0}));
    std::vector<float> l{0, -1, std::exp(1.0f) - 1};
    LogScale2D(l.data(), 2, 3, 1);
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(l[1], 0);  // no logarithm of 0
    EXPECT_NEAR(l[2], 2, 1e-6);
    std::vector<float> pw{4, -4, 0};
    // 4 becomes 3 × 4^−0.5 = 1.5, while −4 and 0, which have no finite negative power, become 0.
    PowScale2D(pw.data(), 3, -0.5, 3, 1);
    EXPECT_EQ(pw, (std::vector<float>{1.5f, 0, 0}));
}

TEST(PictureSpectra, BackTransformGivesThePictureAndTheSpectrumBecomesAPicture) {
    auto g = std::make_unique<FiltersFramesState>();
    CPicture0 pic = MakePicture(8, 40, 20);
    FillRandom(pic, 5);
    SetRect(pic, 4, 2, 40, 20);
    // The log2 sizes are the caller's; without them nothing runs.
    EXPECT_FALSE(SpectrumBackTransform8(*g, pic, 0));
    // 2^5 × 2^4 gives a 32 × 16 plane, smaller than the 36 × 18 rectangle, so the plane is read
    // from the rectangle's corner at (4, 2).
    g->fftWork.nLog2Width = 5;
    g->fftWork.nLog2Height = 4;
    ASSERT_TRUE(SpectrumBackTransform8(*g, pic, 0));
    // After the back transform the re work plane is left empty and result holds the 512 values.
    EXPECT_TRUE(g->fftWork.re.empty());
    ASSERT_EQ(g->fftWork.result.size(), 32u * 16u);
    int largest = 0;
    // The expected result is each pixel of that 32 × 16 block, scaled so that its largest level
    // maps to 255.
    for (int y = 2; y < 18; ++y)
        for (int x = 4; x < 36; ++x) largest = std::max<int>(largest, At(pic, x, y));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_NEAR(g->fftWork.result[y * 32 + x], At(pic, x + 4, y + 2) * 255.0f / largest,
                        0.05)
                << x << " " << y;

    // The 3 × 3 colour picture is remade as the 32 × 16 8-bit spectrum, with a grey palette in
    // which entry 200 has green 200. The 0.51 tolerance allows for rounding to whole levels.
    CPicture0 out = MakePicture(24, 3, 3);
    ASSERT_TRUE(SpectrumToPicture(*g, out));
    EXPECT_EQ(out.nWidth, 32);
    EXPECT_EQ(out.nHeight, 16);
    EXPECT_EQ(out.nBpp, 8);
    EXPECT_EQ(out.pbih->biBitCount, 8);
    EXPECT_EQ(out.pbi->bmiColors[200].rgbGreen, 200);
    EXPECT_EQ(out.bDibRead, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_NEAR(At(out, x, y), At(pic, x + 4, y + 2) * 255.0 / largest, 0.51)
                << x << " " << y;
    // A plane of a size that is neither one nor three values a pixel is refused untouched.
    g->fftWork.nBits = 24;
    // One extra value makes 513, which is neither 512 nor 3 × 512 for nBits 24.
    g->fftWork.result.push_back(0.0f);
    EXPECT_FALSE(SpectrumToPicture(*g, out));
    EXPECT_EQ(out.nBpp, 8);
}

TEST(PictureSpectra, LogOfAZeroMagnitudeAndChannels) {
    auto g = std::make_unique<FiltersFramesState>();
    g->fftWork.nLog2Width = 3;
    g->fftWork.nLog2Height = 3;
    CPicture0 flat = MakePicture(8, 8, 8);
    testing_support::Fill(flat, [](int, int, int) { return 10; });
    SetRect(flat, 0, 0, 8, 8);
    // A constant picture of level 10 has only a zero-frequency term. After the quadrant swap it
    // sits at (4, 4), index 36, and comes out as 254.
    ASSERT_TRUE(LogAmplitudeSpectrum8(*g, flat, 1));
    // Only the zero frequency has a magnitude; after the swap it sits in the centre.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(g->fftWork.result[i], i == 4 * 8 + 4 ? 254.0f : 0.0f) << i;
    // When full is 0 the rectangle becomes (0, 0)-(7, 7).
    SetRect(flat, 2, 2, 4, 4);
    ASSERT_TRUE(LogAmplitudeSpectrum8(*g, flat, 0));
    EXPECT_EQ(flat.nRoiX2, 7);
    EXPECT_EQ(flat.nRoiY2, 7);

    CPicture0 colour = MakePicture(24, 8, 8);
    FillRandom(colour, 2);
    SetRect(colour, 0, 0, 8, 8);
    // The colour spectrum needs a 24-bit picture and takes a channel in its fourth argument: 3 is
    // refused and 1 is accepted.
    EXPECT_FALSE(ChannelSpectrum24(*g, flat, 0, 0));  // an 8-bit picture
    EXPECT_FALSE(ChannelSpectrum24(*g, colour, 0, 3));
    ASSERT_TRUE(ChannelSpectrum24(*g, colour, 0, 1));
    // The mean is taken out: nothing at the zero frequency.
    EXPECT_NEAR(g->fftWork.result[4 * 8 + 4], 0.0f, 1e-3);
    ASSERT_TRUE(AmplitudeOnlyImage24(*g, colour, 2));
    ASSERT_TRUE(AmplitudeOnlyImage8(*g, flat));
    // The flat picture's magnitude, transformed back, gives level 10 again across the top-left 7 ×
    // 7 of result.
    ASSERT_TRUE(BackTransformMagnitude8(*g, flat));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_NEAR(g->fftWork.result[y * 8 + x], 10.0f, 1e-4);
}

TEST(ByReference, TransformsMatchThePlaneTransformAndDeconvolutionUndoesADelta) {
    const int nx = 16, ny = 8;
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> d(-1, 1);
    std::vector<float> re(nx * ny), im(nx * ny);
    for (auto& v : re) v = d(gen);
    for (auto& v : im) v = d(gen);
    auto r2 = re, i2 = im;
    // Both transforms run on copies of the same random planes and must agree within 1e-4.
    ASSERT_TRUE(Fft2DByFlag(re.data(), im.data(), nx, ny, 0));
    ASSERT_TRUE(Fft2D(r2.data(), i2.data(), nx, ny, 0));
    for (int i = 0; i < nx * ny; ++i) {
        ASSERT_NEAR(re[i], r2[i], 1e-4) << i;
        ASSERT_NEAR(im[i], i2[i], 1e-4) << i;
    }
    // sign is passed by reference: −3 goes in and the call writes −π back.
    float sign = -3.0f;
    const std::int32_t total = 16, first = 1, spacing = 1, bad = 3;
    ASSERT_TRUE(Fft1DStrided(re.data(), im.data(), total, first, spacing, sign));
    EXPECT_FLOAT_EQ(sign, -3.14159265f);
    EXPECT_FALSE(Fft1DStrided(re.data(), im.data(), total, first, bad, sign));  // 6 elements
    // A 12-wide plane is refused, where the 16-wide one was accepted.
    EXPECT_FALSE(Fft2DByFlag(re.data(), im.data(), 12, 8, 0));
    double a = 2, b = 10;
    // PowRef reads both operands through pointers: 2^10 = 1024.
    EXPECT_EQ(PowRef(&a, &b), 1024.0);

    // Kernel: a delta at the first element; data: random; no regularisation. The solution is the
    // data moved by half the size in each direction (the (-1)^(i+j) factor).
    std::vector<float> A(nx * ny, 0), B(nx * ny, 0), C(nx * ny), D(nx * ny, 0), E(nx * ny),
        F(nx * ny);
    A[0] = 1;
    for (auto& v : C) v = d(gen);
    const auto data = C;
    // The three calls share every array and norms. Mode 1 takes the kernel, mode 4 the data, and
    // mode 2 solves into E, in the order shown.
    const std::int32_t sx = nx, sy = ny, kernelMode = 1, dataMode = 4, solve = 2;
    const float one = 1, none = 0, p = 0;
    float norms[4];
    ASSERT_TRUE(RegularisedDeconvolve2D(A.data(), B.data(), C.data(), D.data(), sx, sy, one, one,
                                        none, p, kernelMode, norms, E.data(), F.data()));
    ASSERT_TRUE(RegularisedDeconvolve2D(A.data(), B.data(), C.data(), D.data(), sx, sy, one, one,
                                        none, p, dataMode, norms, E.data(), F.data()));
    ASSERT_TRUE(RegularisedDeconvolve2D(A.data(), B.data(), C.data(), D.data(), sx, sy, one, one,
                                        none, p, solve, norms, E.data(), F.data()));
    // E at (x, y) must equal the data at (x + 8, y + 4), wrapped round: E[0] is data[4 × 16 + 8] =
    // data[72].
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x)
            ASSERT_NEAR(E[y * nx + x], data[((y + ny / 2) % ny) * nx + (x + nx / 2) % nx], 1e-5)
                << x << " " << y;
    EXPECT_NEAR(norms[0], 0.0f, 1e-5);
    for (float n : norms) EXPECT_TRUE(std::isfinite(n));
    // A kernel of zeros without regularisation: no division by zero.
    std::fill(A.begin(), A.end(), 0.0f);
    // Mode 3 on the all-zero kernel must leave every value of E at 0 and every norm finite.
    const std::int32_t spectra = 3;
    ASSERT_TRUE(RegularisedDeconvolve2D(A.data(), B.data(), C.data(), D.data(), sx, sy, one, one,
                                        none, p, spectra, norms, E.data(), F.data()));
    for (float v : E) ASSERT_EQ(v, 0.0f);
    for (float n : norms) EXPECT_TRUE(std::isfinite(n));
    // The same call fails when 0 takes the place of 1 as the first of its two factors.
    EXPECT_FALSE(RegularisedDeconvolve2D(A.data(), B.data(), C.data(), D.data(), sx, sy, none, one,
                                         none, p, spectra, norms, E.data(), F.data()));
}

}  // namespace
