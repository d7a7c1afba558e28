// Every mode of the picture spectra and their conversion into pictures of both depths, against
// two-dimensional spectra worked out here by direct Fourier sums in double precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "picture/state/filters_frames_state.h"
#include "processing/picture_spectra.h"
#include "support/picture_maker.h"

namespace {

using testing_support::At;
using testing_support::Fill;
using testing_support::MakePicture;
using testing_support::SetRect;
using Complex = std::complex<double>;
using Plane = std::vector<Complex>;

struct Size {
    int w, h;
};

// Byte c of the rectangle's pixels, at most w x h of them, into a plane whose rest is 0.
Plane Read(const CPicture0& pic, int x1, int y1, int x2, int y2, Size s, int c) {
    Plane p(static_cast<std::size_t>(s.w * s.h), 0.0);
    for (int y = 0; y < std::min(y2 - y1, s.h); ++y)
        for (int x = 0; x < std::min(x2 - x1, s.w); ++x)
            p[y * s.w + x] = At(pic, x1 + x, y1 + y, c);
    return p;
}

// Direct transform along rows, then columns; sign -1 forward, +1 inverse (not scaled).
Plane Dft2(const Plane& a, Size s, int sign) {
    Plane rows(a.size()), out(a.size());
    const double pi = std::numbers::pi;
    for (int y = 0; y < s.h; ++y)
        for (int u = 0; u < s.w; ++u) {
            Complex t = 0;
            for (int x = 0; x < s.w; ++x)
                t += a[y * s.w + x] * std::polar(1.0, sign * 2 * pi * ((u * x) % s.w) / s.w);
            rows[y * s.w + u] = t;
        }
    for (int u = 0; u < s.w; ++u)
        for (int v = 0; v < s.h; ++v) {
            Complex t = 0;
            for (int y = 0; y < s.h; ++y)
                t += rows[y * s.w + u] * std::polar(1.0, sign * 2 * pi * ((v * y) % s.h) / s.h);
            out[v * s.w + u] = t;
        }
    return out;
}

double ByMode(int mode, Complex z) {
    return mode == 1 ? std::fabs(z.real()) : mode == 2 ? std::fabs(z.imag()) : std::abs(z);
}

// Zero frequency to the centre: the value at (x, y) comes from (x + w/2, y + h/2), wrapped.
std::vector<double> Swapped(const std::vector<double>& a, Size s) {
    std::vector<double> out(a.size());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            out[y * s.w + x] = a[((y + s.h / 2) % s.h) * s.w + (x + s.w / 2) % s.w];
    return out;
}

double Largest(const std::vector<double>& a) {
    return *std::max_element(a.begin(), a.end());
}

void ExpectPlane(const FiltersFramesState& g, const std::vector<double>& want, double tolerance) {
    ASSERT_EQ(g.fftWork.result.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(g.fftWork.result[i], want[i], tolerance) << "value " << i;
}

int Rounded(double v) {
    return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(std::floor(v + 0.5));
}

CPicture0 Colour(int w, int h) {
    CPicture0 pic = MakePicture(24, w, h);
    Fill(pic, [](int x, int y, int c) { return (x * 37 + y * 11 + c * 50 + x * y * 3) % 256; });
    return pic;
}

TEST(SpectrumModes, BackTransformGivesThePictureTimesTheSizeInModes0And1AndNoiseInMode2) {
    // A 6 x 3 rectangle inside an 8 x 4 transform: the rest of the plane is 0.
    const Size s{8, 4};
    CPicture0 pic = MakePicture(8, 12, 7);
    Fill(pic, [](int x, int y, int) { return 20 + x * 13 + y * 29; });
    SetRect(pic, 3, 2, 9, 5);
    const Plane in = Read(pic, 3, 2, 9, 5, s, 0);
    double top = 0;
    for (const Complex& z : in) top = std::max(top, z.real());
    auto g = std::make_unique<FiltersFramesState>();
    g->fftWork.nLog2Width = 3;
    g->fftWork.nLog2Height = 2;
    for (int mode : {0, 1}) {
        ASSERT_TRUE(SpectrumBackTransform8(*g, pic, mode));
        EXPECT_NEAR(g->fftWork.fMax, 32 * top, 1e-3 * 32 * top) << mode;
        std::vector<double> want(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) want[i] = in[i].real() / top * 255;
        ExpectPlane(*g, want, 1e-3);
    }
    // The imaginary part of a real picture's round trip is rounding only.
    ASSERT_TRUE(SpectrumBackTransform8(*g, pic, 2));
    EXPECT_LT(g->fftWork.fMax, 1e-4 * 32 * top);
    for (float v : g->fftWork.result) ASSERT_TRUE(v >= 0.0f && v <= 255.0f) << v;
}

TEST(SpectrumModes, ChannelSpectrumOfEachModeAndChannelWithTheMeanTakenOut) {
    // An 8 x 4 rectangle in an 8 x 8 transform: the mean is of the 32 values read, and the four
    // rows beyond stay 0.
    const Size s{8, 8};
    CPicture0 pic = Colour(11, 7);
    SetRect(pic, 2, 1, 10, 5);
    auto g = std::make_unique<FiltersFramesState>();
    g->fftWork.nLog2Width = 3;
    g->fftWork.nLog2Height = 3;
    const struct {
        int mode, channel;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 2}, {2, 2}, {7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " channel " << c.channel);
        Plane in = Read(pic, 2, 1, 10, 5, s, c.channel);
        double mean = 0;
        for (int i = 0; i < 32; ++i) mean += in[i].real();
        mean /= 32;
        for (int i = 0; i < 32; ++i) in[i] -= mean;
        const Plane spectrum = Dft2(in, s, -1);
        std::vector<double> values(spectrum.size());
        for (std::size_t i = 0; i < spectrum.size(); ++i) values[i] = ByMode(c.mode, spectrum[i]);
        const std::vector<double> want = Swapped(values, s);
        ASSERT_TRUE(ChannelSpectrum24(*g, pic, c.mode, c.channel));
        ExpectPlane(*g, want, 2e-5 * Largest(want) + 1e-3);
        EXPECT_NEAR(g->fftWork.fMax, Largest(want), 1e-5 * Largest(want));
    }
}

TEST(SpectrumModes, AmplitudeOnlyImagesPeakInTheCentreOfThePicture) {
    // The magnitude spectrum transformed back peaks at zero shift, which the swap brings to the
    // centre (4, 2) of the 8 x 4 plane; the picture made of it shows that.
    const Size s{8, 4};
    struct Case {
        int bits, channel;
    } cases[] = {{8, 0}, {24, 0}, {24, 1}, {24, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, channel " << c.channel);
        CPicture0 pic = c.bits == 8 ? MakePicture(8, 9, 6) : Colour(9, 6);
        if (c.bits == 8) Fill(pic, [](int x, int y, int) { return (x * 41 + y * y * 17) % 256; });
        SetRect(pic, 1, 1, 9, 5);
        const Plane in = Read(pic, 1, 1, 9, 5, s, c.channel);
        Plane spectrum = Dft2(in, s, -1);
        for (Complex& z : spectrum) z = std::abs(z);
        const Plane back = Dft2(spectrum, s, +1);
        std::vector<double> values(back.size());
        for (std::size_t i = 0; i < back.size(); ++i) values[i] = back[i].real();
        const std::vector<double> want = Swapped(values, s);
        auto g = std::make_unique<FiltersFramesState>();
        g->fftWork.nLog2Width = 3;
        g->fftWork.nLog2Height = 2;
        ASSERT_TRUE(c.bits == 8 ? AmplitudeOnlyImage8(*g, pic)
                                : AmplitudeOnlyImage24(*g, pic, c.channel));
        const double top = Largest(want);
        ExpectPlane(*g, want, 1e-5 * top);
        EXPECT_NEAR(g->fftWork.fMax, top, 1e-5 * top);

        CPicture0 out = MakePicture(8, 2, 2);
        ASSERT_TRUE(SpectrumToPicture(*g, out));
        ASSERT_EQ(out.nWidth, 8);
        ASSERT_EQ(out.nHeight, 4);
        EXPECT_EQ(At(out, 4, 2), 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                if (x != 4 || y != 2) {
                    EXPECT_LT(At(out, x, y), 255) << x << " " << y;
                }
                ASSERT_NEAR(At(out, x, y), Rounded(want[y * 8 + x] / top * 255), 1)
                    << x << " " << y;
            }
    }
}

TEST(SpectrumModes, SpectraBecomePicturesOfEitherDepth) {
    const Size s{8, 4};
    CPicture0 pic = Colour(8, 4);
    SetRect(pic, 0, 0, 8, 4);
    auto g = std::make_unique<FiltersFramesState>();
    g->fftWork.nLog2Width = 3;
    g->fftWork.nLog2Height = 2;
    ASSERT_TRUE(ChannelSpectrum24(*g, pic, 1, 2));
    const std::vector<float> plane = g->fftWork.result;
    float top = 0;
    for (float v : plane) top = std::max(top, v);
    ASSERT_GT(top, 255.0f);  // some values beyond a byte, so the two depths differ
    for (int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        g->fftWork.nBits = bits;
        CPicture0 out = MakePicture(bits == 8 ? 24 : 8, 3, 5);
        ASSERT_TRUE(SpectrumToPicture(*g, out));
        EXPECT_EQ(out.nWidth, s.w);
        EXPECT_EQ(out.nHeight, s.h);
        EXPECT_EQ(out.nBpp, bits);
        EXPECT_EQ(out.pbih->biBitCount, bits);
        EXPECT_EQ(out.pbih->biWidth, s.w);
        EXPECT_EQ(out.pbih->biHeight, s.h);
        EXPECT_EQ(out.pbih->biSizeImage, static_cast<std::uint32_t>((bits == 8 ? 8 : 24) * s.h));
        EXPECT_EQ(out.bDibRead, 1);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const float v = plane[y * s.w + x];
                // 8 bits: scaled to the largest value; 24 bits: limited and rounded, the same
                // level in all three bytes.
                const int level = bits == 8 ? Rounded(v / top * 255.0f) : Rounded(v);
                for (int c = 0; c < bits / 8; ++c)
                    ASSERT_NEAR(At(out, x, y, c), level, bits == 8 ? 1 : 0)
                        << x << " " << y << " byte " << c;
            }
    }
    // A plane of three values a pixel goes in as it stands.
    g->fftWork.result.resize(3 * 32);
    for (int i = 0; i < 96; ++i) g->fftWork.result[i] = static_cast<float>(i * 3) - 20.4f;
    CPicture0 out = MakePicture(8, 3, 5);
    ASSERT_TRUE(SpectrumToPicture(*g, out));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(At(out, x, y, c), Rounded((y * 24 + x * 3 + c) * 3 - 20.4))
                    << x << " " << y << " " << c;
}

}  // namespace
