// The point operations on 4096 x 4096 pictures, each beside the nearest OpenCV operation on the
// same picture when OpenCV is there. Every iteration starts from the same picture.
#include <benchmark/benchmark.h>

#include <functional>

#include "bench_pictures.h"
#include "processing/box_smooth.h"
#include "processing/differentiate.h"
#include "processing/invert_picture.h"
#include "processing/rotate90.h"
#include "processing/running_mean.h"
#include "processing/thresholds.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Runs `op` on the picture each iteration, restoring the picture first when `restore`.
void Measure(benchmark::State& state, int bits, const std::function<void(CPicture0&)>& op,
             bool restore = true) {
    // source stays untouched as the reference. pic is the working copy that each op rewrites in
    // place.
    const CPicture0 source = BenchPicture(bits);
    CPicture0 pic = BenchPicture(bits);
    for (auto _ : state) {
        if (restore) {
            // Restoring is untimed. Without it, an in-place op such as inversion would start from
            // its own last result on every iteration.
            state.PauseTiming();
            RestorePixels(pic, source);
            state.ResumeTiming();
        }
        op(pic);
        // Marking the buffer as used and clobbering memory stops the compiler from dropping the
        // op's writes to the picture.
        benchmark::DoNotOptimize(pic.pBits.data());
        benchmark::ClobberMemory();
    }
    // The pixel count, width times height, is passed whatever the bit depth, so 8- and 24-bit
    // rates count the same pixels.
    SetPixelRate(state, static_cast<std::int64_t>(source.nWidth) * source.nHeight);
}

void Threshold(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) { ThresholdPicture(p, 128, 1); });
}
void Band(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) { ThresholdBand(p, 50, 100, 1); });
}
void Invert(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) { InvertPicture(p); });
}
void Differentiate(benchmark::State& s, int bits) {
    Measure(s, bits, [bits](CPicture0& p) {
        // Depth 8 selects the 8-bit routine; any other depth selects the 24-bit one.
        if (bits == 8) DifferentiatePicture8(p, 20.0f);
        else DifferentiatePicture24(p, 20.0f);
    });
}
void Box(benchmark::State& s, int bits, int n) {
    Measure(s, bits, [n](CPicture0& p) { BoxSmooth(p, n); });
}
// Code 65 with P1 = n + 1 (odd, 9 or more) or n (even).
void RunningMeans(benchmark::State& s, int bits, int n) {
    Measure(s, bits, [n](CPicture0& p) {
        RowRunningMean(p, n);
        ColumnRunningMean(p, n);
    });
}
void Turn(benchmark::State& s, int bits) {
    // restore is false, so each quarter turn starts from the result of the one before.
    Measure(s, bits, [](CPicture0& p) { RotatePicture90(p, 1); }, false);
}

#ifdef VARNEL_HAVE_OPENCV
cv::Mat MatOver(CPicture0& p) {
    // The Mat wraps the picture's own buffer with its row stride and copies nothing, so OpenCV
    // works in place. Depth 8 gives one channel; any other depth gives three.
    return cv::Mat(p.nHeight, p.nWidth, p.nBpp == 8 ? CV_8UC1 : CV_8UC3, p.pBits.data(),
                   static_cast<std::size_t>(p.Stride(p.nBpp)));
}

void PeerThreshold(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) {
        cv::Mat m = MatOver(p);
        // Bytes above 128 become 255 and all others become 0, in place.
        cv::threshold(m, m, 128, 255, cv::THRESH_BINARY);
    });
}
// Every byte by itself, as ours: a colour picture is seen as one channel three times as wide.
void PeerBand(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) {
        cv::Mat m = MatOver(p).reshape(1);
        // inRange writes 255 for bytes from 51 to 99 inclusive and 0 for the rest, back over the
        // same buffer.
        cv::inRange(m, cv::Scalar(51), cv::Scalar(99), m);
    });
}
void PeerInvert(benchmark::State& s, int bits) {
    Measure(s, bits, [](CPicture0& p) {
        cv::Mat m = MatOver(p);
        cv::bitwise_not(m, m);
    });
}
void PeerBox(benchmark::State& s, int bits, int n) {
    Measure(s, bits, [n](CPicture0& p) {
        cv::Mat m = MatOver(p);
        // cv::blur is a normalized n x n box filter applied in place.
        cv::blur(m, m, cv::Size(n, n));
    });
}
void PeerTurn(benchmark::State& s, int bits) {
    // out lies outside the picture. The turned copy goes there, so the source never changes and
    // needs no restore.
    cv::Mat out;
    Measure(s, bits, [&out](CPicture0& p) { cv::rotate(MatOver(p), out, cv::ROTATE_90_CLOCKWISE); },
            false);
}
#endif

void Register() {
    for (int bits : {8, 24}) {
        const std::string b = std::to_string(bits);
        // Every benchmark runs on wall time, in milliseconds, for at least 0.3 s. Names end in
        // /varnel or /opencv so the peer table can pair them.
        auto add = [](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark(name.c_str(), fn)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3);
        };
        add("Threshold" + b + "/varnel", [bits](benchmark::State& s) { Threshold(s, bits); });
        add("Band" + b + "/varnel", [bits](benchmark::State& s) { Band(s, bits); });
        add("Invert" + b + "/varnel", [bits](benchmark::State& s) { Invert(s, bits); });
        add("Differentiate" + b + "/varnel", [bits](benchmark::State& s) { Differentiate(s, bits); });
        for (int n : {3, 5, 7})
            add("Box" + std::to_string(n) + "_" + b + "/varnel", [bits, n](benchmark::State& s) { Box(s, bits, n); });
        for (int n : {8, 32})
            add("RunningMeans" + std::to_string(n) + "_" + b + "/varnel",
                [bits, n](benchmark::State& s) { RunningMeans(s, bits, n); });
        add("Turn90_" + b + "/varnel", [bits](benchmark::State& s) { Turn(s, bits); });
#ifdef VARNEL_HAVE_OPENCV
        add("Threshold" + b + "/opencv", [bits](benchmark::State& s) { PeerThreshold(s, bits); });
        add("Band" + b + "/opencv", [bits](benchmark::State& s) { PeerBand(s, bits); });
        add("Invert" + b + "/opencv", [bits](benchmark::State& s) { PeerInvert(s, bits); });
        for (int n : {3, 5, 7})
            add("Box" + std::to_string(n) + "_" + b + "/opencv", [bits, n](benchmark::State& s) { PeerBox(s, bits, n); });
        for (int n : {8, 32})
            add("RunningMeans" + std::to_string(n) + "_" + b + "/opencv",
                [bits, n](benchmark::State& s) { PeerBox(s, bits, n); });
        add("Turn90_" + b + "/opencv", [bits](benchmark::State& s) { PeerTurn(s, bits); });
#endif
    }
}

// Calling Register while the namespace's statics are initialized adds the benchmarks before the
// library's main runs them.
const bool registered = (Register(), true);

}  // namespace
