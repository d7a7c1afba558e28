// main() of the benchmarks: a QGuiApplication (offscreen) for the drawing and codec cases.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QThreadPool>
#include <cstdlib>

#include "peer_report.h"
#include "platform/heap_tuning.h"
#include "platform/processors.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

int main(int argc, char** argv) {
    // The heap as the program sets it up.
    platform::KeepLargeBlocksInHeap();
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // VARNEL_BENCH_THREADS=n caps the threads of our routines and of the peers alike (1: the
    // calling thread only), so one setting gives the per-core figures of both sides: every pool
    // of ours (processing's rows, the codec layer's tasks, the undo block's preparation, the
    // video decoder) sizes itself by the processors the process may use.
    if (const char* threads = std::getenv("VARNEL_BENCH_THREADS")) {
        platform::CapProcessors(std::atoi(threads));
        // Qt's image conversions and smooth scaling run on its global pool.
        QThreadPool::globalInstance()->setMaxThreadCount(platform::UsableProcessors());
#ifdef VARNEL_HAVE_OPENCV
        cv::setNumThreads(std::atoi(threads));
#endif
    }
    // Our cases beside their peers: the console report, then a table of ratios.
    PeerRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
