// A run of the processing panel on a 4,096 x 4,096 picture as the panel makes it (stopwatch,
// undo snapshot, the routine, the result kept for redo), in the steady state: the snapshot slots
// exist after the untimed first runs and undos. Beside it, OpenCV doing the same operation after
// one copy of the picture (the cost of a snapshot): the run should cost the operation plus that
// one memory pass.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pictures.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "processing/function_run.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

constexpr std::int32_t kInversion = 94;

void BM_ProcessingRunInvert(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    auto g = std::make_unique<CGlobalState>();
    CPicture0 pic = BenchPicture(bits);
    const FunctionParams params{};
    // Two runs and two undos fill the slots the timed runs reuse.
    for (int i = 0; i < 2; ++i) RunWithHistory(*g, pic, kInversion, params);
    for (int i = 0; i < 2; ++i) PopUndo(pic);
    for (auto _ : state) {
        const FunctionRun run = RunWithHistory(*g, pic, kInversion, params);
        if (!run.changed) state.SkipWithError("the inversion changed nothing");
        // Back to level 0 outside the timing, so every run meets the same history.
        state.PauseTiming();
        PopUndo(pic);
        state.ResumeTiming();
    }
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}
BENCHMARK(BM_ProcessingRunInvert)
    ->Name("ProcessingRunInvert/varnel")
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef VARNEL_HAVE_OPENCV
void BM_OpenCVInvertAfterCopy(benchmark::State& state) {
    const int bits = static_cast<int>(state.range(0));
    CPicture0 pic = BenchPicture(bits);
    cv::Mat m(pic.nHeight, pic.nWidth, bits == 8 ? CV_8UC1 : CV_8UC3, pic.pBits.data(),
              static_cast<std::size_t>(pic.Stride(bits)));
    cv::Mat snapshot = m.clone();
    for (auto _ : state) {
        m.copyTo(snapshot);
        cv::bitwise_not(m, m);
        benchmark::ClobberMemory();
        // Back to the picture before, outside the timing, as our side's undo is.
        state.PauseTiming();
        snapshot.copyTo(m);
        state.ResumeTiming();
    }
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}
BENCHMARK(BM_OpenCVInvertAfterCopy)
    ->Name("ProcessingRunInvert/opencv")
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace
