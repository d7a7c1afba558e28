// Opening a 4,096 x 4,096 24-bit picture as the document does (file to a picture in the list,
// header, display copy), beside cv::imread of the same file in the same iterations; saving it as
// "Save as" does (the chooser scripted), beside cv::imwrite with its defaults, with both files'
// sizes (and the 8-bit grey picture saved as PNG the same way); both timed by wall time, as our
// JPEG reader and our JPEG and PNG writers run on several threads (the calling thread's CPU time,
// page faults included as system time, is shown as cpu_ms); and the resident size of the program
// with one such picture, after runs of an operation with their undo snapshots, and after the
// picture is deleted. Files live in memory (/dev/shm) where there is one.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"
#include "platform/scripted_ui.h"
#include "platform/work_memory.h"
#include "processing/function_run.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

using platform::PictureFormat;

// The bench picture (24-bit colour or 8-bit grey) in the format, written once by our encoder.
const std::string& PictureFile(PictureFormat format, const char* ext, int bits = 24) {
    static std::map<std::string, std::string> files;
    const std::string name = "open" + std::to_string(bits) + "." + ext;
    std::string& path = files[name];
    if (path.empty()) {
        const CPicture0 pic = BenchPicture(bits);
        std::vector<std::uint8_t> bytes;
        const platform::EncodeInput in{pic.pBits.data(),
                                       pic.pBits.size(),
                                       pic.nWidth,
                                       pic.nHeight,
                                       bits,
                                       bits == 8 ? pic.pHeaderBlock[0].bmiColors : nullptr};
        platform::EncodePicture(format, in, bytes);
        path = (BenchFileDir() / name).string();
        platform::WriteFileAtomic(path, bytes);
    }
    return path;
}

struct Document {
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    Document() { BindCodecLibrary(*g); }
};

// CPU seconds of the calling thread (system time, page faults among it, included).
double ThreadSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Our side and the peer alternately in the same iterations (the order flips every time), so
// both meet the same machine load: the time shown is ours, by the wall clock; "Mpixel/s" and
// "peer Mpixel/s" give both rates from their mean times.
template <typename Ours, typename Peer, typename After>
void Alternate(benchmark::State& state, Ours ours, Peer peer, After afterOurs) {
    double oursTotal = 0, peerTotal = 0, oursCpu = 0, peerCpu = 0;
    bool peerFirst = false;
    for (auto _ : state) {
        double t = 0, tPeer = 0;
        for (int k = 0; k < 2; ++k) {
            const bool isPeer = (k == 0) == peerFirst;
            const auto w0 = std::chrono::steady_clock::now();
            const double t0 = ThreadSeconds();
            if (isPeer)
                peer();
            else
                ours();
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            (isPeer ? tPeer : t) = wall;
            (isPeer ? peerCpu : oursCpu) += ThreadSeconds() - t0;
            if (!isPeer) afterOurs();
        }
        peerFirst = !peerFirst;
        state.SetIterationTime(t);
        oursTotal += t;
        peerTotal += tPeer;
    }
    const double pixels = double{kBenchSide} * kBenchSide * static_cast<double>(state.iterations());
    state.counters["Mpixel/s"] = oursTotal > 0 ? pixels / oursTotal / 1e6 : 0;
    state.counters["cpu_ms"] = oursCpu / static_cast<double>(state.iterations()) * 1e3;
#ifdef VARNEL_HAVE_OPENCV
    state.counters["peer Mpixel/s"] = peerTotal > 0 ? pixels / peerTotal / 1e6 : 0;
    state.counters["peer_cpu_ms"] = peerCpu / static_cast<double>(state.iterations()) * 1e3;
#endif
}

// Our open (then delete) and cv::imread (then release) of the same file.
void Open(benchmark::State& state, PictureFormat format, const char* ext) {
    const std::string& path = PictureFile(format, ext);
    Document d;
    auto ours = [&] {
        const platform::Status st = d.doc.Serialize(path);
        if (!st) state.SkipWithError(st.message.c_str());
    };
#ifdef VARNEL_HAVE_OPENCV
    auto peer = [&] {
        cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
        if (m.empty()) state.SkipWithError("imread failed");
        benchmark::DoNotOptimize(m.data);
    };
#else
    auto peer = [] {};
#endif
    // Deleting the picture is not part of the open (it waits for the block made ready for the
    // first run's snapshot, and returns the heap's pages).
    Alternate(state, ours, peer, [&] { d.doc.DeleteAllPictures(); });
}

// "Save as" of the opened picture (the chooser answers the path) and cv::imwrite of the same
// pixels, each to its own file; "bytes" and "peer_bytes" are the files' sizes.
void Save(benchmark::State& state, PictureFormat format, const char* ext, int bits = 24) {
    const std::string& source = PictureFile(PictureFormat::kBmp, "bmp", bits);
    Document d;
    platform::ScriptedUi ui;
    if (const platform::Status st = d.doc.Serialize(source); !st)
        return state.SkipWithError(st.message.c_str());
    const std::string tail = std::to_string(bits) + "." + ext;
    const std::string path = (BenchFileDir() / ("saved" + tail)).string();
    const std::string peerPath = (BenchFileDir() / ("peer" + tail)).string();
    auto ours = [&] {
        ui.files.push_back(path);
        d.doc.OnFileSave();
        if (!ui.messages.empty()) state.SkipWithError(ui.messages.back().c_str());
    };
#ifdef VARNEL_HAVE_OPENCV
    const CPicture0& pic = d.g->pPictures[0];
    const cv::Mat m(pic.nHeight, pic.nWidth, bits == 8 ? CV_8UC1 : CV_8UC3,
                    const_cast<std::uint8_t*>(pic.pBits.data()),
                    static_cast<std::size_t>(pic.Stride(bits)));
    auto peer = [&] {
        if (!cv::imwrite(peerPath, m)) state.SkipWithError("imwrite failed");
    };
#else
    auto peer = [] {};
#endif
    Alternate(state, ours, peer, [] {});
    (void)format;
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
#ifdef VARNEL_HAVE_OPENCV
    state.counters["peer_bytes"] = static_cast<double>(std::filesystem::file_size(peerPath, ec));
#endif
}

// Runs of the inversion as the processing panel makes them, on a picture just opened: each run
// goes one level up the history, so its undo slot is new (the first eleven runs on a picture).
// Between runs, untimed, the program idles as an operator looks at the result. Beside it, OpenCV
// copying the picture and inverting it, alternately in the same iterations.
void BM_RunsAfterOpen(benchmark::State& state) {
    const std::string& path = PictureFile(PictureFormat::kBmp, "bmp");
    Document d;
    if (const platform::Status st = d.doc.Serialize(path); !st)
        return state.SkipWithError(st.message.c_str());
    CPicture0& pic = d.g->pPictures[0];
    pic.nRoiX2 = pic.nWidth;
    pic.nRoiY2 = pic.nHeight;
    int runs = 0;
    auto ours = [&] {
        if (runs == 10) {  // a fresh history, as after the next open
            ClearUndo(pic);
            PrepareNextSnapshot(pic);
            runs = 0;
        }
        platform::FinishPreparing();  // the operator's pause: not timed
        const auto w0 = std::chrono::steady_clock::now();
        RunWithHistory(*d.g, pic, 94, FunctionParams{});
        ++runs;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    };
#ifdef VARNEL_HAVE_OPENCV
    cv::Mat m(pic.nHeight, pic.nWidth, CV_8UC3, pic.pBits.data(),
              static_cast<std::size_t>(pic.Stride(24)));
    cv::Mat copy = m.clone();
    auto peer = [&] {
        const auto w0 = std::chrono::steady_clock::now();
        m.copyTo(copy);
        cv::bitwise_not(m, m);
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    };
#else
    auto peer = [] { return 0.0; };
#endif
    double oursTotal = 0, peerTotal = 0;
    for (auto _ : state) {
        const double t = ours();
        const double tPeer = peer();
        state.SetIterationTime(t);
        oursTotal += t;
        peerTotal += tPeer;
    }
    const double pixels = double{kBenchSide} * kBenchSide * static_cast<double>(state.iterations());
    state.counters["Mpixel/s"] = oursTotal > 0 ? pixels / oursTotal / 1e6 : 0;
#ifdef VARNEL_HAVE_OPENCV
    state.counters["peer Mpixel/s"] = peerTotal > 0 ? pixels / peerTotal / 1e6 : 0;
#endif
}
BENCHMARK(BM_RunsAfterOpen)
    ->Name("ProcessingRunAfterOpen")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The resident size in MB (/proc/self/statm).
double ResidentMb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// One picture opened, then ten runs of the inversion as the processing panel makes them (code
// 94, with their history) and ten undos, then the picture deleted. The
// counters are MB above the size before the open.
void BM_ResidentSize(benchmark::State& state) {
    const std::string& path = PictureFile(PictureFormat::kPng, "png");
    Document d;
    double open = 0, runs = 0, again = 0, deleted = 0, start = 0;
    for (auto _ : state) {
        platform::ReleaseWorkMemory();  // blocks kept by earlier cases would hide the open
        ::malloc_trim(0);               // and so would the encoder's freed blocks
        start = ResidentMb();
        d.doc.Serialize(path);
        open = ResidentMb() - start;
        CPicture0& pic = d.g->pPictures[0];
        pic.nRoiX2 = pic.nWidth;
        pic.nRoiY2 = pic.nHeight;
        auto tenRuns = [&pic, &d] {
            for (int i = 0; i < 10; ++i) RunWithHistory(*d.g, pic, 94, FunctionParams{});
            for (int i = 0; i < 10; ++i) PopUndo(pic);
        };
        tenRuns();
        runs = ResidentMb() - start;
        tenRuns();
        again = ResidentMb() - start;
        d.doc.DeleteAllPictures();
        deleted = ResidentMb() - start;
    }
    state.counters["picture_MB"] = 3.0 * kBenchSide * kBenchSide / 1e6;
    state.counters["open_MB"] = open;
    state.counters["10runs_MB"] = runs;
    state.counters["20runs_MB"] = again;
    state.counters["deleted_MB"] = deleted;
}
BENCHMARK(BM_ResidentSize)->Iterations(1)->Unit(benchmark::kMillisecond);

void Register() {
    struct Kind {
        PictureFormat format;
        const char* ext;
    };
    for (const Kind k : {Kind{PictureFormat::kPng, "png"}, Kind{PictureFormat::kJpeg, "jpg"},
                         Kind{PictureFormat::kBmp, "bmp"}, Kind{PictureFormat::kTiff, "tif"}}) {
        benchmark::RegisterBenchmark((std::string("Open24_") + k.ext).c_str(),
                                     [k](benchmark::State& s) { Open(s, k.format, k.ext); })
            ->UseManualTime()
            ->MinTime(2.0)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Save24_") + k.ext).c_str(),
                                     [k](benchmark::State& s) { Save(s, k.format, k.ext); })
            ->UseManualTime()
            ->MinTime(2.0)
            ->Unit(benchmark::kMillisecond);
    }
    // Grey pictures take the writer's one-byte rows.
    benchmark::RegisterBenchmark(
        "Save8_png", [](benchmark::State& s) { Save(s, PictureFormat::kPng, "png", 8); })
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
}

const bool registered = (Register(), true);

}  // namespace
