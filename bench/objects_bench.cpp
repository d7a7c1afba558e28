// Object finder on 4096 x 4096 8-bit pictures with many blobs: one threshold, a series of
// thresholds, a picture with more blobs than a list holds, and the coincidence merge of a
// series' result.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "picture/global_state.h"
#include "platform/dib.h"
#include "processing/object_finder.h"
#include "processing/object_list.h"
#include "processing/object_merge.h"

namespace {

constexpr int kSide = 4096;

// Discs of radius 3..7 on a jittered grid with the given spacing, levels 80..250 on a ground of
// level 30 with a little noise; the same picture every time.
CPicture0 BlobPicture(int spacing) {
    CPicture0 pic;
    pic.nBpp = 8;
    pic.nBitCount = 8;
    pic.nWidth = kSide;
    pic.nHeight = kSide;
    pic.fZoom = 1.0f;
    const std::int64_t stride = platform::DibStride(8, kSide);
    pic.pBits.Allocate(static_cast<std::size_t>(stride * kSide));
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) {
        pic.pBits[i] = static_cast<std::uint8_t>(25 + next(10));
    }
    for (int gy = spacing / 2; gy + spacing / 2 <= kSide; gy += spacing) {
        for (int gx = spacing / 2; gx + spacing / 2 <= kSide; gx += spacing) {
            const int r = 3 + static_cast<int>(next(5));
            const int cx = gx + static_cast<int>(next(5)) - 2;
            const int cy = gy + static_cast<int>(next(5)) - 2;
            const auto level = static_cast<std::uint8_t>(80 + next(171));
            for (int y = cy - r; y <= cy + r; ++y) {
                for (int x = cx - r; x <= cx + r; ++x) {
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                        pic.pBits[static_cast<std::size_t>(y * stride + x)] = level;
                    }
                }
            }
        }
    }
    pic.nRoiX2 = kSide;
    pic.nRoiY2 = kSide;
    EnsureObjectBlock(pic);
    return pic;
}

void BM_FindObjectsOneThreshold(benchmark::State& state) {
    CPicture0 pic = BlobPicture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pic.nObjects = 0;
        benchmark::DoNotOptimize(FindObjects(pic, 128, 0, 1000000, 0));
    }
    state.counters["objects"] = pic.nObjects;
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
// Spacing 32: 16,384 blobs; spacing 16: 65,536 blobs, more than a list holds.
BENCHMARK(BM_FindObjectsOneThreshold)->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

CGlobalState& SeriesState() {
    static CGlobalState* g = [] {
        auto* s = new CGlobalState;
        s->params.nThresholdStart = 100;
        s->params.nThresholdStep = 50;
        s->params.nThresholdCount = 3;
        s->params.nAreaMin = 0;
        s->params.nAreaMax = 1000000;
        return s;
    }();
    return *g;
}

void BM_FindObjectsThresholdSeries(benchmark::State& state) {
    CPicture0 pic = BlobPicture(32);
    for (auto _ : state) benchmark::DoNotOptimize(FindObjectsThresholdSeries(SeriesState(), pic));
    state.counters["objects"] = pic.nObjects;
    state.SetItemsProcessed(state.iterations() * kSide * kSide * 3);
}
BENCHMARK(BM_FindObjectsThresholdSeries)->Unit(benchmark::kMillisecond);

void BM_MergeCoincidentObjects(benchmark::State& state) {
    CPicture0 pic = BlobPicture(32);
    FindObjectsThresholdSeries(SeriesState(), pic);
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
