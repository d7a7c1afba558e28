// A seek near the end of a ten-minute camera recording, per compression the camera window
// offers (and uncompressed), finished and, compressed, cut before its index: the recording is
// made once through the camera's own recording
// elements from a moving test pattern (176 x 144, 30 frames a second), then the document's
// video-file engine seeks from frame 0 to 5 frames before the end and grabs that frame. Beside
// it OpenCV's FFmpeg capture seeks to the same frame of the same file, when OpenCV's video
// module is installed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "support/avi_maker.h"
#include "video/camera_compressors.h"
#include "video/camera_pattern_recording.h"
#include "video/file/video_engine.h"

#if VARNEL_HAVE_OPENCV_VIDEOIO
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#endif

namespace {

constexpr int kW = 176;
constexpr int kH = 144;
constexpr int kFps = 30;
constexpr int kFrames = 10 * 60 * kFps;

// The recording of a compression, made on first use; empty when it cannot be made. With cut,
// a copy that ends where its index starts (a recording that stopped before it was finished).
std::string RecordingOf(const std::string& encoder, bool cut = false) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "varnel_camera_bench";
    std::filesystem::create_directories(dir);
    const std::string name = encoder.empty() ? "raw" : encoder;
    const std::string path = (dir / (name + ".avi")).string();
    if (!std::filesystem::exists(path)) {
        camera::PatternRecording r;
        r.path = path;
        r.encoder = encoder;
        r.width = kW;
        r.height = kH;
        r.rateNum = kFps;
        r.frames = kFrames;
        if (!camera::RecordTestPattern(r)) {
            std::filesystem::remove(path);
            return {};
        }
    }
    if (!cut) return path;
    const std::string cutPath = (dir / (name + "_no_index.avi")).string();
    if (!std::filesystem::exists(cutPath)) {
        std::error_code ec;
        if (!std::filesystem::copy_file(path, cutPath, ec) || !testing_video::CutAtIndex(cutPath)) {
            std::filesystem::remove(cutPath, ec);
            return {};
        }
    }
    return cutPath;
}

void SeekVarnel(benchmark::State& state, const std::string& encoder, bool cut) {
    const std::string path = RecordingOf(encoder, cut);
    CGlobalState g;
    InitVideoEngine(g);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    if (path.empty() || OpenVideoFile(g, path, seconds, frames, opened) != 0 ||
        frames < kFrames / 2) {
        state.SkipWithError("no recording");
        return;
    }
    const int target = frames - 5;
    for (auto _ : state) {
        state.PauseTiming();
        SeekVideoFrame(g, 0);
        state.ResumeTiming();
        if (SeekVideoFrame(g, target) != target || GrabVideoFrame(g) != 1) {
            state.SkipWithError("no frame");
            break;
        }
    }
    state.counters["frames"] = frames;
}

#if VARNEL_HAVE_OPENCV_VIDEOIO
void SeekOpenCV(benchmark::State& state, const std::string& encoder, bool cut) {
    const std::string path = RecordingOf(encoder, cut);
    cv::VideoCapture cap(path, cv::CAP_FFMPEG);
    if (path.empty() || !cap.isOpened()) {
        state.SkipWithError("no recording");
        return;
    }
    const int target = static_cast<int>(cap.get(cv::CAP_PROP_FRAME_COUNT)) - 5;
    cv::Mat frame;
    for (auto _ : state) {
        state.PauseTiming();
        cap.set(cv::CAP_PROP_POS_FRAMES, 0);
        state.ResumeTiming();
        cap.set(cv::CAP_PROP_POS_FRAMES, target);
        if (!cap.read(frame) || frame.cols != kW) {
            state.SkipWithError("no frame");
            break;
        }
    }
}
#endif

const bool kRegistered = [] {
    std::vector<std::string> encoders = {""};
    for (const camera::CameraCompressor& c :
         camera::CompressorsRecording(camera::ListCameraCompressors(), {kW, kH, kFps, 1, false}))
        encoders.push_back(c.factory);
    for (const std::string& e : encoders) {
        // A compressed recording also cut before its index: its frames are found by reading it.
        for (const bool cut : {false, true}) {
            if (cut && e.empty()) continue;
            const std::string name = "camera_recording_seek_near_end_10min/" +
                                     (e.empty() ? std::string("raw") : e) +
                                     (cut ? "_no_index" : "");
            benchmark::RegisterBenchmark((name + "/varnel").c_str(),
                                         [e, cut](benchmark::State& st) { SeekVarnel(st, e, cut); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#if VARNEL_HAVE_OPENCV_VIDEOIO
            benchmark::RegisterBenchmark((name + "/opencv").c_str(),
                                         [e, cut](benchmark::State& st) { SeekOpenCV(st, e, cut); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
#endif
        }
    }
    return true;
}();

}  // namespace
