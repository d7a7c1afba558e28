// Object finder on a 4096 x 4096 8-bit picture with about 20,000 blobs of mixed size: one
// threshold, series of 16 thresholds, a picture with more blobs than a list holds, and the
// coincidence merge of 50,000 records. opencv_peer.cpp measures OpenCV on the same buffer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "blob_picture.h"
#include "picture/global_state.h"
#include "processing/object_finder.h"
#include "processing/object_list.h"
#include "processing/object_merge.h"

namespace {

using bench_pictures::BlobPicture;
using bench_pictures::kBlobSide;

constexpr int kThreshold = 60;  // every blob lies above it

void BM_FindObjectsOneThreshold(benchmark::State& state) {
    CPicture0 pic = BlobPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pic.nObjects = 0;
        benchmark::DoNotOptimize(FindObjects(pic, kThreshold, 0, 1000000, 0));
    }
    state.counters["objects"] = pic.nObjects;
    state.SetItemsProcessed(state.iterations() * kBlobSide * kBlobSide);
}
// Spacing 29: 19,881 blobs; spacing 16: 65,536 blobs, more than a list holds.
BENCHMARK(BM_FindObjectsOneThreshold)
    ->Arg(29)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Thresholds 40, 53, ..., 235. With area limits 0..1,000,000 the list fills up at 50,000 after
// three thresholds; with a maximum area of 10 only the smallest blobs are listed, so every one
// of the 16 thresholds runs to its end.
CGlobalState& SeriesState(int areaMax) {
    static CGlobalState* g = new CGlobalState;
    g->params.nThresholdStart = 40;
    g->params.nThresholdStep = 13;
    g->params.nThresholdCount = 16;
    g->params.nAreaMin = 0;
    g->params.nAreaMax = areaMax;
    return *g;
}

void BM_FindObjectsThresholdSeries16(benchmark::State& state) {
    CPicture0 pic = BlobPicture(29);
    CGlobalState& g = SeriesState(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsThresholdSeries(g, pic));
    state.counters["objects"] = pic.nObjects;
}
BENCHMARK(BM_FindObjectsThresholdSeries16)
    ->ArgName("Smax")
    ->Arg(10)
    ->Arg(1000000)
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
