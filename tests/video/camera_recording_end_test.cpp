// A camera recording is never thrown away. A finish that takes longer than the stall time while
// its frames still move completes the file; a compressor that stops moving or fails, and a
// window that closes, leave the frames that reached the file under the operator's name,
// readable by the program's reader and by FFmpeg, and the operator is told with the path. The
// compressor is slowed, stalled or broken on purpose, chosen in the window's own compressor list
// (scripted_encoder.h).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "camera_rig.h"
#include "picture/global_state.h"
#include "platform/messages.h"
#include "scripted_encoder.h"
#include "support/avi_probe.h"
#include "support/reference_decode.h"
#include "video/file/avi_empty_chunks.h"
#include "video/file/video_engine.h"

using testing_video::ReferenceDecode;
using testing_video::ReferenceFrame;

namespace {

const QString k320Raw = QStringLiteral("320 x 240 x 16 bit YUY2 30 fps");

// The script of the compressor for one test; a plain one again afterwards.
class ScriptFor {
  public:
    explicit ScriptFor(CameraRig& rig) : rig_(rig) {}
    ~ScriptFor() { scripted_encoder::SetScript({}); }

    // Connected and started, the scripted compressor chosen (tried plain, as every compressor
    // is), then its script set for the recording's own element; the file named `name`.
    bool Start(const scripted_encoder::Script& script, const QString& name) {
        if (!scripted_encoder::Register() || !rig_.StartTestCamera(k320Raw) ||
            !rig_.WaitCompressorsChecked() || !rig_.ChooseCompressor(scripted_encoder::kFactory))
            return false;
        scripted_encoder::SetScript(script);
        rig_.W().Edit(CVideo::kCtlFileName)->setText(name);
        return true;
    }

  private:
    CameraRig& rig_;
};

// The file holds `frames` pictures for FFmpeg, and for the program's reader those and the frames
// dropped after them (empty chunks of the stream, walked in the file apart from the reader; a
// frame that arrives while a compressor fails is one); its temporary file is gone, and its first
// frame shows the pattern's white bar.
void ExpectReadableWith(const std::filesystem::path& file, int frames) {
    const std::string path = file.string();
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    const std::vector<unsigned char> bytes = testing_support::ReadBytes(file);
    const std::int64_t dropped = CountEmptyAviChunks(
        [&bytes](std::int64_t at, std::uint8_t* out, std::size_t n) {
            const auto from = static_cast<std::size_t>(
                std::min<std::int64_t>(at, static_cast<std::int64_t>(bytes.size())));
            n = std::min(n, bytes.size() - from);
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(from), n, out);
            return n;
        },
        0, static_cast<std::int64_t>(bytes.size()), 0, INT64_MAX);
    EXPECT_EQ(ReaderFrames(path), frames + dropped);
    const std::vector<ReferenceFrame> decoded = ReferenceDecode(path);
    ASSERT_EQ(static_cast<int>(decoded.size()), frames);
    const ReferenceFrame& f = decoded.front();
    const std::uint8_t* white = &f.bgr[(static_cast<std::size_t>(f.height / 4) * f.width + 10) * 3];
    EXPECT_GT(white[0] + white[1] + white[2], 3 * 245);
}

// The operator was told one thing, this text, with the error sign: the recording did not end as
// it should.
void ExpectOneError(CameraRig& rig, const std::string& text) {
    std::string told;
    for (const std::string& m : rig.Ui().messages) told += m + "\n---\n";
    ASSERT_EQ(rig.Ui().messages.size(), 1u) << told;
    EXPECT_EQ(rig.Ui().messages[0], text);
    EXPECT_EQ(rig.Ui().icons, std::vector{platform::MsgIcon::Error});
}

}  // namespace

// The frames waiting for a slow compressor take longer than the stall time to write: the finish
// goes on while they move, and the file is complete.
TEST(CameraRecordingEnd, AFinishOutlastingTheStallTimeWhileFramesMoveCompletesTheFile) {
    CameraRig rig;
    ScriptFor script(rig);
    ASSERT_TRUE(script.Start({250, -1, -1}, QStringLiteral("медленно.avi")));
    CVideo& w = rig.W();
    w.OnStartRecording();
    QTest::qWait(1200);
    QElapsedTimer finish;
    finish.start();
    w.OnStopRecording();
    ASSERT_TRUE(rig.WaitRecordingIdle(60000));
    // More frames waited than the compressor writes in the stall time.
    EXPECT_GT(finish.elapsed(), camera::CameraRecording::kStallMs);
    EXPECT_TRUE(rig.Ui().messages.empty()) << rig.Ui().messages.front();
    const std::filesystem::path file = rig.Folder() / "медленно.avi";
    const AviProbe avi = ProbeAvi(file.string());
    ASSERT_TRUE(avi.ok);
    const int frames = scripted_encoder::FramesHandedOn();
    EXPECT_GT(frames, 20);
    EXPECT_EQ(static_cast<int>(avi.indexedFrames), frames);  // finished: the index is written
    EXPECT_EQ(avi.totalFrames, avi.indexedFrames);
    ExpectReadableWith(file, frames);
}

// The compressor stops handing frames on while the program closes: once nothing has moved for
// the stall time the finish is given up, the frames written so far stay in the operator's file
// and the operator is told, while the windows are still up.
TEST(CameraRecordingEnd, AStalledFinishKeepsTheFramesWrittenAndSaysSo) {
    CameraRig rig;
    ScriptFor script(rig);
    ASSERT_TRUE(script.Start({0, 5, -1}, QStringLiteral("застряло.avi")));
    CVideo& w = rig.W();
    w.OnStartRecording();
    QTest::qWait(500);
    QElapsedTimer finish;
    finish.start();
    w.FinishRecordingBeforeExit();
    EXPECT_EQ(w.Recording().state(), camera::CameraRecording::State::Idle);
    EXPECT_GE(finish.elapsed(), camera::CameraRecording::kStallMs);
    const std::filesystem::path file = rig.Folder() / "застряло.avi";
    EXPECT_EQ(scripted_encoder::FramesHandedOn(), 5);
    ExpectOneError(rig, "Файл записи не был завершен правильно\n" + file.string() + "\n" +
                            platform::msg::kRecordingStalled +
                            "\nКадры, записанные до этого, сохранены в файле");
    ExpectReadableWith(file, 5);
}

// A compressor that fails keeps the frames it wrote, or, when it wrote none, leaves the
// operator's earlier file of that name as it was; either way the camera goes on and records.
TEST(CameraRecordingEnd, AFailingCompressorKeepsWhatItWroteAndTheCameraGoesOn) {
    struct Case {
        int failAfter;
        const char* name;
    };
    for (const Case& c : {Case{6, "сбой.avi"}, Case{0, "прежний.avi"}}) {
        SCOPED_TRACE(c.failAfter);
        CameraRig rig;
        const std::filesystem::path file = rig.Folder() / c.name;
        const std::vector<unsigned char> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
        testing_support::WriteBytes(file, earlier);
        ScriptFor script(rig);
        ASSERT_TRUE(script.Start({0, -1, c.failAfter}, QString::fromUtf8(c.name)));
        CVideo& w = rig.W();
        w.OnStartRecording();
        // The failure ends the recording by itself.
        ASSERT_TRUE(rig.WaitRecordingIdle(10000));
        if (c.failAfter > 0) {
            ExpectOneError(
                rig, platform::msg::RecordingKeptUnfinished(platform::msg::Path(file.string()),
                                                            platform::msg::kFrameEncodeError));
            ExpectReadableWith(file, c.failAfter);
        } else {
            ExpectOneError(rig, platform::msg::CannotSaveFile(platform::msg::Path(file.string()),
                                                              platform::msg::kFrameEncodeError));
            EXPECT_EQ(testing_support::ReadBytes(file), earlier);
            EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
        }
        // The camera runs on and records with another compressor.
        EXPECT_TRUE(w.Graph().Running());
        EXPECT_EQ(rig.G().bCameraRunning, 1);
        EXPECT_TRUE(w.Button(CVideo::kCtlStop)->isEnabled());
        ASSERT_TRUE(rig.ChooseCompressor("jpegenc"));
        w.Edit(CVideo::kCtlFileName)->setText(QStringLiteral("дальше.avi"));
        w.OnStartRecording();
        QTest::qWait(400);
        w.OnStopRecording();
        ASSERT_TRUE(rig.WaitRecordingIdle(10000));
        EXPECT_EQ(rig.Ui().messages.size(), 1u);
        EXPECT_GT(ReaderFrames((rig.Folder() / "дальше.avi").string()), 3);
    }
}

// The window goes (the program ends) while a slow compressor still has frames to write for
// longer than the stall time: they are written, and the file is complete.
TEST(CameraRecordingEnd, AClosingWindowFinishesTheFileWhileFramesMove) {
    CameraRig rig;
    ScriptFor script(rig);
    ASSERT_TRUE(script.Start({250, -1, -1}, QStringLiteral("1.avi")));
    rig.W().OnStartRecording();
    QTest::qWait(1000);
    QElapsedTimer closing;
    closing.start();
    rig.CloseWindow();
    // More frames waited than the compressor writes in the stall time.
    EXPECT_GT(closing.elapsed(), camera::CameraRecording::kStallMs);
    const std::filesystem::path file = rig.Folder() / "1.avi";
    const AviProbe avi = ProbeAvi(file.string());
    ASSERT_TRUE(avi.ok);
    const int frames = scripted_encoder::FramesHandedOn();
    EXPECT_GT(frames, 15);
    EXPECT_EQ(static_cast<int>(avi.indexedFrames), frames);
    ExpectReadableWith(file, frames);
}
