// OpenCV beside the object finder, on the same buffers: threshold, then labelling with
// statistics at 4-connectivity, with the threads VARNEL_BENCH_THREADS sets (else OpenCV's own).
// Built only when OpenCV is installed; the program never uses it.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_pictures.h"
#include "blob_picture.h"

namespace {

using bench_pictures::BlobPicture;

// Args: side, blob spacing (as the finder's cases).
void BM_OpenCV_ThresholdConnectedComponents(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    CPicture0 pic = BlobPicture(static_cast<int>(state.range(1)), side);
    const cv::Mat src(side, side, CV_8UC1, pic.pBits.data(),
                      static_cast<std::size_t>(platform::DibStride(8, side)));
    cv::Mat binary, labels, stats, centroids;
    int n = 0;
    cv::threshold(src, binary, 60, 255, cv::THRESH_BINARY);
    cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
    for (auto _ : state) {
        cv::threshold(src, binary, 60, 255, cv::THRESH_BINARY);
        n = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    state.counters["components"] = n - 1;  // without the ground
    SetPixelRate(state, std::int64_t{side} * side);
}
BENCHMARK(BM_OpenCV_ThresholdConnectedComponents)
    ->Name("FindObjects/opencv")
    ->Apply(bench_pictures::FinderSizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
