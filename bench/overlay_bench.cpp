// The view's overlays of two 4096 x 4096 24-bit pictures: a whole repaint of the 1600 x 1200
// scene in transparency at 1:1 and 1:4 and in subtraction at 1:1. The peer blends (or, for
// subtraction, takes 128 - 1.5 (a - b) with saturation) the same shown part with OpenCV and
// converts it to the scene's 32-bit pixels. The goal is a repaint under 16 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/varnelview.h"
#include "bench_pictures.h"
#include "picture/display_copy.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr std::int64_t kShown = std::int64_t{kSceneWidth} * kSceneHeight;

struct OverlayScene {
    OverlayScene(float zoom, int command) {
        view = std::make_unique<CVarnelView>(*g, doc, router);
        view->resize(1280, 1024);
        for (std::uint32_t seed : {1u, 2u}) {
            g->picWork = MakeBenchPicture(24, kBenchSide, kBenchSide, seed);
            doc.AddWorkPicture();
        }
        g->bHideFigures = 1;
        for (int i = 0; i < 2; ++i) {
            CPicture0& pic = g->pPictures[i];
            pic.fZoom = zoom;
            pic.nX0 = pic.nY0 = 40 * i;
            UpdateDisplayCopy(pic);
        }
        router.Send(command);
    }
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    platform::CommandRouter router;
    std::unique_ptr<CVarnelView> view;
};

// Args: zoom denominator (1 or 4), command (transparency or subtraction).
void BM_OverlayRepaint(benchmark::State& state) {
    const float zoom = state.range(0) == 1 ? 1.0f : 0.25f;
    OverlayScene scene(zoom, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        scene.view->ComposeScene();
        benchmark::DoNotOptimize(scene.view->Scene().constBits());
    }
    SetPixelRate(state, kShown);
}
BENCHMARK(BM_OverlayRepaint)
    ->Name("OverlayRepaint/transparency_1:1/varnel")
    ->Args({1, platform::kCmdTransparency})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRepaint)
    ->Name("OverlayRepaint/transparency_1:4/varnel")
    ->Args({4, platform::kCmdTransparency})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRepaint)
    ->Name("OverlayRepaint/subtraction_1:1/varnel")
    ->Args({1, platform::kCmdSubtraction})
    ->Unit(benchmark::kMillisecond);

#ifdef VARNEL_HAVE_OPENCV
// The same shown part: the overlap of the two pictures within the scene, combined, and the scene
// converted to 32-bit pixels.
void BM_OverlayRepaintOpenCV(benchmark::State& state) {
    const int side = state.range(0) == 1 ? kBenchSide : kBenchSide / 4;
    const bool subtract = state.range(1) == platform::kCmdSubtraction;
    CPicture0 a = MakeBenchPicture(24, side, side, 1);
    CPicture0 b = MakeBenchPicture(24, side, side, 2);
    const cv::Mat ma(side, side, CV_8UC3, a.pBits.data(), static_cast<std::size_t>(a.Stride(24)));
    const cv::Mat mb(side, side, CV_8UC3, b.pBits.data(), static_cast<std::size_t>(b.Stride(24)));
    const int w = std::min(side - 40, kSceneWidth - 40), h = std::min(side - 40, kSceneHeight - 40);
    const cv::Rect ra(40, 40, w, h), rb(0, 0, w, h);
    cv::Mat shown(std::min(side, kSceneHeight), std::min(side, kSceneWidth), CV_8UC3);
    cv::Mat scene(kSceneHeight, kSceneWidth, CV_8UC4);
    for (auto _ : state) {
        ma(cv::Rect(0, 0, shown.cols, shown.rows)).copyTo(shown);
        cv::Mat overlap = shown(ra);
        if (subtract) {
            cv::addWeighted(ma(ra), -1.5, mb(rb), 1.5, 128.0, overlap);
        } else {
            cv::addWeighted(ma(ra), 0.5, mb(rb), 0.5, 0.0, overlap);
        }
        cv::cvtColor(shown, scene(cv::Rect(0, 0, shown.cols, shown.rows)), cv::COLOR_BGR2BGRA);
        benchmark::DoNotOptimize(scene.data);
    }
    SetPixelRate(state, kShown);
}
BENCHMARK(BM_OverlayRepaintOpenCV)
    ->Name("OverlayRepaint/transparency_1:1/opencv")
    ->Args({1, platform::kCmdTransparency})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRepaintOpenCV)
    ->Name("OverlayRepaint/transparency_1:4/opencv")
    ->Args({4, platform::kCmdTransparency})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRepaintOpenCV)
    ->Name("OverlayRepaint/subtraction_1:1/opencv")
    ->Args({1, platform::kCmdSubtraction})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
