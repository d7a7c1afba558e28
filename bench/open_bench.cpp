// Opening a picture as the document does (file to a picture in the list, header, display copy),
// beside cv::imread of the same file in the same iterations: a case for each road a file takes
// (every format; our writers' files and files as other programs write them), with the peak
// resident size each side reaches while it opens (above the size before it), the picture's size
// and the peak an open may reach (the picture, a quarter more and 64 MB). Saving a 4,096 x 4,096
// picture as "Save as" does (the chooser scripted), beside cv::imwrite with its defaults, with
// both files' sizes; and the resident size of the program with one such picture, after runs of
// an operation with their undo snapshots, and after the picture is deleted. Files live in memory
// (/dev/shm) where there is one.
//
// Both sides are timed by the wall clock, as our readers and writers run on several threads;
// cpu_ms and peer_cpu_ms are each side's CPU time of the whole process per iteration (every
// thread, page faults included as system time), cpu_ratio the peer's over ours (above 1: ours
// takes less). With VARNEL_BENCH_THREADS=1 every pool of ours and OpenCV's run one thread: the
// figures of one core, where cpu_ms stays about the wall time (pin the run with taskset).
//
// The 4,096 x 4,096 cases use the synthetic bench picture unless VARNEL_BENCH_PICTURE names a
// 24-bit picture file and VARNEL_BENCH_GREY_PICTURE an 8-bit one (real micrographs or
// photographs made 4,096 x 4,096, say); each is opened by our own open first. OpenCV 4.6 reads
// no GIF, so the GIF cases run giflib's own DGifSlurp beside ours.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>
#include <time.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "open_files.h"
#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/jpeg_codec.h"
#include "platform/codec/jpeg_strips.h"
#include "platform/picture_limits.h"
#include "platform/scripted_ui.h"
#include "platform/work_memory.h"
#include "processing/function_run.h"
#include "support/process_memory.h"

#ifdef VARNEL_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

using platform::PictureFormat;

struct Document {
    std::unique_ptr<CGlobalState> g = std::make_unique<CGlobalState>();
    CVarnelDoc doc{*g};
    Document() { BindCodecLibrary(*g); }
};

// The picture file named for that depth (see the top of the file), opened once and kept for the
// run; null when none is named.
const CPicture0* NamedPicture(int bits) {
    static std::map<int, std::unique_ptr<Document>> opened;
    const char* file =
        std::getenv(bits == 8 ? "VARNEL_BENCH_GREY_PICTURE" : "VARNEL_BENCH_PICTURE");
    if (!file || !*file) return nullptr;
    std::unique_ptr<Document>& d = opened[bits];
    if (!d) {
        d = std::make_unique<Document>();
        const platform::Status st = d->doc.Serialize(file);
        if (!st || d->g->pPictures[0].nBitCount != bits) {
            std::fprintf(stderr, "%s: not a %d-bit picture we can open\n", file, bits);
            std::exit(1);
        }
    }
    return &d->g->pPictures[0];
}

// The picture the 4,096 x 4,096 cases of that depth open and save.
const CPicture0& SourcePicture(int bits) {
    static std::map<int, CPicture0> synthetic;
    if (const CPicture0* named = NamedPicture(bits)) return *named;
    auto it = synthetic.find(bits);
    if (it == synthetic.end()) it = synthetic.emplace(bits, BenchPicture(bits)).first;
    return it->second;
}

// The picture a case opens: the named one in the 4,096 x 4,096 cases where one is named.
const CPicture0* CaseNamedPicture(const bench_files::FileCase& kind) {
    return kind.width == kBenchSide && kind.height == kBenchSide ? NamedPicture(kind.bits)
                                                                 : nullptr;
}

// The case's file, written on the first call.
const std::string& CaseFile(const bench_files::FileCase& kind) {
    static std::map<std::string, std::string> named;
    const CPicture0* pic = CaseNamedPicture(kind);
    if (!pic) return bench_files::PictureFile(kind);
    const std::string name = "named" + std::to_string(kind.bits) + "_" +
                             std::to_string(static_cast<int>(kind.writer)) + "." + kind.ext;
    std::string& path = named[name];
    if (path.empty()) {
        path = (BenchFileDir() / name).string();
        bench_files::WritePictureFile(kind, *pic, path);
    }
    return path;
}

// The 4,096 x 4,096 picture of that depth in our writer's file.
const std::string& OurFile(const char* ext, int bits = 24) {
    return CaseFile({ext, bench_files::Writer::kOurs, bits, kBenchSide, kBenchSide, 12});
}

double SourcePixels(int bits) {
    const CPicture0& pic = SourcePicture(bits);
    return static_cast<double>(pic.nWidth) * pic.nHeight;
}

// CPU seconds of the whole process (every thread; system time, page faults among it, included).
double ProcessSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Our side and the peer alternately in the same iterations (the order flips every time), so
// both meet the same machine load: the time shown is ours, by the wall clock; "Mpixel/s" and
// "peer Mpixel/s" give both rates from their mean times.
template <typename Ours, typename Peer, typename After>
void Alternate(benchmark::State& state, double pixelsEach, Ours ours, Peer peer, After afterOurs) {
    double oursTotal = 0, oursCpu = 0;
    [[maybe_unused]] double peerTotal = 0, peerCpu = 0;  // reported when the peer is built in
    bool peerFirst = false;
    // An untimed first run of each: files, the heap and the libraries' tables are warm.
    ours();
    afterOurs();
    peer();
    for (auto _ : state) {
        double t = 0, tPeer = 0;
        for (int k = 0; k < 2; ++k) {
            const bool isPeer = (k == 0) == peerFirst;
            const auto w0 = std::chrono::steady_clock::now();
            const double t0 = ProcessSeconds();
            if (isPeer)
                peer();
            else
                ours();
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
            (isPeer ? tPeer : t) = wall;
            (isPeer ? peerCpu : oursCpu) += ProcessSeconds() - t0;
            if (!isPeer) afterOurs();
        }
        peerFirst = !peerFirst;
        state.SetIterationTime(t);
        oursTotal += t;
        peerTotal += tPeer;
    }
    const double pixels = pixelsEach * static_cast<double>(state.iterations());
    state.counters["Mpixel/s"] = oursTotal > 0 ? pixels / oursTotal / 1e6 : 0;
    state.counters["cpu_ms"] = oursCpu / static_cast<double>(state.iterations()) * 1e3;
#ifdef VARNEL_HAVE_OPENCV
    state.counters["peer Mpixel/s"] = peerTotal > 0 ? pixels / peerTotal / 1e6 : 0;
    state.counters["peer_cpu_ms"] = peerCpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["cpu_ratio"] = oursCpu > 0 ? peerCpu / oursCpu : 0;
#endif
}

#ifdef VARNEL_HAVE_OPENCV
// cv::Mat's pixels from our own allocator (AllocateLarge: the heap, huge pages advised), while an
// open case runs, so that both sides meet the same page costs. With OpenCV's own, whether the
// peer's picture got huge pages depended on which of our blocks lay at the heap's top (a range
// grown there takes that range's advice), and on a machine where a page fault is dear its time
// swung sixfold with changes of ours that never touched its work.
class SameMemoryAsOurs : public cv::MatAllocator {
  public:
    SameMemoryAsOurs() : previous_(cv::Mat::getDefaultAllocator()) {
        cv::Mat::setDefaultAllocator(this);
    }
    ~SameMemoryAsOurs() override { cv::Mat::setDefaultAllocator(previous_); }
    SameMemoryAsOurs(const SameMemoryAsOurs&) = delete;
    SameMemoryAsOurs& operator=(const SameMemoryAsOurs&) = delete;

    cv::UMatData* allocate(int dims, const int* sizes, int type, void* data, std::size_t* step,
                           cv::AccessFlag, cv::UMatUsageFlags) const override {
        std::size_t total = CV_ELEM_SIZE(type);
        for (int i = dims - 1; i >= 0; --i) {
            if (step) {
                if (data && step[i] != cv::Mat::AUTO_STEP)
                    total = step[i];
                else
                    step[i] = total;
            }
            total *= static_cast<std::size_t>(sizes[i]);
        }
        void* bytes = data ? data : platform::AllocateLarge(total);
        if (!bytes) CV_Error(cv::Error::StsNoMem, "no memory for the picture");
        auto* u = new cv::UMatData(this);
        u->data = u->origdata = static_cast<uchar*>(bytes);
        u->size = total;
        if (data) u->flags |= cv::UMatData::USER_ALLOCATED;
        return u;
    }
    bool allocate(cv::UMatData* u, cv::AccessFlag, cv::UMatUsageFlags) const override {
        return u != nullptr;
    }
    void deallocate(cv::UMatData* u) const override {
        if (!u) return;
        if (!(u->flags & cv::UMatData::USER_ALLOCATED)) std::free(u->origdata);
        delete u;
    }

  private:
    cv::MatAllocator* previous_;
};
#endif

// giflib's own decoding of the whole file (every frame, as indexes), the GIF cases' peer.
[[maybe_unused]] bool SlurpGif(const std::string& path) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    benchmark::DoNotOptimize(gif->SavedImages);
    DGifCloseFile(gif, &err);
    return ok;
}

// Runs an open and returns how far the resident size rose above where it was at its peak, in MB;
// 0 where the system does not tell.
template <typename Open>
double PeakMb(Open open) {
    const bool resets = testing_support::ResetPeakResident();
    const long before = testing_support::ResidentBytes();
    open();
    return resets ? static_cast<double>(testing_support::PeakAbove(before)) / 1e6 : 0;
}

// Our open (then delete) and cv::imread (then release) of the same file; peak_MB and
// peer_peak_MB are the largest peaks of the iterations. Our time and CPU time count all the work
// the open starts: the fingerprint of the picture and the block made ready in the background for
// the first run's undo snapshot, when the open makes one, waited for; so does our peak.
void Open(benchmark::State& state, const bench_files::FileCase& kind) {
    const std::string& path = CaseFile(kind);
    Document d;
    double peak = 0;
    [[maybe_unused]] double peerPeak = 0;  // reported when the peer is built in
    bool resets = false;
    long before = 0;
    auto ours = [&] {
        resets = testing_support::ResetPeakResident();
        before = testing_support::ResidentBytes();
        const platform::Status st = d.doc.Serialize(path);
        if (!st) state.SkipWithError(st.message.c_str());
        platform::FinishPreparing();
    };
    auto afterOurs = [&] {
        if (resets)
            peak = std::max(peak, static_cast<double>(testing_support::PeakAbove(before)) / 1e6);
        // Deleting the picture is not part of the open (it returns the heap's pages).
        d.doc.DeleteAllPictures();
    };
#ifdef VARNEL_HAVE_OPENCV
    // The heap's free pages are given back before each side: our delete gives them back, and
    // the peer would otherwise find its last picture's pages in the heap, with none of the page
    // faults an open of a new picture takes. The peer's picture comes from our allocator
    // (SameMemoryAsOurs). OpenCV before 4.7 reads no GIF: giflib then.
    const SameMemoryAsOurs sameMemory;
    const bool peerReads = cv::haveImageReader(path);
    const bool gif = std::string(kind.ext) == "gif";
    auto peer = [&] {
        if (!peerReads) {
            if (gif && !SlurpGif(path)) state.SkipWithError("DGifSlurp failed");
            return;
        }
        platform::ReturnFreePages();
        peerPeak = std::max(peerPeak, PeakMb([&] {
                                const cv::Mat m = cv::imread(
                                    path, kind.bits == 8 ? cv::IMREAD_GRAYSCALE : cv::IMREAD_COLOR);
                                if (m.empty()) state.SkipWithError("imread failed");
                                benchmark::DoNotOptimize(m.data);
                            }));
    };
#else
    auto peer = [] {};
#endif
    const CPicture0* named = CaseNamedPicture(kind);
    const int width = named ? named->nWidth : kind.width;
    const int height = named ? named->nHeight : kind.height;
    Alternate(state, static_cast<double>(width) * height, ours, peer, afterOurs);
    const double picture = static_cast<double>(PictureRowsBytes(kind.bits, width, height));
    state.counters["picture_MB"] = picture / 1e6;
    state.counters["bound_MB"] =
        static_cast<double>(platform::OpenPeakBytes(static_cast<std::int64_t>(picture))) / 1e6;
    state.counters["peak_MB"] = peak;
#ifdef VARNEL_HAVE_OPENCV
    if (peerReads) {
        state.counters["peer_peak_MB"] = peerPeak;
    } else if (!gif) {
        state.counters.erase("peer Mpixel/s");
        state.counters.erase("peer_cpu_ms");
        state.counters.erase("cpu_ratio");
    }
#endif
}

// "Save as" of the opened picture (the chooser answers the path) and cv::imwrite of the same
// pixels, each to its own file; "bytes" and "peer_bytes" are the files' sizes.
void Save(benchmark::State& state, PictureFormat format, const char* ext, int bits = 24) {
    const std::string& source = OurFile("bmp", bits);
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
    Alternate(state, SourcePixels(bits), ours, peer, [] {});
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
    const std::string& path = OurFile("bmp");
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
    double oursTotal = 0;
    [[maybe_unused]] double peerTotal = 0;  // reported when the peer is built in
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

// The resident size in MB.
double ResidentMb() {
    return static_cast<double>(testing_support::ResidentBytes()) / 1e6;
}

// One picture opened, then ten runs of the inversion as the processing panel makes them (code
// 94, with their history) and ten undos, then the picture deleted. The
// counters are MB above the size before the open.
void BM_ResidentSize(benchmark::State& state) {
    const std::string& path = OurFile("png");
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

// Our JPEG writer at the peer's settings (4:2:0 at quality 95: imwrite's defaults, which OpenCV
// 4.6 cannot change to 4:4:4), as the save road runs it (encode, then the file replaced), beside
// cv::imwrite: the like-for-like comparison of the coder and its strips. The program itself
// writes 4:4:4 (Save24_jpg).
void SaveJpeg420(benchmark::State& state) {
    const CPicture0& pic = SourcePicture(24);
    const std::string path = (BenchFileDir() / "saved420.jpg").string();
    const std::string peerPath = (BenchFileDir() / "peer420.jpg").string();
    std::vector<std::uint8_t> bytes;
    auto ours = [&] {
        const platform::Status st = platform::CompressJpegStrips(
            platform::JpegJob{pic.pBits.data(), pic.nWidth, pic.nHeight, pic.Stride(24), TJPF_BGR,
                              TJSAMP_420, platform::kJpegQuality},
            bytes);
        if (!st.Ok() || !platform::WriteFileAtomic(path, bytes)) state.SkipWithError("failed");
    };
#ifdef VARNEL_HAVE_OPENCV
    const cv::Mat m(pic.nHeight, pic.nWidth, CV_8UC3, const_cast<std::uint8_t*>(pic.pBits.data()),
                    static_cast<std::size_t>(pic.Stride(24)));
    auto peer = [&] {
        if (!cv::imwrite(peerPath, m, {cv::IMWRITE_JPEG_QUALITY, platform::kJpegQuality}))
            state.SkipWithError("imwrite failed");
    };
#else
    auto peer = [] {};
#endif
    Alternate(state, SourcePixels(24), ours, peer, [] {});
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
#ifdef VARNEL_HAVE_OPENCV
    state.counters["peer_bytes"] = static_cast<double>(std::filesystem::file_size(peerPath, ec));
#endif
}

template <typename Case>
void RegisterCase(const std::string& name, Case run) {
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
}

void Register() {
    using bench_files::FileCase;
    using bench_files::Writer;
    // The 4,096 x 4,096 bench picture (noise up to 12 levels), and pictures of 10,000 x 10,000
    // (300 MB, where what an open holds beside the picture shows) in the main roads, 6,000 x
    // 6,000 in the others. A 10,000-wide colour PNG row fills the picture row (its filtered row
    // does not fit in it); the noisy one's compressed rows are more than the picture and a
    // quarter hold, so zlib inflates it in bands.
    struct Case {
        const char* name;
        FileCase kind;
    };
    constexpr int kBig = 10000, kMid = 6000;
    const Case cases[] = {
        {"Open24_bmp", {"bmp", Writer::kOurs, 24, kBenchSide, kBenchSide, 12}},
        {"Open24_jpg", {"jpg", Writer::kOurs, 24, kBenchSide, kBenchSide, 12}},
        {"Open24_png", {"png", Writer::kOurs, 24, kBenchSide, kBenchSide, 12}},
        {"Open24_tif", {"tif", Writer::kOurs, 24, kBenchSide, kBenchSide, 12}},
        {"Open8_gif", {"gif", Writer::kGif, 8, kBenchSide, kBenchSide, 12}},
        {"OpenBig24_bmp", {"bmp", Writer::kOurs, 24, kBig, kBig, 12}},
        {"OpenBig24_jpg_strips", {"jpg", Writer::kOurs, 24, kBig, kBig, 12}},
        {"OpenBig24_jpg_onepass", {"jpg", Writer::kJpegOnePass, 24, kBig, kBig, 12}},
        {"OpenBig24_png_inplace", {"png", Writer::kOurs, 24, kBig, kBig, 2}},
        {"OpenBig24_png_bands", {"png", Writer::kOurs, 24, kBig, kBig, 12}},
        {"OpenBig24_tif_strips", {"tif", Writer::kOurs, 24, kBig, kBig, 12}},
        {"OpenMid24_png_alpha", {"png", Writer::kPngAlpha, 24, kMid, kMid, 2}},
        {"OpenMid24_png_interlaced", {"png", Writer::kPngInterlaced, 24, kMid, kMid, 2}},
        {"OpenMid24_png16", {"png", Writer::kPng16, 24, kMid, kMid, 2}},
        {"OpenMid8_png_palette", {"png", Writer::kOurs, 8, kMid, kMid, 2}},
        {"OpenMid24_tif_onestrip", {"tif", Writer::kTiffOneStrip, 24, kMid, kMid, 12}},
        {"OpenMid24_tif_tiles", {"tif", Writer::kTiffTiles, 24, kMid, kMid, 12}},
        {"OpenMid8_gif", {"gif", Writer::kGif, 8, kMid, kMid, 2}},
    };
    for (const Case& c : cases) {
        const FileCase kind = c.kind;
        auto* b =
            benchmark::RegisterBenchmark(c.name, [kind](benchmark::State& s) { Open(s, kind); });
        b->UseManualTime()->Unit(benchmark::kMillisecond);
        if (kind.width == kBenchSide)
            b->MinTime(2.0);
        else
            b->Iterations(3);
    }
    for (const char* ext : {"png", "jpg", "bmp", "tif"}) {
        const PictureFormat format = platform::FormatFromExtension(std::string("x.") + ext);
        RegisterCase(std::string("Save24_") + ext,
                     [format, ext](benchmark::State& s) { Save(s, format, ext); });
    }
    // Grey pictures take the writers' one-byte rows.
    for (const char* ext : {"png", "tif"}) {
        const PictureFormat format = platform::FormatFromExtension(std::string("x.") + ext);
        RegisterCase(std::string("Save8_") + ext,
                     [format, ext](benchmark::State& s) { Save(s, format, ext, 8); });
    }
    RegisterCase("Save24_jpg420", SaveJpeg420);
}

const bool registered = (Register(), true);

}  // namespace
