// Opening a 4,096 x 4,096 24-bit picture as the document does (file to a picture in the list,
// header, display copy), beside cv::imread of the same file in the same run; and the resident
// size of the program with one such picture, after runs of an operation with their undo
// snapshots, and after the picture is deleted. Files live in memory (/dev/shm) where there is one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "picture/codec_load.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"
#include "processing/invert_picture.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

namespace fs = std::filesystem;
using platform::PictureFormat;

struct Folder {
    fs::path path;
    Folder() {
        const fs::path base =
            fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("varnel-open-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The bench picture in the format, written once by our encoder.
const std::string& PictureFile(PictureFormat format, const char* ext) {
    static const Folder folder;
    static std::map<std::string, std::string> files;
    std::string& path = files[ext];
    if (path.empty()) {
        const CPicture0 pic = BenchPicture(24);
        std::vector<std::uint8_t> bytes;
        const platform::EncodeInput in{
            pic.pBits.data(), pic.pBits.size(), pic.nWidth, pic.nHeight, 24, nullptr};
        platform::EncodePicture(format, in, bytes);
        path = (folder.path / (std::string("open24.") + ext)).string();
        platform::WriteFileAtomic(path, bytes);
    }
    return path;
}

struct Document {
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    Document() { BindCodecLibrary(*g); }
};

// Open and delete: both sides make and free the picture's memory every time.
void OpenOurs(benchmark::State& state, PictureFormat format, const char* ext) {
    const std::string& path = PictureFile(format, ext);
    Document d;
    std::string why;
    for (auto _ : state) {
        if (!d.doc.Serialize(path, why)) state.SkipWithError(why.c_str());
        d.doc.DeleteAllPictures();
    }
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}

#ifdef VARNEL_HAVE_OPENCV
void OpenPeer(benchmark::State& state, PictureFormat format, const char* ext) {
    const std::string& path = PictureFile(format, ext);
    for (auto _ : state) {
        cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
        if (m.empty()) state.SkipWithError("imread failed");
        benchmark::DoNotOptimize(m.data);
    }
    SetPixelRate(state, std::int64_t{kBenchSide} * kBenchSide);
}
#endif

// The resident size in MB (/proc/self/statm).
double ResidentMb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// One picture opened, then ten runs of the inversion as the processing panel makes them (a
// snapshot before, the result pushed above it) and ten undos, then the picture deleted. The
// counters are MB above the size before the open.
void BM_ResidentSize(benchmark::State& state) {
    const std::string& path = PictureFile(PictureFormat::kPng, "png");
    Document d;
    std::string why;
    double open = 0, runs = 0, again = 0, deleted = 0, start = 0;
    for (auto _ : state) {
        start = ResidentMb();
        d.doc.Serialize(path, why);
        open = ResidentMb() - start;
        CPicture0& pic = d.g->pPictures[0];
        pic.nRoiX2 = pic.nWidth;
        pic.nRoiY2 = pic.nHeight;
        auto tenRuns = [&pic] {
            for (int i = 0; i < 10; ++i) {
                PushUndo(pic);
                InvertPicture(pic);
                if (PushUndo(pic)) --pic.nUndo;
            }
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
        const std::string name = std::string("Open24_") + k.ext;
        benchmark::RegisterBenchmark((name + "/varnel").c_str(),
                                     [k](benchmark::State& s) { OpenOurs(s, k.format, k.ext); })
            ->UseRealTime()
            ->MinTime(1.0)
            ->Unit(benchmark::kMillisecond);
#ifdef VARNEL_HAVE_OPENCV
        benchmark::RegisterBenchmark((name + "/opencv").c_str(),
                                     [k](benchmark::State& s) { OpenPeer(s, k.format, k.ext); })
            ->UseRealTime()
            ->MinTime(1.0)
            ->Unit(benchmark::kMillisecond);
#endif
    }
}

const bool registered = (Register(), true);

}  // namespace
