// One slider move of the histogram page's levels preview on a 4096 x 4096 24-bit picture: the
// page's own handler (the display copy mapped again, the live histogram of the adjusted copy
// and its threshold, the texts, the chart drawn), beside OpenCV's nearest pair of operations on
// the same picture: cv::LUT into a second image and cv::calcHist of it.
#include <benchmark/benchmark.h>

#include <QSlider>
#include <cstring>
#include <memory>

#include "bench_pictures.h"
#include "panels/page1b.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "processing/levels_table.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// The page over one bench picture, with one histogram built and the preview on.
struct PageRig {
    PageRig() {
        doc.AddNewPicture(24, kBenchSide, kBenchSide);
        CPicture0& pic = g->pPictures[0];
        const CPicture0 source = BenchPicture(24);
        std::memcpy(pic.pBits.data(), source.pBits.data(), pic.pBits.size());
        UpdateDisplayCopy(pic);
        page.Action(CPage1b::kCmdHistogram)->trigger();
        page.Action(CPage1b::kCmdPreview)->trigger();
    }
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    CPage1b page{*g, doc, router};
};

void SliderPreview(benchmark::State& s) {
    PageRig rig;
    QSlider* brightness = rig.page.Slider(CPage1b::kCtlBrightness);
    int step = 0;
    brightness->setValue(140);  // the untimed first run
    for (auto _ : s) {
        // Two positions in turn, so every move changes the levels.
        brightness->setValue(++step % 2 ? 150 : 140);
        rig.page.OnPaint();
        benchmark::DoNotOptimize(rig.g->pPictures[0].pAdjustedBits.data());
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, std::int64_t{kBenchSide} * kBenchSide);
}

#ifdef VARNEL_HAVE_OPENCV
void PeerSliderPreview(benchmark::State& s) {
    CPicture0 pic = BenchPicture(24);
    const cv::Mat in(pic.nHeight, pic.nWidth, CV_8UC3, pic.pBits.data(),
                     static_cast<std::size_t>(pic.Stride(24)));
    cv::Mat out(pic.nHeight, pic.nWidth, CV_8UC3);
    const int histSize = 256;
    float range[] = {0, 256};
    const float* ranges = range;
    cv::Mat hist;
    int step = 0;
    for (auto _ : s) {
        LevelsParams levels{++step % 2 ? 22 : 12, 0, 255, 0, 255, 1.0f, 1};
        LevelsTable map;
        BuildLevelsMap(levels, map);
        cv::LUT(in, cv::Mat(1, 256, CV_8UC1, map), out);
        cv::Mat samples = out.reshape(1);
        int ch = 0;
        cv::calcHist(&samples, 1, &ch, cv::Mat(), hist, 1, &histSize, &ranges);
        benchmark::DoNotOptimize(hist.data);
        benchmark::ClobberMemory();
    }
    SetPixelRate(s, std::int64_t{kBenchSide} * kBenchSide);
}
#endif

BENCHMARK(SliderPreview)
    ->Name("LevelsSliderPreview24/varnel")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
#ifdef VARNEL_HAVE_OPENCV
BENCHMARK(PeerSliderPreview)
    ->Name("LevelsSliderPreview24/opencv")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
#endif

}  // namespace
