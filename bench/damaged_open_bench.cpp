// Opening each damaged picture of a few kilobytes as the operator opens a file (the same table
// the damaged-open test walks), against the goal: refused, or opened with the missing part
// filled, within a second. "of_goal" is the mean time of one open over that second, so a slow
// road shows as a figure well above 0 (the test only bounds each open generously). There is no
// peer beside it: OpenCV's readers take a header's claim as it stands, so a 30000 x 30000 claim
// costs them gigabytes and many seconds, which says nothing about our road.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench_pictures.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/scripted_ui.h"
#include "support/damaged_pictures.h"

namespace {

constexpr double kGoalSeconds = 1.0;

void OpenDamaged(benchmark::State& state, const std::string& path) {
    platform::ScriptedUi ui;
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const platform::Status st = OpenPictureFile(doc, path);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(st.code);
        state.SetIterationTime(seconds);
        total += seconds;
        doc.DeleteAllPictures();
        ui.messages.clear();
    }
    state.counters["of_goal"] = total / static_cast<double>(state.iterations()) / kGoalSeconds;
}

void Register() {
    for (const testing_support::DamagedPicture& p : testing_support::FewKilobyteDamagedPictures()) {
        const std::string path = (BenchFileDir() / ("damaged-" + p.name)).string();
        platform::WriteFileAtomic(path, p.bytes);
        benchmark::RegisterBenchmark(("DamagedOpen/" + p.name).c_str(),
                                     [path](benchmark::State& s) { OpenDamaged(s, path); })
            ->UseManualTime()
            ->MinTime(0.2)
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = (Register(), true);

}  // namespace
