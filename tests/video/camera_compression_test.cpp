// The compressions the camera window offers for the connected format: each records the
// synthetic camera's pattern with its colours as FFmpeg decodes the file.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <algorithm>
#include <filesystem>

#include "camera_rig.h"
#include "support/reference_decode.h"

using testing_video::ReferenceDecode;
using testing_video::ReferenceFrame;

namespace {

const QString k320Raw = QStringLiteral("320 x 240 x 16 bit YUY2 30 fps");
const QString k320Jpeg = QStringLiteral("320 x 240 x 24 bit MJPG 30 fps");

struct Bgr {
    int b, g, r;
};

// A place of the pattern (as fractions of the picture) and its colour there.
struct PatternPlace {
    const char* what;
    int xNum, xDen, yNum, yDen;
    Bgr colour;
};

// The SMPTE pattern: seven bars over the top two thirds; in the bottom quarter a white block,
// the black and, right of it, the level 16 that tells full from limited range.
const PatternPlace kPlaces[] = {
    {"white bar", 1, 14, 1, 4, {255, 255, 255}}, {"yellow bar", 3, 14, 1, 4, {0, 255, 255}},
    {"cyan bar", 5, 14, 1, 4, {255, 255, 0}},    {"green bar", 7, 14, 1, 4, {0, 255, 0}},
    {"magenta bar", 9, 14, 1, 4, {255, 0, 255}}, {"red bar", 11, 14, 1, 4, {0, 0, 255}},
    {"blue bar", 13, 14, 1, 4, {255, 0, 0}},     {"white block", 80, 320, 7, 8, {255, 255, 255}},
    {"black", 186, 320, 7, 8, {0, 0, 0}},        {"level 16", 226, 320, 7, 8, {16, 16, 16}},
};

// The mean colour of the 5 x 5 pixels around the place.
Bgr MeanAround(const ReferenceFrame& f, const PatternPlace& p) {
    const int cx = f.width * p.xNum / p.xDen, cy = f.height * p.yNum / p.yDen;
    int sum[3] = {0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x)
            for (int c = 0; c < 3; ++c)
                sum[c] += f.bgr[(static_cast<std::size_t>(y) * f.width + x) * 3 + c];
    return {(sum[0] + 12) / 25, (sum[1] + 12) / 25, (sum[2] + 12) / 25};
}

int Distance(Bgr a, Bgr b) {
    return std::max({std::abs(a.b - b.b), std::abs(a.g - b.g), std::abs(a.r - b.r)});
}

// Records about 0.3 s with the compressor (empty: uncompressed) into 1.avi and decodes the file
// with FFmpeg.
std::vector<ReferenceFrame> RecordAndDecode(CameraRig& rig, const std::string& factory) {
    CVideo& w = rig.W();
    const std::filesystem::path file = rig.Folder() / "1.avi";
    std::filesystem::remove(file);  // what is decoded is this recording's
    if (factory.empty()) {
        if (w.CompressBox()->isChecked()) w.CompressBox()->click();
    } else if (!rig.ChooseCompressor(factory)) {
        ADD_FAILURE() << "not offered";
        return {};
    }
    w.OnStartRecording();
    QTest::qWait(300);
    w.OnStopRecording();
    if (!rig.WaitRecordingIdle(20000)) {
        ADD_FAILURE() << "the recording does not end";
        return {};
    }
    EXPECT_TRUE(rig.Ui().messages.empty()) << rig.Ui().messages.front();
    rig.Ui().messages.clear();
    return ReferenceDecode(file.string());
}

// The places that tell a range fault: a limited-range picture read as full range decodes white
// as 235, black as 16 and level 16 as about 30; a full-range one read as limited decodes level
// 16 as 0. Compression and GStreamer's own conversions stay within 5 of the pattern.
constexpr int kColourTolerance = 6;

}  // namespace

TEST(CameraCompression, EveryOfferedCompressionKeepsThePatternsColours) {
    struct Case {
        QString format;
        std::vector<std::string> factories;  // empty: every compression offered, and none
    };
    // The JPEG camera's frames are decoded into full range: uncompressed and the inter codec
    // need them in limited range, GStreamer's JPEG encoder takes them as they are.
    const Case cases[] = {{k320Raw, {}}, {k320Jpeg, {"", "jpegenc", "vp8enc"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        CameraRig rig;
        ASSERT_TRUE(rig.StartTestCamera(c.format));
        ASSERT_TRUE(rig.WaitCompressorsChecked());
        std::vector<std::string> factories = c.factories;
        if (factories.empty()) {
            factories = rig.OfferedCompressors();
            EXPECT_GE(factories.size(), 3u);  // JPEG, PNG and VP8 come with GStreamer's plugins
            factories.insert(factories.begin(), "");
        }
        for (const std::string& factory : factories) {
            SCOPED_TRACE(factory.empty() ? "uncompressed" : factory);
            const std::vector<ReferenceFrame> frames = RecordAndDecode(rig, factory);
            ASSERT_GE(frames.size(), 2u);
            const ReferenceFrame& f = frames[frames.size() / 2];
            ASSERT_EQ(f.width, 320);
            ASSERT_EQ(f.height, 240);
            for (const PatternPlace& p : kPlaces) {
                const Bgr got = MeanAround(f, p);
                EXPECT_LE(Distance(got, p.colour), kColourTolerance)
                    << p.what << ": " << got.b << " " << got.g << " " << got.r;
            }
        }
    }
}

namespace {

// Whether a plain pipeline records three frames of the format with the encoder, apart from the
// program: the format through videoconvert into the encoder and the AVI multiplexer.
bool RecordsApart(const std::string& factory, int width, int height) {
    const std::string description =
        "videotestsrc num-buffers=3 ! video/x-raw,format=YUY2,width=" + std::to_string(width) +
        ",height=" + std::to_string(height) + ",framerate=30/1 ! videoconvert ! " + factory +
        " ! avimux ! fakesink";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

}  // namespace

// The list offers only what can record the connected format: every compressor installed but not
// offered fails to record it apart from the program too (the offered ones record above), and the
// ones known to refuse 320 x 240 are not offered where they are installed.
TEST(CameraCompression, OnlyCompressorsThatRecordTheFormatAreOffered) {
    CameraRig rig;
    CVideo& w = rig.W();
    ASSERT_TRUE(rig.StartTestCamera(k320Raw));
    ASSERT_TRUE(rig.WaitCompressorsChecked());
    const std::vector<std::string> offered = rig.OfferedCompressors();
    const auto isOffered = [&](const std::string& f) {
        return std::find(offered.begin(), offered.end(), f) != offered.end();
    };
    EXPECT_TRUE(isOffered("jpegenc"));
    std::size_t installed = 0;
    for (const camera::CameraCompressor& c : camera::ListCameraCompressors()) {
        ++installed;
        if (!isOffered(c.factory)) {
            EXPECT_FALSE(RecordsApart(c.factory, 320, 240)) << c.factory;
        }
    }
    EXPECT_LE(offered.size(), installed);
    for (const char* refuses : {"avenc_dvvideo", "avenc_h263", "avenc_mpeg1video",
                                "avenc_mpeg2video", "avenc_h264_omx", "avenc_mpeg4_omx"})
        EXPECT_FALSE(isOffered(refuses)) << refuses;
    // The list stays sorted as installed.
    const QComboBox* list = w.Combo(CVideo::kCtlCompressors);
    for (int i = 1; i < list->count(); ++i) EXPECT_LE(list->itemText(i - 1), list->itemText(i));
}
