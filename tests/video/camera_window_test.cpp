/*
 * Drives the camera window through a CameraRig that holds the test camera. The tests check which
 * buttons are enabled in each state, the device, format and compressor lists, grabbed pictures
 * against the test pattern's colour bars, saved bitmaps, AVI recordings probed after they end, and
 * the property dialog's brightness slider. Each test builds its own rig, so no state passes from
 * one test to the next. Within a test the calls follow the window's order: list devices, pick the
 * camera and format, connect or start, then grab, record or save. Recordings are stopped with
 * OnStopRecording and waited on with WaitRecordingIdle before their files are probed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "camera_rig.h"
#include "picture/global_state.h"
#include "platform/binio.h"
#include "support/avi_probe.h"
#include "support/reference_decode.h"
#include "video/camera_property.h"
#include "video/file/video_engine.h"

namespace {

using testing_video::ReferenceDecode;
using testing_video::ReferenceFrame;

// Format strings are matched against the formats combo's item text. k640Raw is expected at index
// 0, and k320Raw is the format most tests start with.
const QString k640Raw = QStringLiteral("640 x 480 x 16 bit YUY2 30 fps");
const QString k320Raw = QStringLiteral("320 x 240 x 16 bit YUY2 30 fps");
const QString k320Jpeg = QStringLiteral("320 x 240 x 24 bit MJPG 30 fps");

// Holds one pixel's three channels in the picture's byte order, blue first, widened to int so that
// differences can go negative.
struct Bgr {
    int b, g, r;
};

// The pixel at x and at row y counted from the top, in the picture's bottom-up rows.
Bgr PixelFromTop(const CPicture0& pic, int x, int y) {
    // Row y from the top lies at buffer row nHeight-1-y. For a 240-row picture and y=60 that is
    // row 179, and with 320 columns Stride(24) gives 960 bytes a row. Nothing is bounds-checked,
    // so x and y must lie inside the picture.
    const std::uint8_t* p =
        pic.pBits.data() + (pic.nHeight - 1 - y) * pic.Stride(24) + static_cast<std::size_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

// True only when each of the three channels is within tolerance. A single channel off by one more
// fails the whole pixel.
bool Near(Bgr a, Bgr b, int tolerance) {
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.r - b.r) <= tolerance;
}

// Looks the control up by its window id on each call, so the result reflects the state left by the
// last handler that ran.
bool Enabled(CVideo& w, int id) {
    return w.Button(id)->isEnabled();
}

}  // namespace

// Walks the window from its first state. Only the device-list button is live at first, listing
// disables it, and Connect stays off until the test camera and a format are picked.
TEST(CameraWindow, ListsTheTestCameraItsFormatsAndTheCompressors) {
    CameraRig rig;
    CVideo& w = rig.W();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Подключение к камере"));
    EXPECT_TRUE(Enabled(w, CVideo::kCtlDeviceList));
    EXPECT_FALSE(Enabled(w, CVideo::kCtlConnect));
    EXPECT_FALSE(Enabled(w, CVideo::kCtlTimedRecording));  // nothing to record yet
    w.OnDeviceList();
    EXPECT_FALSE(Enabled(w, CVideo::kCtlDeviceList));  // lists are built once
    const QComboBox* devices = w.Combo(CVideo::kCtlDevices);
    EXPECT_GE(devices->findData(QStringLiteral("test")), 0);
    // Shown, but bound only when picked.
    EXPECT_FALSE(Enabled(w, CVideo::kCtlConnect));
    // PickTestCamera selects the test device and the given format. The test stops here if either
    // is missing, since every later check needs them.
    ASSERT_TRUE(PickTestCamera(w, k320Raw));
    EXPECT_TRUE(Enabled(w, CVideo::kCtlConnect));
    const QComboBox* formats = w.Combo(CVideo::kCtlFormats);
    // The test camera offers exactly four formats; only items 0 and 2 are pinned by their text.
    ASSERT_EQ(formats->count(), 4);
    EXPECT_EQ(formats->itemText(0), k640Raw);
    EXPECT_EQ(formats->itemText(2), QStringLiteral("640 x 480 x 24 bit MJPG 30 fps"));
    // The compressors are the encoders the AVI multiplexer takes, sorted; JPEG is installed.
    const QComboBox* compressors = w.Combo(CVideo::kCtlCompressors);
    EXPECT_GE(compressors->findData(QStringLiteral("jpegenc")), 0);
    // Each neighbouring pair must be in order, which orders the whole list. An empty or one-item
    // list passes without a check.
    for (int i = 1; i < compressors->count(); ++i)
        EXPECT_LE(compressors->itemText(i - 1), compressors->itemText(i));
    EXPECT_FALSE(compressors->isEnabled());
    // The compress box is disabled in this state, so it is enabled before the click. The click is
    // what turns the compressor combo on.
    w.CompressBox()->setEnabled(true);
    w.CompressBox()->click();
    EXPECT_TRUE(compressors->isEnabled());
}

// Runs the same checks for a raw and a JPEG format, each with a fresh rig. JPEG gets twice the
// colour tolerance, 24 against 12, because its decode is lossy.
TEST(CameraWindow, GrabsTheChosenFormatWithThePatternsColoursInTheirRows) {
    struct Case {
        QString format;
        int width, height, tolerance;
    };
    for (const Case& c : {Case{k320Raw, 320, 240, 12}, Case{k320Jpeg, 320, 240, 24}}) {
        SCOPED_TRACE(c.format.toStdString());
        CameraRig rig;
        CVideo& w = rig.W();
        ASSERT_TRUE(rig.StartTestCamera(c.format));
        EXPECT_FALSE(Enabled(w, CVideo::kCtlStart));
        EXPECT_TRUE(Enabled(w, CVideo::kCtlStop));
        EXPECT_FALSE(w.Combo(CVideo::kCtlFormats)->isEnabled());
        // GrabFrame returns 1 only when a frame was copied into picWork; the size and colour
        // checks below depend on that.
        ASSERT_EQ(w.GrabFrame(rig.G()), 1);
        const CPicture0& pic = rig.G().picWork;
        EXPECT_EQ(pic.nWidth, c.width);
        EXPECT_EQ(pic.nHeight, c.height);
        EXPECT_EQ(pic.nBpp, 24);
        EXPECT_STREQ(pic.szName, "Camera");
        // The buffer holds exactly nHeight padded rows. For 320 columns that is 960 x 240 = 230400
        // bytes.
        ASSERT_EQ(pic.pBits.size(), static_cast<std::size_t>(pic.Stride(24) * pic.nHeight));
        // The top two thirds hold seven full bars: white, yellow, cyan, green, magenta, red,
        // blue; the bottom quarter holds a white block in its second fifth.
        const Bgr bars[] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                            {255, 0, 255},   {0, 0, 255},   {255, 0, 0}};
        for (int k = 0; k < 7; ++k) {
            // Samples the centre of bar k at x = width*(2k+1)/14. With 320 columns, bar 0 is read
            // at 22 and bar 6 at 297, all on row 60, a quarter of the way down.
            const Bgr got = PixelFromTop(pic, c.width * (2 * k + 1) / 14, c.height / 4);
            EXPECT_TRUE(Near(got, bars[k], c.tolerance))
                << "bar " << k << ": " << got.b << " " << got.g << " " << got.r;
        }
        // With 320 x 240 this reads x = 1600/18 - 4 = 84 and y = 210, inside the white block and
        // clear of its edges.
        const Bgr white = PixelFromTop(pic, c.width * 5 / 18 - 4, c.height * 7 / 8);
        EXPECT_TRUE(Near(white, {255, 255, 255}, c.tolerance))
            << white.b << " " << white.g << " " << white.r;
        // Stopping clears the running flag and gives Start back. The next case builds a new rig.
        w.OnStop();
        EXPECT_EQ(rig.G().bCameraRunning, 0);
        EXPECT_TRUE(Enabled(w, CVideo::kCtlStart));
    }
}

// Connecting without starting yields no frame: GrabFrame returns 0 and picWork keeps the marker
// width set just before.
TEST(CameraWindow, NoFrameYetLeavesTheWorkPictureAlone) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(PickTestCamera(w, k320Raw));
    w.OnConnect();
    // Seven is a width no real frame has, so any write to picWork would show.
    rig.G().picWork.nWidth = 7;
    EXPECT_EQ(w.GrabFrame(rig.G()), 0);  // connected, not started
    EXPECT_EQ(rig.G().picWork.nWidth, 7);
}

TEST(CameraWindow, SavedFrameIsABitmapOfTheFrame) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k640Raw));
    // With the default folder and name the frame goes to 1.bmp, and a successful save shows no
    // message.
    w.OnSaveFrame();
    EXPECT_TRUE(rig.Ui().messages.empty());
    const std::vector<unsigned char> bytes = testing_support::ReadBytes(rig.Folder() / "1.bmp");
    // The size is 54 header bytes plus 640 x 480 x 3 = 921600 pixel bytes. Rows of 1920 bytes need
    // no padding.
    ASSERT_EQ(bytes.size(), 921654u);
    platform::ByteReader r(bytes);
    // Reads the file header (signature, size, a reserved zero, pixel offset 54), then the 40-byte
    // info header: width, a positive height for bottom-up rows, one plane, 24 bits, no compression
    // and the image size.
    EXPECT_EQ(r.U8(), 'B');
    EXPECT_EQ(r.U8(), 'M');
    EXPECT_EQ(r.U32(), 921654u);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 54u);
    EXPECT_EQ(r.U32(), 40u);
    EXPECT_EQ(r.I32(), 640);
    EXPECT_EQ(r.I32(), 480);
    EXPECT_EQ(r.U16(), 1);
    EXPECT_EQ(r.U16(), 24);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 921600u);
    // Bottom-up rows: the file's last row is the picture's top, yellow in the second bar
    // (blue 0, red full) and the bottom row's start is the dark blue block.
    const std::size_t top = 54 + 479 * 1920 + 3 * 140;
    // Offset 54 plus 479 rows of 1920 bytes reaches the last stored row. Adding 3 x 140 selects
    // pixel 140, inside the second of seven bars about 91 columns wide.
    EXPECT_LT(bytes[top], 12);
    EXPECT_GT(bytes[top + 2], 240);
    // bytes[54] is the blue byte of the first stored row's first pixel: high blue with red near
    // zero.
    EXPECT_GT(bytes[54], 120);
    EXPECT_LT(bytes[54 + 2], 12);
    // A file that cannot be replaced (a folder of that name) is reported, not passed over.
    std::filesystem::remove(rig.Folder() / "1.bmp");
    // A directory under the target name makes the second save fail. The test expects exactly one
    // message whose text starts with the save-failure line, shown with an Error icon.
    std::filesystem::create_directory(rig.Folder() / "1.bmp");
    w.OnSaveFrame();
    ASSERT_EQ(rig.Ui().messages.size(), 1u);
    EXPECT_EQ(rig.Ui().messages[0].rfind("Не удается сохранить файл\n", 0), 0u);
    EXPECT_EQ(rig.Ui().icons, std::vector{platform::MsgIcon::Error});
}

// A file already under the recording's temporary name (an earlier recording's part, perhaps
// still being written by another run) is left as it is: the recording takes a name of its own.
TEST(CameraWindow, ARecordingLeavesAnEarlierPartAsItIs) {
    CameraRig rig;
    CVideo& w = rig.W();
    // The temporary name is the target name plus .part. The file is written before the camera
    // starts, so the recording meets it.
    const std::filesystem::path part = rig.Folder() / "1.avi.part";
    const std::string kept = "frames of an earlier recording";
    {
        std::ofstream out(part, std::ios::binary);
        out << kept;
    }
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    w.OnStartRecording();
    // Half a second of frames gives the recording something to index.
    QTest::qWait(500);
    w.OnStopRecording();
    // Finishing runs off the UI thread, so WaitRecordingIdle allows it up to 5 seconds before the
    // probe reads the file.
    ASSERT_TRUE(rig.WaitRecordingIdle(5000));
    EXPECT_TRUE(rig.Ui().messages.empty());
    const AviProbe avi = ProbeAvi((rig.Folder() / "1.avi").string());
    ASSERT_TRUE(avi.ok);
    EXPECT_GT(avi.indexedFrames, 0u);
    std::ifstream in(part, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, kept);
    // The earlier part keeps its bytes, and no leftover .part2 temporary is found next to it.
    EXPECT_FALSE(std::filesystem::exists(rig.Folder() / "1.avi.part2"));
}

TEST(CameraWindow, RecordingOfTwoSecondsHoldsAboutTwiceTheRateInFrames) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    w.OnStartRecording();
    EXPECT_TRUE(Enabled(w, CVideo::kCtlStopRecording));
    // While recording, every control that could change the stream or start a second recording is
    // off; only StopRecording is on.
    for (const int id : {CVideo::kCtlStart, CVideo::kCtlStop, CVideo::kCtlStartRecording,
                         CVideo::kCtlTimedRecording, CVideo::kCtlStreamProperties})
        EXPECT_FALSE(Enabled(w, id)) << id;
    EXPECT_FALSE(w.Combo(CVideo::kCtlFormats)->isEnabled());
    // qWait keeps the event loop running, so frames keep arriving for the two seconds.
    QTest::qWait(2000);
    // The preview goes on while the file is written.
    EXPECT_EQ(w.GrabFrame(rig.G()), 1);
    w.OnStopRecording();
    ASSERT_TRUE(rig.WaitRecordingIdle(5000));
    EXPECT_TRUE(rig.Ui().messages.empty());
    const AviProbe avi = ProbeAvi((rig.Folder() / "1.avi").string());
    ASSERT_TRUE(avi.ok);
    EXPECT_EQ(avi.width, 320);
    EXPECT_EQ(avi.height, 240);
    // Rate divided by scale gives frames per second. Taking the max with 1 keeps a zero scale from
    // dividing by zero.
    EXPECT_EQ(avi.rate / std::max(1u, avi.scale), 30u);
    // Two seconds at 30 fps is 60 frames; the margin of 12 allows for start and stop latency.
    EXPECT_NEAR(static_cast<double>(avi.indexedFrames), 60.0, 12.0);
    // The header's total must agree with the index entries, so no frame is counted that the index
    // lacks.
    EXPECT_EQ(avi.totalFrames, avi.indexedFrames);
    EXPECT_FALSE(std::filesystem::exists(rig.Folder() / "1.avi.part"));
    // The camera runs on, stoppable.
    EXPECT_EQ(rig.G().bCameraRunning, 1);
    EXPECT_TRUE(Enabled(w, CVideo::kCtlStop));
    EXPECT_TRUE(Enabled(w, CVideo::kCtlStartRecording));
    EXPECT_FALSE(Enabled(w, CVideo::kCtlStopRecording));
}

TEST(CameraWindow, TimedCompressedRecordingStopsOnItsOwnClockWhileHidden) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Jpeg));
    // One second, and a non-ASCII file name, which has to survive into the path the file is
    // written under.
    w.Edit(CVideo::kCtlSeconds)->setText(QStringLiteral("1"));
    w.Edit(CVideo::kCtlFileName)->setText(QStringLiteral("запись.avi"));
    w.CompressBox()->click();
    QComboBox* compressors = w.Combo(CVideo::kCtlCompressors);
    compressors->setCurrentIndex(compressors->findData(QStringLiteral("jpegenc")));
    rig.G().bCameraStream = 1;
    QElapsedTimer t;
    t.start();
    w.OnTimedRecording();
    EXPECT_EQ(rig.G().bRecording, 1);
    EXPECT_EQ(rig.G().nRecordSeconds, 1);
    // While hidden, the window must end the recording on its own timer. The wait allows up to 4
    // seconds for that.
    w.hide();
    ASSERT_TRUE(rig.WaitRecordingIdle(4000));
    // The stop must come no earlier than the 1 second asked for and within 2.5 seconds of the
    // start.
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(rig.G().bRecording, 0);
    EXPECT_EQ(w.StatusText(), QStringLiteral("конец записи"));
    const AviProbe avi = ProbeAvi((rig.Folder() / "запись.avi").string());
    ASSERT_TRUE(avi.ok);
    // Files from the JPEG compressor carry MJPG as the stream handler. One second at 30 fps gives
    // about 30 frames.
    EXPECT_EQ(avi.handler, "MJPG");
    EXPECT_NEAR(static_cast<double>(avi.indexedFrames), 30.0, 10.0);
}

TEST(CameraWindow, ACompressedRecordingHasAKeyFrameAtLeastEverySecond) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    // Waits until the rig has finished checking which compressors work, so the offered list is
    // final.
    ASSERT_TRUE(rig.WaitCompressorsChecked());
    const std::vector<std::string> offered = rig.OfferedCompressors();
    // Compressors a set-up machine has, by the Debian package that brings them: a missing one is
    // named with its package, and every compressor offered is tested all the same.
    struct Expected {
        const char* factory;
        const char* package;
    };
    // A compressor missing from the offered list adds one failure and the loop goes on, so every
    // missing one is named.
    for (const Expected& e : {Expected{"jpegenc", "gstreamer1.0-plugins-good"},
                              Expected{"pngenc", "gstreamer1.0-plugins-good"},
                              Expected{"vp8enc", "gstreamer1.0-plugins-good"},
                              Expected{"avenc_mpeg4", "gstreamer1.0-libav"}})
        if (std::find(offered.begin(), offered.end(), e.factory) == offered.end())
            ADD_FAILURE() << e.factory << " is not offered: its Debian package " << e.package
                          << " is missing (scripts/setup installs it)";
    // Codings whose every frame stands alone, and codings known to predict frames from others.
    const std::set<std::string> intraOnly = {"jpegenc",       "pngenc",       "avenc_mjpeg",
                                             "avenc_ljpeg",   "avenc_png",    "avenc_huffyuv",
                                             "avenc_ffvhuff", "avenc_jpegls", "avenc_dvvideo"};
    const std::set<std::string> inter = {"vp8enc",          "avenc_mpeg4", "avenc_msmpeg4",
                                         "avenc_msmpeg4v2", "avenc_wmv1",  "avenc_wmv2",
                                         "avenc_h263p"};
    // Each offered compressor records 1.5 seconds into the same 1.avi, replacing the previous
    // compressor's file.
    for (const std::string& factory : offered) {
        SCOPED_TRACE(factory);
        ASSERT_TRUE(rig.ChooseCompressor(factory));
        w.OnStartRecording();
        QTest::qWait(1500);
        w.OnStopRecording();
        ASSERT_TRUE(rig.WaitRecordingIdle(10000));
        EXPECT_TRUE(rig.Ui().messages.empty()) << rig.Ui().messages.front();
        const std::string path = (rig.Folder() / "1.avi").string();
        const AviProbe avi = ProbeAvi(path);
        ASSERT_TRUE(avi.ok);
        // More than a second of frames, so an inter codec needs a second key frame.
        ASSERT_GE(avi.indexedFrames, 36u);
        ASSERT_FALSE(avi.keyFrames.empty());
        // Whatever the coding, frame 0 must be a key frame.
        EXPECT_EQ(avi.keyFrames.front(), 0u);
        if (intraOnly.count(factory)) {
            // For intra-only coders the key-frame list must hold every indexed frame.
            EXPECT_EQ(avi.keyFrames.size(), avi.indexedFrames);
        } else {
            // 30 frames a second: no gap of more than a second, to the file's end.
            for (std::size_t k = 1; k < avi.keyFrames.size(); ++k)
                EXPECT_LE(avi.keyFrames[k] - avi.keyFrames[k - 1], 30u) << k;
            // The frames after the last key frame count as a gap too, so a file that runs on long
            // after its last key frame fails.
            EXPECT_LE(avi.indexedFrames - avi.keyFrames.back(), 30u);
            if (inter.count(factory)) {
                // Coders known to predict frames must still have some non-key frames, so a setting
                // that made every frame a key frame fails here.
                EXPECT_LT(avi.keyFrames.size(), avi.indexedFrames);  // still an inter codec
            }
        }
        // A seek near the end gives the frame a decoder reads in order.
        const std::vector<ReferenceFrame> reference = ReferenceDecode(path);
        ASSERT_EQ(reference.size(), avi.indexedFrames);
        auto g = std::make_unique<CGlobalState>();
        InitVideoEngine(*g);
        std::int32_t seconds = 0, frames = 0;
        platform::Status opened;
        ASSERT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), 0);
        // frames-2 sits near the end and frames/2 in the middle; for 45 frames that is 43 and 22.
        for (const int k : {frames - 2, frames / 2}) {
            ASSERT_EQ(SeekVideoFrame(*g, k), k);
            ASSERT_EQ(GrabVideoFrame(*g), 1);
            const CPicture0& pic = g->picWork;
            const ReferenceFrame& want = reference[static_cast<std::size_t>(k)];
            ASSERT_EQ(pic.nWidth, want.width);
            long long sum = 0;
            // Picture rows are bottom-up and the reference rows top-down, hence buffer row
            // nHeight-1-y against reference row y.
            for (int y = 0; y < pic.nHeight; ++y)
                for (int x = 0; x < pic.nWidth * 3; ++x)
                    sum += std::abs(pic.pBits[(pic.nHeight - 1 - y) * pic.Stride(24) + x] -
                                    want.bgr[static_cast<std::size_t>(y) * want.width * 3 + x]);
            // The mean absolute difference per byte, after integer division, must be under 3.
            EXPECT_LT(sum / (pic.nWidth * 3 * pic.nHeight), 3) << "frame " << k;
        }
    }
}

TEST(CameraWindow, AFileThatCannotBeWrittenIsReportedAndNothingRecords) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    // A folder that does not exist makes the start fail at once, before any recording begins.
    w.Edit(CVideo::kCtlFileName)->setText(QStringLiteral("no-such-folder/1.avi"));
    w.OnStartRecording();
    ASSERT_EQ(rig.Ui().messages.size(), 1u);
    EXPECT_EQ(rig.Ui().messages[0].rfind("Не удается сохранить файл\n", 0), 0u);
    EXPECT_EQ(rig.Ui().icons, std::vector{platform::MsgIcon::Error});
    // The recording state stays Idle and Start stays on. OnStopRecording then adds no second
    // message.
    EXPECT_EQ(w.Recording().state(), camera::CameraRecording::State::Idle);
    EXPECT_TRUE(Enabled(w, CVideo::kCtlStartRecording));
    EXPECT_FALSE(Enabled(w, CVideo::kCtlStopRecording));
    w.OnStopRecording();  // nothing to stop
    EXPECT_EQ(rig.Ui().messages.size(), 1u);
}

TEST(CameraWindow, BrightnessSliderChangesTheGrabbedFrame) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    ASSERT_EQ(w.GrabFrame(rig.G()), 1);
    // The black bar of the middle strip.
    const Bgr before = PixelFromTop(rig.G().picWork, 320 * 3 / 14, 240 * 17 / 24);
    w.OnProperties();
    CCameraProperty* dlg = w.PropertyDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Свойство камеры"));
    // Slider 1011 is brightness; sliders 1010 and 1021 are expected to be disabled for this
    // camera.
    QSlider* brightness = dlg->Slider(1011);
    EXPECT_TRUE(brightness->isEnabled());
    EXPECT_EQ(brightness->minimum(), -100);
    EXPECT_EQ(brightness->maximum(), 100);
    EXPECT_EQ(brightness->value(), 0);
    EXPECT_FALSE(dlg->Slider(1010)->isEnabled());  // no backlight control here
    EXPECT_FALSE(dlg->Slider(1021)->isEnabled());
    brightness->setValue(50);
    // Gives the property change 400 ms to reach the stream before the next grab.
    QTest::qWait(400);
    ASSERT_EQ(w.GrabFrame(rig.G()), 1);
    const Bgr after = PixelFromTop(rig.G().picWork, 320 * 3 / 14, 240 * 17 / 24);
    // Green must rise by more than 60 from the value read before the change.
    EXPECT_GT(after.g, before.g + 60) << before.g << " -> " << after.g;
    // Hiding re-reads the camera: the value stays.
    w.ToggleCameraProperty();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(brightness->value(), 50);
}
