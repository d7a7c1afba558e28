// Object finder on square 8-bit pictures of blobs of mixed size: one threshold at 1,024 to 8,192
// pixels a side (a spacing of 41 keeps every list below its capacity, so the time should grow
// with the pixels), a picture with more blobs than a list holds, the first search on a picture
// of a new size, series of 16 thresholds, and the coincidence merge of 50,000 records.
// opencv_peer.cpp measures OpenCV on the same buffers under the same names.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_pictures.h"
#include "blob_picture.h"
#include "picture/global_state.h"
#include "processing/object_finder.h"
#include "processing/object_list.h"
#include "processing/object_merge.h"

namespace {

using bench_pictures::BlobPicture;

constexpr int kThreshold = 60;  // every blob lies above it

std::int64_t Pixels(const CPicture0& pic) {
    return std::int64_t{pic.nWidth} * pic.nHeight;
}

// Args: side, spacing. One untimed search first: the steady state of repeated searches.
void BM_FindObjects(benchmark::State& state) {
    CPicture0 pic = BlobPicture(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    FindObjects(pic, kThreshold, 0, 1000000, 0);
    for (auto _ : state) {
        pic.nObjects = 0;
        benchmark::DoNotOptimize(FindObjects(pic, kThreshold, 0, 1000000, 0));
    }
    state.counters["objects"] = pic.nObjects;
    SetPixelRate(state, Pixels(pic));
}
BENCHMARK(BM_FindObjects)
    ->Name("FindObjects/varnel")
    ->Apply(bench_pictures::FinderSizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first search after one on a picture of another size: what a new picture's first search
// costs.
void BM_FindObjectsFirst(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    CPicture0 pic = BlobPicture(41, side);
    CPicture0 small = BlobPicture(41, 64);
    for (auto _ : state) {
        state.PauseTiming();
        small.nObjects = 0;
        FindObjects(small, kThreshold, 0, 1000000, 0);
        pic.nObjects = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FindObjects(pic, kThreshold, 0, 1000000, 0));
    }
    SetPixelRate(state, Pixels(pic));
}
BENCHMARK(BM_FindObjectsFirst)
    ->ArgName("side")
    ->Arg(4096)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Thresholds 40, 53, ..., 235. With area limits 0..1,000,000 the list fills up at 50,000 after
// three thresholds (at 4,096 a side); with a maximum area of 10 only the smallest blobs are
// listed, so every one of the 16 thresholds runs to its end.
CGlobalState& SeriesState(int areaMax) {
    static CGlobalState* g = new CGlobalState;
    g->params.nThresholdStart = 40;
    g->params.nThresholdStep = 13;
    g->params.nThresholdCount = 16;
    g->params.nAreaMin = 0;
    g->params.nAreaMax = areaMax;
    return *g;
}

// Args: side, largest area listed.
void BM_FindObjectsThresholdSeries16(benchmark::State& state) {
    CPicture0 pic = BlobPicture(29, static_cast<int>(state.range(0)));
    CGlobalState& g = SeriesState(static_cast<int>(state.range(1)));
    FindObjectsThresholdSeries(g, pic);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsThresholdSeries(g, pic));
    state.counters["objects"] = pic.nObjects;
    SetPixelRate(state, Pixels(pic));
}
BENCHMARK(BM_FindObjectsThresholdSeries16)
    ->ArgNames({"side", "Smax"})
    ->Args({1024, 10})
    ->Args({2048, 10})
    ->Args({4096, 10})
    ->Args({8192, 10})
    ->Args({4096, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MergeCoincidentObjects(benchmark::State& state) {
    CPicture0 pic = BlobPicture(29);
    FindObjectsThresholdSeries(SeriesState(1000000), pic);
    const std::int32_t found = pic.nObjects;
    platform::OwnedArray<CObjRect> copy;
    copy.Allocate(static_cast<std::size_t>(found));
    for (std::int32_t i = 0; i < found; ++i) copy[i] = pic.pObjects[i];
    for (auto _ : state) {
        for (std::int32_t i = 0; i < found; ++i) pic.pObjects[i] = copy[i];
        pic.nObjects = found;
        MergeCoincidentObjects(pic, 5, 2);
    }
    state.counters["objects_in"] = found;
    state.counters["objects_out"] = pic.nObjects;
}
BENCHMARK(BM_MergeCoincidentObjects)->Unit(benchmark::kMillisecond);

}  // namespace
