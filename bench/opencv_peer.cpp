// OpenCV beside the object finder, on the same 4096 x 4096 buffer: threshold, then labelling
// with statistics at 4-connectivity, with OpenCV's own threads and with one thread. Built only
// when OpenCV is installed; the program never uses it.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "blob_picture.h"

namespace {

using bench_pictures::BlobPicture;
using bench_pictures::kBlobSide;

void BM_OpenCV_ThresholdConnectedComponents(benchmark::State& state) {
    CPicture0 pic = BlobPicture(static_cast<int>(state.range(0)));
    const int previous = cv::getNumThreads();
    if (state.range(1) > 0) cv::setNumThreads(static_cast<int>(state.range(1)));
    const cv::Mat src(kBlobSide, kBlobSide, CV_8UC1, pic.pBits.data(),
                      static_cast<std::size_t>(platform::DibStride(8, kBlobSide)));
    cv::Mat binary, labels, stats, centroids;
    int n = 0;
    for (auto _ : state) {
        cv::threshold(src, binary, 60, 255, cv::THRESH_BINARY);
        n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    cv::setNumThreads(previous);
    state.counters["components"] = n - 1;  // without the ground
    state.SetItemsProcessed(state.iterations() * kBlobSide * kBlobSide);
}
// Arguments: blob spacing, OpenCV threads (0: its default).
BENCHMARK(BM_OpenCV_ThresholdConnectedComponents)
    ->ArgNames({"spacing", "threads"})
    ->Args({29, 0})
    ->Args({29, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
