// The video-file engine and the AVI writer at 1280 x 960: a frame sought and grabbed at random
// and in order (uncompressed, MJPEG, MPEG-4 with a key frame every 12 frames, with and without
// B-frames, and a VP8 recording with its index and cut before it), the view's
// next-frame command that steps the document through the file, and 100 frames
// written uncompressed and as MJPEG. Beside them OpenCV's FFmpeg capture and writer on the
// same files, when OpenCV's video module is installed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/varnelview.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "support/avi_maker.h"
#include "video/file/avi_writer.h"
#include "video/file/video_engine.h"

#if VARNEL_HAVE_OPENCV_VIDEOIO
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#endif

namespace {

constexpr int kW = 1280;
constexpr int kH = 960;
constexpr int kFileFrames = 48;

// Describes one test file: its encoder, key-frame spacing, B-frames, frame count and whether it is
// cut at its index. name serves as both the file name and the last part of the benchmark name.
struct Source {
    const char* name;
    const char* encoder;
    int gop;
    int bFrames = 0;
    // Frames in the file: 48 unless a source gives more, as the VP8 ones do with 240 (30 per
    // second for 8 seconds).
    int frames = kFileFrames;
    bool cut = false;  // the file ends where its index starts (a recording cut short)
};
// The VP8 files are a camera recording's: a key frame every second of 30 frames, 8 seconds.
constexpr Source kSources[] = {
    {"raw", "rawvideo", 1},        {"mjpeg", "mjpeg", 1},
    {"mpeg4", "mpeg4", 12},        {"mpeg4_bframes", "mpeg4", 12, 2},
    {"vp8", "libvpx", 30, 0, 240}, {"vp8_no_index", "libvpx", 30, 0, 240, true}};

// All files live in one folder under the system temp directory, which is created when absent.
std::string Folder() {
    const std::string dir =
        (std::filesystem::temp_directory_path() / "varnel_video_bench").string();
    std::filesystem::create_directories(dir);
    return dir;
}

// The file of a source, made on first use.
std::string FileOf(const Source& s) {
    const std::string path = Folder() + "/" + s.name + ".avi";
    // An existing file is reused as it is. A file made earlier with other settings stays until it
    // is removed by hand.
    if (!std::filesystem::exists(path)) {
        testing_video::AviSpec spec;
        spec.encoder = s.encoder;
        spec.width = kW;
        spec.height = kH;
        spec.frames = s.frames;
        spec.fps = 30;
        spec.gop = s.gop;
        spec.bFrames = s.bFrames;
        spec.cutAtIndex = s.cut;
        testing_video::MakeTestAvi(path, spec);
    }
    return path;
}

// The fixed seed 11 gives the same frame list on every run and on both sides. Each entry lies in
// [0, frames).
std::vector<int> RandomOrder(int n, int frames) {
    std::vector<int> v(n);
    std::mt19937 rng(11);
    for (int& k : v) k = static_cast<int>(rng() % frames);
    return v;
}

// Seek and grab; with intoDocument the document takes each frame as its picture, as on the
// road of the frame slider.
void SeekVarnel(benchmark::State& state, const Source& s, bool random, bool intoDocument) {
    CGlobalState g;
    CVarnelDoc doc(g);
    InitVideoEngine(g);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    if (OpenVideoFile(g, FileOf(s), seconds, frames, opened) != 0) {
        state.SkipWithError("cannot open");
        return;
    }
    // The 1024 random frames are reused in a cycle through i modulo the list size.
    const std::vector<int> order = RandomOrder(1024, s.frames);
    std::size_t i = 0;
    int next = 0;
    for (auto _ : state) {
        // Sequential mode walks 0, 1, ... and wraps at the frame count the file reported when
        // opened.
        const int k = random ? order[i++ % order.size()] : next;
        next = (next + 1) % frames;
        SeekVideoFrame(g, k);
        // A grab that does not return 1, or a document that refuses the frame, skips the benchmark
        // and stops it.
        if (GrabVideoFrame(g) != 1 || (intoDocument && !doc.AddAviFramePicture())) {
            state.SkipWithError("no frame");
            break;
        }
    }
    // Iterations times 1280 x 960 pixels, in millions. kIsRate makes the library divide this by
    // the run time, which yields the Mpixel/s the peer table reads.
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

// The view's next-frame command, the program's own road of a frame step: the engine decodes the
// next frame, the document takes it as its picture.
void ViewStepVarnel(benchmark::State& state, const Source& s) {
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    platform::CommandRouter router;
    CVarnelView view(*g, doc, router);
    InitVideoEngine(*g);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    if (OpenVideoFile(*g, FileOf(s), seconds, frames, opened) != 0) {
        state.SkipWithError("cannot open");
        return;
    }
    // The fields set here describe the open file: its frame count and a start at frame 0.
    g->bVideoOpen = 1;
    g->nVideoFrames = frames;
    g->nVideoFrame = 0;
    for (auto _ : state) {
        router.Send(platform::kCmdVideoNextFrame);
        // Each step must leave exactly one picture in the document.
        if (g->nPictures != 1) {
            state.SkipWithError("no frame");
            break;
        }
    }
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

void WriteVarnel(benchmark::State& state, const char* encoder) {
    const std::string path = Folder() + "/written.avi";
    // One 24-bit frame with the writer's row stride for width kW, filled with bytes i * 7 / 5
    // truncated to a byte.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(platform::DibStride(24, kW) * kH));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7 / 5);
    for (auto _ : state) {
        platform::Status status;
        // Each iteration creates a file at 25 frames per second, writes 100 frames and finishes
        // it, so opening and closing are timed too. The empty encoder name is the one the raw
        // benchmark passes.
        auto w = AviFileWriter::Create(path, kW, kH, 25, encoder, status);
        for (int k = 0; k < 100 && w; ++k) status = w->WriteFrame(rows.data(), k);
        if (w) status = w->Finish();
        if (!status) state.SkipWithError(status.message.c_str());
    }
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 100 * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

#if VARNEL_HAVE_OPENCV_VIDEOIO
void SeekOpenCV(benchmark::State& state, const Source& s, bool random) {
    cv::VideoCapture cap(FileOf(s), cv::CAP_FFMPEG);
    if (!cap.isOpened()) {
        state.SkipWithError("cannot open");
        return;
    }
    const std::vector<int> order = RandomOrder(1024, s.frames);
    std::size_t i = 0;
    cv::Mat frame;
    int next = 0;
    for (auto _ : state) {
        if (random) {
            // Random mode seeks before every read. Sequential mode seeks back to 0 only when the
            // count wraps, and otherwise reads on from the last frame.
            cap.set(cv::CAP_PROP_POS_FRAMES, order[i++ % order.size()]);
        } else if (next == 0) {
            cap.set(cv::CAP_PROP_POS_FRAMES, 0);
        }
        // Unlike SeekVarnel, the wrap uses the source's declared frame count.
        next = (next + 1) % s.frames;
        // A failed read, or a frame of the wrong width, skips the benchmark and stops it.
        if (!cap.read(frame) || frame.cols != kW) {
            state.SkipWithError("no frame");
            break;
        }
    }
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

void WriteOpenCV(benchmark::State& state, int fourcc) {
    const std::string path = Folder() + "/written_cv.avi";
    cv::Mat frame(kH, kW, CV_8UC3);
    // The frame is filled with the same i * 7 / 5 byte pattern as WriteVarnel's rows, counted
    // across each row of 1280 x 3 bytes.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW * 3; ++x)
            frame.ptr<std::uint8_t>(y)[x] = static_cast<std::uint8_t>((y * kW * 3 + x) * 7 / 5);
    for (auto _ : state) {
        // The writer is made anew on every iteration and closes when w leaves scope, so opening
        // and closing are timed as on our side.
        cv::VideoWriter w(path, cv::CAP_FFMPEG, fourcc, 25, cv::Size(kW, kH));
        if (!w.isOpened()) {
            state.SkipWithError("cannot write");
            break;
        }
        for (int k = 0; k < 100; ++k) w.write(frame);
    }
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 100 * kW * kH / 1e6, benchmark::Counter::kIsRate);
}
#endif

// Registration runs once while the namespace's statics are initialized. Each lambda refers to an
// entry of the constant kSources array, which lives for the whole program.
const bool kRegistered = [] {
    for (const Source& s : kSources) {
        // This name has no /varnel or /opencv part, so it stays out of the peer table.
        benchmark::RegisterBenchmark((std::string("video_view_next_frame/") + s.name).c_str(),
                                     [&s](benchmark::State& st) { ViewStepVarnel(st, s); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        for (const bool random : {true, false}) {
            const std::string name =
                std::string("video_seek_grab_") + (random ? "random/" : "sequential/") + s.name;
            benchmark::RegisterBenchmark(
                (name + "/varnel").c_str(),
                [&s, random](benchmark::State& st) { SeekVarnel(st, s, random, false); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            // The step-into-document runs have no side in their names either, so they show only in
            // the console report.
            benchmark::RegisterBenchmark(
                (std::string("video_step_into_document_") + (random ? "random/" : "sequential/") +
                 s.name)
                    .c_str(),
                [&s, random](benchmark::State& st) { SeekVarnel(st, s, random, true); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#if VARNEL_HAVE_OPENCV_VIDEOIO
            benchmark::RegisterBenchmark(
                (name + "/opencv").c_str(),
                [&s, random](benchmark::State& st) { SeekOpenCV(st, s, random); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#endif
        }
    }
    // The raw write has no OpenCV side. Only the MJPEG pair reaches the peer table.
    benchmark::RegisterBenchmark("avi_write_100_frames/raw/varnel",
                                 [](benchmark::State& st) { WriteVarnel(st, ""); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("avi_write_100_frames/mjpeg/varnel",
                                 [](benchmark::State& st) { WriteVarnel(st, "mjpeg"); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#if VARNEL_HAVE_OPENCV_VIDEOIO
    benchmark::RegisterBenchmark(
        "avi_write_100_frames/mjpeg/opencv",
        [](benchmark::State& st) { WriteOpenCV(st, cv::VideoWriter::fourcc('M', 'J', 'P', 'G')); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
#endif
    return true;
}();

}  // namespace
