// Pseudo-colouring a 4096 x 4096 8-bit picture into a 24-bit one, beside OpenCV's colour map
// with the same 256 colours when OpenCV is there.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pictures.h"
#include "picture/global_state.h"
#include "picture/startup_files.h"
#include "processing/palette_band.h"
#include "processing/pseudo_colour.h"
#include "processing/pseudo_palette_init.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// The start-up palette, or three equal intervals, which leave level 255 in none.
std::unique_ptr<CGlobalState> PaletteState(std::int32_t intervals) {
    auto g = std::make_unique<CGlobalState>();
    FillColourTable(*g);
    InitPseudoPalette(*g);
    // With 16 intervals the start-up palette is kept. Any other count replaces it with that many
    // equal widths.
    if (intervals != 16) {
        g->pseudoPalette.nIntervals = intervals;
        EqualPaletteWidths(*g);
    }
    return g;
}

void Colour(benchmark::State& state, std::int32_t intervals) {
    const auto g = PaletteState(intervals);
    const CPicture0 src = BenchPicture(8);
    // dst is a 24-bit picture of the same size whose pixels are overwritten on every iteration.
    // src is only read, so no restore is needed.
    CPicture0 dst = BenchPicture(24);
    for (auto _ : state) {
        ApplyPseudoColour(*g, src, dst);
        benchmark::DoNotOptimize(dst.pBits.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, static_cast<std::int64_t>(src.nWidth) * src.nHeight);
}

#ifdef VARNEL_HAVE_OPENCV
// The same colours as a 256-entry map: level v in the colour of its interval.
void PeerColourMap(benchmark::State& state) {
    const auto g = PaletteState(16);
    cv::Mat map(256, 1, CV_8UC3);
    for (int v = 0; v < 256; ++v) {
        std::int32_t band = 0;
        // The band is looked up at 2 * v, not v. For example, level 100 takes the colour of the
        // interval found for 200.
        FindPaletteBand(*g, 2 * v, band);
        const platform::ColorRef c = g->pseudoPalette.clrInterval[band];
        // OpenCV stores channels in blue, green, red order, so the colour is split in that order.
        map.at<cv::Vec3b>(v) = cv::Vec3b(static_cast<uchar>(platform::BlueOf(c)),
                                         static_cast<uchar>(platform::GreenOf(c)),
                                         static_cast<uchar>(platform::RedOf(c)));
    }
    CPicture0 src = BenchPicture(8);
    CPicture0 dst = BenchPicture(24);
    // Both Mats wrap the pictures' buffers with their strides, so applyColorMap writes straight
    // into dst.
    const cv::Mat in(src.nHeight, src.nWidth, CV_8UC1, src.pBits.data(),
                     static_cast<std::size_t>(src.Stride(8)));
    cv::Mat out(dst.nHeight, dst.nWidth, CV_8UC3, dst.pBits.data(),
                static_cast<std::size_t>(dst.Stride(24)));
    for (auto _ : state) {
        cv::applyColorMap(in, out, map);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    SetPixelRate(state, static_cast<std::int64_t>(src.nWidth) * src.nHeight);
}
#endif

void Register() {
    auto add = [](const char* name, auto fn) {
        benchmark::RegisterBenchmark(name, fn)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    };
    // PseudoColour8 has an OpenCV side and appears in the peer table. PseudoColourGaps8 has none,
    // so it shows only in the console report.
    add("PseudoColour8/varnel", [](benchmark::State& s) { Colour(s, 16); });
    add("PseudoColourGaps8/varnel", [](benchmark::State& s) { Colour(s, 3); });
#ifdef VARNEL_HAVE_OPENCV
    add("PseudoColour8/opencv", [](benchmark::State& s) { PeerColourMap(s); });
#endif
}

// Calling Register while the namespace's statics are initialized adds the benchmarks before the
// library's main runs them.
const bool registered = (Register(), true);

}  // namespace
