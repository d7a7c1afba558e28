// The overlay modes drawn straight into a 32-bit surface, a few rows at a time on several
// threads, against the same pair drawn through a clipped painter, which takes the one-pass
// route: the whole combination, then picture 1 and picture 0's combined copy blitted whole. The
// surfaces and the combined buffers must be equal byte for byte at every zoom, depth, position,
// thread count and kernel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstring>
#include <functional>
#include <string>

#include "picture/display_copy.h"
#include "picture/draw/overlay_draw.h"
#include "platform/qt/device_context.h"
#include "platform/simd_dispatch.h"
#include "processing/row_parallel.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

constexpr int kSurfaceWidth = 420, kSurfaceHeight = 300;
constexpr QRgb kBackground = 0xFF123456;

std::uint8_t Noise(int x, int y, int k, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^ static_cast<std::uint32_t>(k);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<std::uint8_t>(h);
}

struct Case {
    int bits;
    float zoom;
    bool subtract;
    float percent;
    int x0, y0, x1, y1;  // the two pictures' corners
};

struct Pair {
    CPicture0 p0, p1;
};

Pair MakePair(const Case& c) {
    // Odd widths, so rows carry padding.
    Pair pair{MakePicture(c.bits, 301, 223, [](int x, int y, int k) { return Noise(x, y, k, 1); }),
              MakePicture(c.bits, 277, 261, [](int x, int y, int k) { return Noise(x, y, k, 2); })};
    pair.p0.fZoom = pair.p1.fZoom = c.zoom;
    pair.p0.nX0 = c.x0;
    pair.p0.nY0 = c.y0;
    pair.p1.nX0 = c.x1;
    pair.p1.nY0 = c.y1;
    UpdateDisplayCopy(pair.p0);
    UpdateDisplayCopy(pair.p1);
    BuildFullDisplayCopy(pair.p0);
    return pair;
}

// The pair drawn on a fresh surface; `clipped` sets a clip as large as the surface, which keeps
// the blits from writing the surface directly.
QImage Compose(const Case& c, Pair& pair, bool clipped) {
    QImage image(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter painter(&image);
    if (clipped) painter.setClipRect(image.rect());
    platform::DeviceContext dc(painter);
    if (c.subtract) {
        DrawDifferencePair(dc, pair.p0, pair.p1);
    } else {
        DrawBlendedPair(dc, pair.p0, pair.p1, c.percent);
    }
    painter.end();
    return image;
}

std::string Describe(const Case& c) {
    return std::to_string(c.bits) + " bits, zoom " + std::to_string(c.zoom) +
           (c.subtract ? ", subtraction" : ", blend " + std::to_string(c.percent)) + ", at " +
           std::to_string(c.x0) + "," + std::to_string(c.y0) + " and " + std::to_string(c.x1) +
           "," + std::to_string(c.y1);
}

// Rows of the surface that differ, as "row (first column)" text.
std::string Differences(const QImage& got, const QImage& want) {
    std::string text;
    for (int y = 0; y < want.height(); ++y) {
        const auto* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < want.width(); ++x) {
            if (g[x] != w[x]) {
                text.append(" ")
                    .append(std::to_string(y))
                    .append(" (")
                    .append(std::to_string(x))
                    .append(")");
                break;
            }
        }
        if (text.size() > 200) break;
    }
    return text;
}

template <typename Buffer>
bool SameBytes(const Buffer& x, const Buffer& y) {
    return x.size() == y.size() &&
           (x.size() == 0 || std::memcmp(x.data(), y.data(), x.size()) == 0);
}

class OverlayScene : public testing::TestWithParam<std::tuple<int, bool>> {
  protected:
    void SetUp() override {
        SetProcessingThreads(std::get<0>(GetParam()));
        SetWideVectors(std::get<1>(GetParam()));
    }
    void TearDown() override {
        SetProcessingThreads(0);
        SetWideVectors(true);
    }
};

TEST_P(OverlayScene, DirectDrawingEqualsTheOnePassComposition) {
    const Case cases[] = {
        {24, 1.0f, false, 50.0f, 0, 0, 40, 40},      // the view's usual overlay
        {24, 1.0f, false, 30.0f, 37, 21, -13, 5},    // picture 1 above and left of picture 0
        {24, 1.0f, true, 0.0f, 0, 0, 40, 40},        // subtraction
        {24, 1.0f, true, 0.0f, -50, -40, 200, 150},  // partly off the surface, small overlap
        {24, 1.0f, false, 50.0f, 0, 0, 350, 250},    // no overlap
        {24, 1.0f, false, 50.0f, 60, 70, 20, 10},    // picture 0 inside picture 1's rows
        {8, 1.0f, false, 50.0f, 5, 3, 40, 40},      {8, 1.0f, true, 0.0f, 5, 3, -20, 17},
        {24, 0.5f, false, 50.0f, 0, 0, 40, 40},  // reduced copies
        {24, 0.25f, false, 75.0f, 11, 7, 30, 25},   {8, 0.5f, false, 50.0f, 3, 0, -9, 12},
        {24, 2.0f, false, 50.0f, 0, 0, 41, 39},  // enlarged, odd offsets
        {24, 4.0f, false, 25.0f, -30, -20, 13, 15}, {8, 2.0f, false, 50.0f, 7, 9, 0, 0},
    };
    for (const Case& c : cases) {
        Pair direct = MakePair(c), onePass = MakePair(c);
        const QImage got = Compose(c, direct, false);
        const QImage want = Compose(c, onePass, true);
        EXPECT_EQ(got, want) << Describe(c) << "; rows" << Differences(got, want);
        // Picture 0's combined buffers end the same too.
        EXPECT_TRUE(SameBytes(direct.p0.pDispBits, onePass.p0.pDispBits)) << Describe(c);
        EXPECT_TRUE(SameBytes(direct.p0.pReducedWork, onePass.p0.pReducedWork)) << Describe(c);
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndKernels, OverlayScene,
                         testing::Combine(testing::Values(1, 4), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::to_string(std::get<0>(info.param)) + "Threads" +
                                    (std::get<1>(info.param) ? "Wide" : "Baseline");
                         });

}  // namespace
