// Object-size statistics over a full list of 50,000 objects, for each size kind, with 20 and
// 1,000 intervals.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench_pictures.h"
#include "picture/gist.h"
#include "picture/picture0.h"
#include "processing/object_list.h"
#include "processing/object_statistics.h"

namespace {

// Boxes up to 60 x 60 spread over a 4096 x 4096 picture, S1 about two thirds of the box.
const CPicture0& FullList() {
    static CPicture0* pic = [] {
        auto* p = new CPicture0;
        FillBenchObjects(*p);
        return p;
    }();
    return *pic;
}

void BM_ObjectStatistics(benchmark::State& state) {
    const CPicture0& pic = FullList();
    CGist2 rec;
    rec.nKind = static_cast<std::int32_t>(state.range(0));
    rec.nIntervals = static_cast<std::int32_t>(state.range(1));
    rec.pPercent.Allocate(rec.nIntervals);
    for (auto _ : state) {
        ObjectStatistics(pic, rec);
        benchmark::DoNotOptimize(rec.pPercent.data());
    }
    state.SetItemsProcessed(state.iterations() * pic.nObjects);
}
BENCHMARK(BM_ObjectStatistics)
    ->ArgNames({"kind", "B"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {20, 1000}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
