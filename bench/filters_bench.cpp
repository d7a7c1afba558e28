// Neighbourhood filters, rotations, mirrors, gradient and contour, and the shifted subtraction on
// 4096 x 4096 pictures of 8 and 24 bits, each beside the nearest OpenCV operation when OpenCV is
// installed (scripts/bench installs it; the program itself never uses it):
//   median 3 and 7       cv::medianBlur 3 and 7
//   Roberts, Sobel       cv::Sobel dx and dy (16-bit) + cv::magnitude, saturated to 8 bits
//   mask filter          cv::filter2D with the same 3 x 3 float kernel
//   5 x 5 gradient, contour (code 13)   the Sobel peer with 5 x 5 kernels
//   rotation 17 degrees  cv::warpAffine, nearest (and bilinear beside the smooth rotation)
//   mirrors              cv::flip
//   shifted subtraction  cv::absdiff with the picture shifted by a column
// Our routines change the picture in place, so the picture is restored outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_pictures.h"
#include "picture/dib_header.h"
#include "picture/global_state.h"
#include "platform/dib.h"
#include "processing/apply_mask_filter.h"
#include "processing/contour.h"
#include "processing/gradient_magnitude.h"
#include "processing/median_filter.h"
#include "processing/mirror.h"
#include "processing/roberts_filter.h"
#include "processing/rotate_image.h"
#include "processing/rotate_smooth.h"
#include "processing/row_parallel.h"
#include "processing/shift_subtract.h"
#include "processing/sobel_filter.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kSide = 4096;

// A microscope-like picture: a smooth background, discs of many levels, and a little noise;
// the same picture every time.
CPicture0 FiltersPicture(int bits) {
    CPicture0 pic;
    pic.nBpp = bits;
    pic.nBitCount = bits;
    pic.nWidth = kSide;
    pic.nHeight = kSide;
    pic.fZoom = 1.0f;
    const int bpp = bits / 8;
    const std::int64_t stride = platform::DibStride(bits, kSide);
    pic.pBits.Allocate(static_cast<std::size_t>(stride * kSide));
    std::uint32_t seed = 2024;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < bpp; ++c)
                pic.pBits[static_cast<std::size_t>(y * stride + x * bpp + c)] =
                    static_cast<std::uint8_t>(40 + (x + 2 * y) / 96 + 20 * c + next(12));
    for (int i = 0; i < 6000; ++i) {
        const int r = 4 + static_cast<int>(next(20));
        const int cx = static_cast<int>(next(kSide)), cy = static_cast<int>(next(kSide));
        const int level = 90 + static_cast<int>(next(160));
        for (int y = std::max(0, cy - r); y <= std::min(kSide - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(kSide - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    for (int c = 0; c < bpp; ++c)
                        pic.pBits[static_cast<std::size_t>(y * stride + x * bpp + c)] =
                            static_cast<std::uint8_t>(level - 30 * c + next(8));
    }
    pic.nRoiX2 = kSide;
    pic.nRoiY2 = kSide;
    return pic;
}

const CPicture0& Original(int bits) {
    static const CPicture0 p8 = FiltersPicture(8), p24 = FiltersPicture(24);
    return bits == 8 ? p8 : p24;
}

// The noise-suppressing kernel of the default mask table's first record.
constexpr float kMaskKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
constexpr float kMaskDivisor = 16;

CGlobalState& MaskState() {
    static std::unique_ptr<CGlobalState> g = [] {
        auto s = std::make_unique<CGlobalState>();
        s->pMaskFilters.Allocate(kMaskFilterCount);
        s->pMaskFilters[0].fDivisor = kMaskDivisor;
        std::memcpy(s->pMaskFilters[0].fKernel, kMaskKernel, sizeof kMaskKernel);
        return s;
    }();
    return *g;
}

// Runs op on a fresh copy of the picture every iteration; only op is timed. One untimed run
// first, so the steady state is measured (buffers a routine keeps between calls of the same
// size are made there); the first call of a fresh picture is its own case where it differs.
template <typename Op>
void RunOurs(benchmark::State& state, int bits, Op op) {
    const CPicture0& original = Original(bits);
    CPicture0 pic;
    pic.nBpp = pic.nBitCount = bits;
    pic.nWidth = pic.nHeight = kSide;
    pic.fZoom = 1.0f;
    pic.nRoiX2 = pic.nRoiY2 = kSide;
    pic.pBits.Allocate(original.pBits.size());
    std::memcpy(pic.pBits.data(), original.pBits.data(), original.pBits.size());
    if (!op(pic)) state.SkipWithError("out of memory");
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(pic.pBits.data(), original.pBits.data(), original.pBits.size());
        state.ResumeTiming();
        if (!op(pic)) state.SkipWithError("out of memory");
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, std::int64_t{kSide} * kSide);
}

// "<name>/varnel/<bits>" beside "<name>/opencv/<bits>" in the ratio table.
#define OURS(name, ...)                                    \
    void BM_##name(benchmark::State& state) {              \
        const int bits = static_cast<int>(state.range(0)); \
        RunOurs(state, bits, [bits](CPicture0& pic) {      \
            (void)bits;                                    \
            return (__VA_ARGS__);                          \
        });                                                \
    }                                                      \
    BENCHMARK(BM_##name)                                   \
        ->Name(#name "/varnel")                            \
        ->Arg(8)                                           \
        ->Arg(24)                                          \
        ->Unit(benchmark::kMillisecond)                    \
        ->UseRealTime()

OURS(Median3, bits == 8 ? MedianFilter8(pic, 3) : MedianFilter24(pic, 3));
OURS(Median7, bits == 8 ? MedianFilter8(pic, 7) : MedianFilter24(pic, 7));
OURS(Roberts, bits == 8 ? RobertsFilter8(pic) : RobertsFilter24(pic));
OURS(Sobel, bits == 8 ? SobelFilter8(pic) : SobelFilter24(pic));
OURS(MaskFilter, ApplyMaskFilter(MaskState(), pic, 0) == MaskFilterResult::kDone);
OURS(Gradient5x5, bits == 8 ? Gradient5x5OnRoi8(pic) : Gradient5x5OnRoi24(pic));
OURS(Contour, [&] {
    double t = 0;
    return bits == 8 ? ContourOnRoi8(pic, t, 0) : ContourOnRoi24(pic, t, 0);
}());
OURS(Rotate17, bits == 8 ? RotateImage8(pic, 17) : RotateImage24(pic, 17));
OURS(RotateSmooth17, bits == 8 ? RotateImageSmooth8(pic, 17) : RotateImageSmooth24(pic, 17));
OURS(MirrorY, (bits == 8 ? MirrorY8(pic) : MirrorY24(pic), true));
OURS(MirrorX, (bits == 8 ? MirrorX8(pic) : MirrorX24(pic), true));
OURS(ShiftSubtract, ShiftSubtract(pic, 1, 0, 1.5f));

#ifdef VARNEL_HAVE_OPENCV

cv::Mat AsMat(int bits) {
    const CPicture0& p = Original(bits);
    cv::Mat view(kSide, kSide, bits == 8 ? CV_8UC1 : CV_8UC3,
                 const_cast<unsigned char*>(p.pBits.data()),
                 static_cast<std::size_t>(platform::DibStride(bits, kSide)));
    return view.clone();
}

template <typename Op>
void RunPeer(benchmark::State& state, Op op) {
    const int bits = static_cast<int>(state.range(0));
    const cv::Mat src = AsMat(bits);
    cv::Mat dst;
    op(src, dst);  // allocates the outputs once
    for (auto _ : state) {
        op(src, dst);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, std::int64_t{kSide} * kSide);
}

// The peer of our case `name`, registered under the same name.
#define PEER(name, ...)                                                        \
    void BM_OpenCV_##name(benchmark::State& state) {                           \
        RunPeer(state, [](const cv::Mat& src, cv::Mat& dst) { __VA_ARGS__; }); \
    }                                                                          \
    BENCHMARK(BM_OpenCV_##name)                                                \
        ->Name(#name "/opencv")                                                \
        ->Arg(8)                                                               \
        ->Arg(24)                                                              \
        ->Unit(benchmark::kMillisecond)                                        \
        ->UseRealTime()

// dx and dy in 16 bits, their magnitude in float, saturated back to 8 bits.
void SobelMagnitude(const cv::Mat& src, cv::Mat& dst, int ksize) {
    thread_local cv::Mat gx, gy, fx, fy, m;
    cv::Sobel(src, gx, CV_16S, 1, 0, ksize);
    cv::Sobel(src, gy, CV_16S, 0, 1, ksize);
    gx.convertTo(fx, CV_32F);
    gy.convertTo(fy, CV_32F);
    cv::magnitude(fx.reshape(1), fy.reshape(1), m);
    m.reshape(src.channels()).convertTo(dst, CV_8U);
}

PEER(Median3, cv::medianBlur(src, dst, 3));
PEER(Median7, cv::medianBlur(src, dst, 7));
PEER(Roberts, SobelMagnitude(src, dst, 3));
PEER(Sobel, SobelMagnitude(src, dst, 3));
PEER(MaskFilter, {
    const cv::Mat k = cv::Mat(3, 3, CV_32F, const_cast<float*>(kMaskKernel)) / kMaskDivisor;
    cv::filter2D(src, dst, -1, k);
});
PEER(Gradient5x5, SobelMagnitude(src, dst, 5));
PEER(Contour, SobelMagnitude(src, dst, 5));
PEER(Rotate17, {
    const cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(kSide / 2, kSide / 2), 17, 1);
    cv::warpAffine(src, dst, r, src.size(), cv::INTER_NEAREST);
});
PEER(RotateSmooth17, {
    const cv::Mat r = cv::getRotationMatrix2D(cv::Point2f(kSide / 2, kSide / 2), 17, 1);
    cv::warpAffine(src, dst, r, src.size(), cv::INTER_LINEAR);
});
PEER(MirrorY, cv::flip(src, dst, 1));
PEER(MirrorX, cv::flip(src, dst, 0));
PEER(ShiftSubtract, {
    const cv::Rect a(0, 0, kSide - 1, kSide), b(1, 0, kSide - 1, kSide);
    cv::absdiff(src(a), src(b), dst);
});

#endif

}  // namespace
