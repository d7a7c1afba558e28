// A camera recording keeps its time: a recording of N seconds lasts N seconds in the file,
// whatever the compressor's speed. The frames the compressor could not take keep their slots in
// the file as empty chunks (players show the frame before), and the status line says at the stop
// how many there were.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "camera_rig.h"
#include "picture/global_state.h"
#include "platform/messages.h"
#include "support/avi_probe.h"
#include "support/reference_decode.h"
#include "support/test_support.h"
#include "video/camera_gst.h"
#include "video/camera_recorder.h"
#include "video/file/video_engine.h"

namespace {

const QString k640Raw = QStringLiteral("640 x 480 x 16 bit YUY2 30 fps");
constexpr double kFrameSeconds = 1.0 / 30;

// The file's length in seconds as FFmpeg reads it; -1 when it does not open.
double FfmpegSeconds(const std::string& path) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
    double seconds = -1;
    if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->duration != AV_NOPTS_VALUE)
        seconds = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    avformat_close_input(&fmt);
    return seconds;
}

// The file's slots hold together: the header and the index count them alike (`slots` of them
// unless -1), FFmpeg decodes one picture for each chunk with data, at its chunk's tick, and the
// program's reader counts them all, dropped frames after the last picture included. The empty
// chunks (dropped frames) it holds.
std::int64_t ExpectSlotsInPlace(const std::string& path, std::int64_t slots) {
    const AviProbe avi = ProbeAvi(path);
    EXPECT_TRUE(avi.ok);
    const std::int64_t indexed = avi.indexedFrames;
    if (slots >= 0) {
        EXPECT_EQ(indexed, slots);
    }
    EXPECT_EQ(avi.totalFrames, indexed);
    EXPECT_EQ(avi.length, indexed);
    const std::int64_t empty = std::count(avi.sizes.begin(), avi.sizes.end(), 0u);
    const std::vector<testing_video::ReferenceFrame> pictures =
        testing_video::ReferenceDecode(path);
    EXPECT_EQ(static_cast<std::int64_t>(pictures.size()), indexed - empty);
    std::int64_t before = -1;
    for (const testing_video::ReferenceFrame& p : pictures) {
        EXPECT_TRUE(p.ts > before && p.ts < indexed) << p.ts;
        if (p.ts >= 0 && p.ts < indexed) {
            EXPECT_GT(avi.sizes[static_cast<std::size_t>(p.ts)], 0u) << p.ts;
        }
        before = p.ts;
    }
    EXPECT_EQ(ReaderFrames(path), indexed);
    return empty;
}

}  // namespace

// The window's own road: a VP8 and a PNG recording of 640 x 480 last the time recorded (the
// synthetic camera's frames are stamped by their count, so on a machine too busy for it they may
// fall a frame behind the clock), their slots hold together, and the status line gives the count
// of the file's dropped frames.
TEST(CameraRecordingTime, ARecordingLastsTheTimeRecordedAndTheStopSaysWhatWasDropped) {
    for (const char* compressor : {"vp8enc", "pngenc"}) {
        SCOPED_TRACE(compressor);
        CameraRig rig;
        CVideo& w = rig.W();
        ASSERT_TRUE(rig.StartTestCamera(k640Raw));
        ASSERT_TRUE(rig.WaitCompressorsChecked());
        ASSERT_TRUE(rig.ChooseCompressor(compressor));
        w.Edit(CVideo::kCtlFileName)->setText(QStringLiteral("время.avi"));
        w.OnStartRecording();
        QElapsedTimer t;
        t.start();
        QTest::qWait(3000);
        const double recorded = t.elapsed() / 1000.0;
        w.OnStopRecording();
        ASSERT_TRUE(rig.WaitRecordingIdle(30000));
        EXPECT_TRUE(rig.Ui().messages.empty());
        const std::string path = (rig.Folder() / "время.avi").string();
        const std::int64_t empty = ExpectSlotsInPlace(path, -1);
        EXPECT_NEAR(FfmpegSeconds(path), recorded, 2 * kFrameSeconds);
        EXPECT_EQ(w.StatusText().toStdString(),
                  platform::msg::RecordingEndStatus(true, empty, ProbeAvi(path).indexedFrames));
    }
}

// The recording's own road with an upstream that runs ahead of the compressor: two and a half
// seconds of frames handed in at once, far faster than VP8 takes them, so once two seconds wait
// the later ones are dropped; ten frames the camera never delivered; then, the compressor caught
// up, the last frames at the camera's pace. Every one keeps its slot, the file lasts the three
// seconds, and the end says how many of its frames are dropped ones.
TEST(CameraRecordingTime, FramesTheCompressorNeverTookKeepTheirSlots) {
    ASSERT_TRUE(camera::EnsureGstreamer());
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "слоты.avi").string();
    std::optional<camera::RecordingEnd> ended;
    platform::Status status;
    std::shared_ptr<camera::Recorder> recorder = camera::Recorder::Start(
        path, "vp8enc", 30, {},
        [](std::function<void()> f) {
            QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
        },
        [&ended](const camera::Recorder*, const camera::RecordingEnd& end) { ended = end; },
        status);
    ASSERT_TRUE(recorder) << status.message;
    constexpr int kWidth = 320, kHeight = 240, kBurst = 75, kFrames = 90;
    constexpr int kMissingFrom = 40, kMissing = 10;
    constexpr int kBytes = kWidth * kHeight * 3 / 2;
    camera::CapsRef caps(gst_caps_new_simple(
        "video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, kWidth, "height",
        G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr));
    // The camera's clock does not start at zero; the file's time starts with its first frame.
    const GstClockTime start = 1000 * GST_SECOND;
    auto push = [&](int i) {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, kBytes, nullptr);
        gst_buffer_memset(buffer, 0, static_cast<guint8>(i * 2), kBytes);
        GST_BUFFER_PTS(buffer) = start + gst_util_uint64_scale_round(i, GST_SECOND, 30);
        GstSample* sample = gst_sample_new(buffer, caps.get(), nullptr, nullptr);
        recorder->Push(sample);
        gst_sample_unref(sample);
        gst_buffer_unref(buffer);
    };
    for (int i = 0; i < kBurst; ++i)
        if (i < kMissingFrom || i >= kMissingFrom + kMissing) push(i);
    // The compressor catches up, however busy the machine: nothing moves once every frame
    // waiting for it is written.
    QElapsedTimer caughtUp;
    caughtUp.start();
    for (std::uint64_t seen = ~std::uint64_t{0};
         seen != recorder->Progress() && caughtUp.elapsed() < 60000;) {
        seen = recorder->Progress();
        QTest::qWait(300);
    }
    for (int i = kBurst; i < kFrames; ++i) {
        push(i);
        QTest::qWait(1000 / 30);  // as a camera hands them in
    }
    recorder->Finish();
    ASSERT_TRUE(WaitFor([&ended] { return ended.has_value(); }, 30000));
    EXPECT_TRUE(ended->result) << ended->result.message;
    EXPECT_EQ(ended->file, path);
    EXPECT_EQ(ended->slots, static_cast<std::uint64_t>(kFrames));
    const std::int64_t empty = ExpectSlotsInPlace(path, kFrames);
    EXPECT_EQ(static_cast<std::int64_t>(ended->dropped), empty);
    EXPECT_GT(empty, kMissing + 5);  // the frames that found two seconds waiting, too
    EXPECT_EQ(ReaderFrames(path), kFrames);
    const AviProbe avi = ProbeAvi(path);
    for (int i = kMissingFrom; i < kMissingFrom + kMissing; ++i) EXPECT_EQ(avi.sizes[i], 0u) << i;
    EXPECT_GT(avi.sizes[0], 0u);
    EXPECT_GT(avi.sizes[kFrames - 1], 0u);
    EXPECT_DOUBLE_EQ(FfmpegSeconds(path), kFrames * kFrameSeconds);
}
