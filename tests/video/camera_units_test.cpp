#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/messages.h"
#include "support/test_support.h"
#include "video/camera_bitmap.h"
#include "video/camera_controls.h"
#include "video/camera_format.h"
#include "video/camera_frame.h"
#include "video/camera_graph.h"
#include "video/camera_gst.h"
#include "video/camera_recording.h"

using camera::CameraFormat;

TEST(CameraFormats, CapsExpandIntoOneEntryPerFormatSizeAndRate) {
    ASSERT_TRUE(camera::EnsureGstreamer());
    camera::CapsRef caps(gst_caps_from_string(
        "video/x-raw, format=(string){ YUY2, I420 }, width=(int)640, height=(int)480, "
        "framerate=(fraction){ 30/1, 15/2 }; "
        "image/jpeg, width=(int)[ 16, 1280 ], height=(int)[ 16, 720 ], "
        "framerate=(fraction)[ 1/1, 60/1 ]; "
        "video/x-h264, width=(int)640, height=(int)480; "
        "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
        "framerate=(fraction)30/1"));
    const std::vector<CameraFormat> f = camera::ExpandCameraFormats(caps.get());
    ASSERT_EQ(f.size(), 5u);  // the repeat and the H.264 entry are left out
    const char* texts[] = {"640 x 480 x 16 bit YUY2 30 fps", "640 x 480 x 16 bit YUY2 7.50 fps",
                           "640 x 480 x 12 bit I420 30 fps", "640 x 480 x 12 bit I420 7.50 fps",
                           "1280 x 720 x 24 bit MJPG 60 fps"};
    for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(camera::CameraFormatText(f[i]), texts[i]);
    camera::CapsRef back(camera::CameraFormatCaps(f[1]));
    EXPECT_STREQ(camera::TakeGString(gst_caps_to_string(back.get())).c_str(),
                 "video/x-raw, format=(string)YUY2, width=(int)640, height=(int)480, "
                 "framerate=(fraction)15/2");
    EXPECT_TRUE(camera::ExpandCameraFormats(nullptr).empty());
}

// One status gathers several makes: a missing module's failure stays when a later make
// succeeds, and names the module.
TEST(CameraElements, AMissingModuleIsToldAndKeptAcrossLaterMakes) {
    ASSERT_TRUE(camera::EnsureGstreamer());
    platform::Status made;
    GstElement* missing = camera::MakeElement("varnel-no-such-element", made);
    EXPECT_EQ(missing, nullptr);
    GstElement* queue = camera::MakeElement("queue", made);
    ASSERT_NE(queue, nullptr);
    gst_object_unref(gst_object_ref_sink(queue));
    EXPECT_FALSE(made);
    EXPECT_EQ(made.message, platform::msg::MissingVideoModule("varnel-no-such-element"));
}

TEST(CameraControls, ValuesSnapToTheStepWithinTheRange) {
    struct Case {
        int min, max, step, value, expected;
    };
    const Case cases[] = {
        {0, 255, 1, 300, 255},    {0, 255, 1, -4, 0},
        {-64, 64, 8, 5, 8},       {-64, 64, 8, 3, 0},
        {0, 10, 4, 10, 8},        {0, 10, 4, 9, 8},
        {100, 300, 50, 149, 150}, {2800, 6500, 10, 4444, 4440},
    };
    for (const Case& c : cases) {
        camera::ControlRange r;
        r.min = c.min;
        r.max = c.max;
        r.step = c.step;
        EXPECT_EQ(camera::SnapToStep(r, c.value), c.expected) << c.value;
    }
}

// A finish takes as long as its frames keep moving towards the file; only a finish during which
// none moves for the stall time is given up.
TEST(CameraRecording, ATimedRecordingEndsAtItsWholeSecondsAndOnlyAStalledFinishIsGivenUp) {
    camera::CameraRecording rec;
    using Due = camera::CameraRecording::Due;
    constexpr std::int64_t kStall = camera::CameraRecording::kStallMs;
    rec.Start(1000, 5, true);
    EXPECT_EQ(rec.Check(1000 + 4999, 0), Due::Nothing);
    EXPECT_EQ(rec.Check(1000 + 5000, 0), Due::Stop);
    EXPECT_TRUE(rec.BeginStop(7000));
    EXPECT_FALSE(rec.BeginStop(7001));  // one stop at a time
    struct Step {
        std::int64_t atMs;
        std::uint64_t progress;
        Due due;
    };
    const Step steps[] = {
        {7000 + kStall - 1, 3, Due::Nothing},
        {7000 + kStall + 2000, 9, Due::Nothing},  // past the stall time, but frames moved
        {7000 + 2 * kStall + 1000, 40, Due::Nothing},
        {7000 + 3 * kStall + 999, 40, Due::Nothing},  // still: counted from the last move
        {7000 + 3 * kStall + 1000, 40, Due::GiveUp},
    };
    for (const Step& s : steps) EXPECT_EQ(rec.Check(s.atMs, s.progress), s.due) << s.atMs;
    rec.Finished();
    EXPECT_EQ(rec.state(), camera::CameraRecording::State::Idle);
    EXPECT_FALSE(rec.BeginStop(8000));  // nothing to stop
    // Until stopped: no deadline; the clock does not run backwards.
    rec.Start(1000, 5, false);
    EXPECT_EQ(rec.Check(1000 + 3600000, 0), Due::Nothing);
    EXPECT_EQ(rec.ElapsedMs(500), 0u);
}

TEST(CameraFrame, RowsTurnBottomUpAndArePaddedToFourBytes) {
    camera::CameraFrame frame;
    frame.width = 5;  // 15 bytes, padded to 16
    frame.height = 2;
    frame.stride = 16;
    frame.bytes.assign(32, 0);
    for (int i = 0; i < 15; ++i) {
        frame.bytes[i] = static_cast<std::uint8_t>(i + 1);         // top row
        frame.bytes[16 + i] = static_cast<std::uint8_t>(100 + i);  // bottom row
    }
    CPicture0 pic;
    ASSERT_TRUE(camera::FrameToWorkPicture(frame, pic));
    EXPECT_EQ(pic.nWidth, 5);
    EXPECT_EQ(pic.nHeight, 2);
    EXPECT_STREQ(pic.szName, "Camera");
    ASSERT_EQ(pic.pBits.size(), 32u);
    EXPECT_EQ(pic.pBits.data()[0], 100);  // bottom row first
    EXPECT_EQ(pic.pBits.data()[16], 1);
    EXPECT_EQ(pic.pBits.data()[31], 0);  // padding
    // An inconsistent frame leaves the picture as it was.
    frame.bytes.resize(20);
    EXPECT_FALSE(camera::FrameToWorkPicture(frame, pic));
    EXPECT_EQ(pic.nWidth, 5);
}

// A BGR sample of 2 x 3 pixels over 40 bytes (byte i holds i), with or without a row layout of
// its own: rows at `offset`, `stride` bytes apart.
camera::SampleRef BgrSample(bool ownLayout, std::uint64_t offset, int stride) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 40, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int i = 0; i < 40; ++i) map.data[i] = static_cast<std::uint8_t>(i);
    gst_buffer_unmap(buffer, &map);
    if (ownLayout) {
        gsize offsets[GST_VIDEO_MAX_PLANES] = {static_cast<gsize>(offset)};
        gint strides[GST_VIDEO_MAX_PLANES] = {stride};
        gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGR, 2,
                                       3, 1, offsets, strides);
    }
    camera::CapsRef caps(gst_caps_from_string("video/x-raw, format=BGR, width=2, height=3"));
    camera::SampleRef sample(gst_sample_new(buffer, caps.get(), nullptr, nullptr));
    gst_buffer_unref(buffer);
    return sample;
}

// A camera may hand its frames over with rows of its own length and place; rows that would lie
// outside the buffer, or overlap, are refused before anything is read.
TEST(CameraFrame, SampleRowsAreTakenOnlyWhenTheyLieWithinTheBuffer) {
    ASSERT_TRUE(camera::EnsureGstreamer());
    struct Case {
        const char* name;
        bool ownLayout;
        std::uint64_t offset;
        int stride;
        int firstOfRow[3];  // -1: refused
    };
    const Case cases[] = {
        {"the default layout (rows of 8 bytes)", false, 0, 0, {0, 8, 16}},
        {"rows of 12 bytes from byte 4", true, 4, 12, {4, 16, 28}},
        {"the last row ending at the last byte", true, 10, 12, {10, 22, 34}},
        {"the last row one byte past the end", true, 11, 12, {-1}},
        {"rows longer than the buffer", true, 0, 0x7FFFFFFF, {-1}},
        {"a negative row length", true, 36, -12, {-1}},
        {"rows shorter than a row of pixels", true, 0, 5, {-1}},
    };
    for (const Case& c : cases) {
        const camera::SampleRef sample = BgrSample(c.ownLayout, c.offset, c.stride);
        camera::CameraFrame frame;
        frame.width = -7;
        const bool taken = camera::FrameFromSample(sample.get(), frame);
        EXPECT_EQ(taken, c.firstOfRow[0] >= 0) << c.name;
        if (!taken) {
            EXPECT_EQ(frame.width, -7) << c.name;
            continue;
        }
        ASSERT_EQ(frame.bytes.size(), 18u) << c.name;
        EXPECT_EQ(frame.stride, 6) << c.name;
        for (int y = 0; y < 3; ++y)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(frame.bytes[static_cast<std::size_t>(6 * y + i)], c.firstOfRow[y] + i)
                    << c.name << " row " << y;
    }
}

TEST(CameraBitmap, FileHeaderPrecedesTheHeaderBlockAndThePixels) {
    testing_support::TempDir dir;
    const std::vector<std::uint8_t> header = {1, 2, 3};
    const std::vector<std::uint8_t> pixels = {9, 8};
    const std::string path = (dir.Path() / "x.bmp").string();
    ASSERT_TRUE(camera::WriteBitmapFile(path, header, pixels));
    EXPECT_EQ(testing_support::ReadBytes(path),
              (std::vector<unsigned char>{'B', 'M', 19, 0, 0, 0, 0, 0, 0, 0, 17, 0, 0, 0, 1, 2, 3,
                                          9, 8}));
    EXPECT_FALSE(camera::WriteBitmapFile((dir.Path() / "no" / "x.bmp").string(), header, pixels));
}

// 1.bmp as the camera and the video window write it: file header, the 24-bit info header of the
// frame's size, then the rows.
TEST(CameraBitmap, FrameFileHeadersByteForByte) {
    testing_support::TempDir dir;
    const std::vector<std::uint8_t> rows(24, 5);  // 3 x 2 pixels, rows of 12 bytes
    const std::string path = (dir.Path() / "1.bmp").string();
    ASSERT_TRUE(camera::WriteBitmapFile(
        path, camera::BitmapHeaderBytes(camera::Rgb24BitmapHeader(3, 2)), rows));
    const std::vector<unsigned char> header = {
        'B', 'M', 78, 0, 0,  0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size, offset
        40,  0,   0,  0, 3,  0, 0, 0, 2, 0, 0,  0, 1, 0,
        24,  0,                        // size, width, height, planes, bits
        0,   0,   0,  0, 24, 0, 0, 0,  // no compression, 24 bytes of rows
        0,   0,   0,  0, 0,  0, 0, 0, 0, 0, 0,  0, 0, 0,
        0,   0};
    // The header, then the rows (made in a buffer of the whole size: GCC 12 warns wrongly on
    // growing the header's vector by them).
    std::vector<unsigned char> expected(header.size() + rows.size());
    std::copy(header.begin(), header.end(), expected.begin());
    std::copy(rows.begin(), rows.end(),
              expected.begin() + static_cast<std::ptrdiff_t>(header.size()));
    EXPECT_EQ(testing_support::ReadBytes(path), expected);
}
