// Frames read back exactly: files of odd and even widths, 4:2:0, 4:2:2 and 4:4:4, with and
// without an index, with sound first and with dropped frames, each read through the video-file
// engine and the AVI player against a decode made apart from the program, and against the
// pictures the file was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>

#include "picture/global_state.h"
#include "platform/binio.h"
#include "support/avi_maker.h"
#include "support/avi_probe.h"
#include "support/reference_decode.h"
#include "video/file/video_engine.h"
#include "video/file/video_playback.h"
#include "video/file/video_reader.h"

namespace {

using testing_support::TempDir;
using testing_video::AviSpec;
using testing_video::FileIn;
using testing_video::FramePicture;
using testing_video::MakeTestAvi;
using testing_video::ReferenceFrames;

struct FileCase {
    const char* name;
    AviSpec spec;
    bool lossless = false;  // the pictures come back as they were made
};
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

AviSpec Spec(const char* encoder, const char* pixFmt, int width, int frames = 12) {
    AviSpec s;
    s.encoder = encoder;
    s.pixFmt = pixFmt;
    s.width = width;
    s.height = 48;
    s.frames = frames;
    s.gop = 5;
    return s;
}
AviSpec Cut(AviSpec s) {
    s.cutAtIndex = true;
    return s;
}
AviSpec AudioFirst(AviSpec s) {
    s.audioFirst = true;
    return s;
}
// Frames large enough to be converted in bands of rows side by side.
AviSpec Tall(AviSpec s, int height) {
    s.height = height;
    return s;
}
AviSpec BFrames(AviSpec s) {
    s.bFrames = 2;
    return s;
}
AviSpec Dropped(AviSpec s, std::vector<int> slots) {
    s.dropped = std::move(slots);
    return s;
}

const FileCase kFiles[] = {
    {"mjpeg420_641", Spec("mjpeg", "yuvj420p", 641)},
    {"mjpeg422_641", Spec("mjpeg", "yuvj422p", 641)},
    {"mjpeg444_641", Spec("mjpeg", "yuvj444p", 641)},
    {"mjpeg422_646", Spec("mjpeg", "yuvj422p", 646)},
    {"mjpeg420_640", Spec("mjpeg", "yuvj420p", 640)},
    {"mpeg4_641", Spec("mpeg4", "yuv420p", 641)},
    {"mpeg4_644", Spec("mpeg4", "yuv420p", 644)},
    // Widths 8 to 15 past a multiple of 16, where the vector converter writes past a row's end.
    {"mjpeg420_24", Spec("mjpeg", "yuvj420p", 24)},
    {"mjpeg422_41", Spec("mjpeg", "yuvj422p", 41)},
    {"mpeg4_360", Spec("mpeg4", "yuv420p", 360)},
    {"mjpeg420_9", Spec("mjpeg", "yuvj420p", 9)},
    {"raw_641", Spec("rawvideo", "", 641), true},
    {"mpeg4_no_index", Cut(Spec("mpeg4", "yuv420p", 641, 72))},
    {"mjpeg_no_index", Cut(Spec("mjpeg", "yuvj422p", 65, 30))},
    {"mjpeg_sound_first", AudioFirst(Spec("mjpeg", "yuvj420p", 641))},
    {"mpeg4_sound_first_no_index", Cut(AudioFirst(Spec("mpeg4", "yuv420p", 64, 40)))},
    {"mjpeg_one_of_3_dropped", Dropped(Spec("mjpeg", "yuvj420p", 64, 3), {1})},
    {"mjpeg_5_of_6", Dropped(Spec("mjpeg", "yuvj420p", 641, 6), {4})},
    {"mpeg4_dropped", Dropped(Spec("mpeg4", "yuv420p", 64, 30), {3, 4, 11, 12, 13, 20})},
    {"raw_dropped_no_index", Cut(Dropped(Spec("rawvideo", "", 33, 9), {2, 5}))},
    {"mjpeg420_641x161", Tall(Spec("mjpeg", "yuvj420p", 641, 6), 161)},
    {"mjpeg420_641x160", Tall(Spec("mjpeg", "yuvj420p", 641, 6), 160)},
    {"mjpeg422_643x162", Tall(Spec("mjpeg", "yuvj422p", 643, 6), 162)},
    {"mjpeg444_641x161", Tall(Spec("mjpeg", "yuvj444p", 641, 6), 161)},
    {"mpeg4_645x160", Tall(Spec("mpeg4", "yuv420p", 645, 8), 160)},
    {"h264", Spec("libx264", "yuv420p", 66, 23)},
    {"h264_no_index", Cut(Spec("libx264", "yuv420p", 66, 68))},
    {"h264_bframes_no_index", Cut(BFrames(Spec("libx264", "yuv420p", 66, 41)))},
    {"vp8", Spec("libvpx", "yuv420p", 66, 23)},
    {"vp8_no_index", Cut(Spec("libvpx", "yuv420p", 66, 41))},
};

// The picture of slot k as it was made: a dropped slot shows the picture before it.
std::vector<std::uint8_t> MadePicture(const AviSpec& s, int k) {
    while (k > 0 && std::find(s.dropped.begin(), s.dropped.end(), k) != s.dropped.end()) --k;
    return FramePicture(k, s.width, s.height);
}

struct Difference {
    int largest = 0;        // against the decode made apart
    double lastColumn = 0;  // mean error of the last column against the made picture
    int largestAgainstMade = 0;
};

// Bottom-up rows with the DIB stride against top-down rows of width x 3 bytes.
Difference Compare(const std::uint8_t* rows, int w, int h, const std::vector<std::uint8_t>& ref,
                   const std::vector<std::uint8_t>& made) {
    const std::int64_t stride = platform::DibStride(24, w);
    Difference d;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rows + stride * (h - 1 - y);
        for (int x = 0; x < w * 3; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * w * 3 + x;
            d.largest = std::max(d.largest, std::abs(row[x] - ref[at]));
            const int e = std::abs(row[x] - made[at]);
            d.largestAgainstMade = std::max(d.largestAgainstMade, e);
            if (x >= (w - 1) * 3) d.lastColumn += e;
        }
        for (std::int64_t x = w * 3; x < stride; ++x) EXPECT_EQ(row[x], 0) << "padding, row " << y;
    }
    d.lastColumn /= 3.0 * h;
    return d;
}

class ExactFrames : public ::testing::TestWithParam<FileCase> {
  protected:
    void SetUp() override {
        path_ = FileIn(dir_, "film.avi");
        ASSERT_TRUE(MakeTestAvi(path_, GetParam().spec));
        int w = 0, h = 0;
        ref_ = ReferenceFrames(path_, w, h);
        ASSERT_EQ(w, GetParam().spec.width);
        ASSERT_EQ(h, GetParam().spec.height);
    }

    // Checks the frame of slot k given as bottom-up rows.
    void Check(const std::uint8_t* rows, int w, int h, int k) {
        const AviSpec& s = GetParam().spec;
        ASSERT_EQ(w, s.width);
        ASSERT_EQ(h, s.height);
        ASSERT_LT(static_cast<std::size_t>(k), ref_.size());
        const Difference d = Compare(rows, w, h, ref_[k], MadePicture(s, k));
        EXPECT_EQ(d.largest, 0) << "slot " << k;
        // Lossy coding keeps each column near the picture made; a lost column is 100 or more off.
        EXPECT_LT(d.lastColumn, 24.0) << "slot " << k;
        if (GetParam().lossless) {
            EXPECT_EQ(d.largestAgainstMade, 0) << "slot " << k;
        }
    }

    TempDir dir_;
    std::string path_;
    std::vector<std::vector<std::uint8_t>> ref_;
};

TEST_P(ExactFrames, TheEngineCountsEverySlotAndGivesEachExactly) {
    const AviSpec& s = GetParam().spec;
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = -1, frames = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path_, seconds, frames, opened), kVideoOk) << opened.message;
    // Every slot counts, dropped ones too; the decode made apart sees as many.
    EXPECT_EQ(frames, s.frames);
    EXPECT_EQ(ref_.size(), static_cast<std::size_t>(s.frames));
    EXPECT_EQ(seconds, s.frames / s.fps);

    std::vector<int> order(s.frames);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> steps = order;  // in order, then back, then at random
    steps.insert(steps.end(), order.rbegin(), order.rend());
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    steps.insert(steps.end(), order.begin(), order.end());
    for (const int k : steps) {
        ASSERT_EQ(SeekVideoFrame(*g, k), k);
        std::int32_t index = -1;
        GetVideoFrameIndex(*g, index);
        EXPECT_EQ(index, k);
        ASSERT_EQ(GrabVideoFrame(*g), 1);
        Check(g->picWork.pBits.data(), g->picWork.nWidth, g->picWork.nHeight, k);
    }
    // No index at or past the count.
    EXPECT_EQ(SeekVideoFrame(*g, s.frames), s.frames - 1);
    EXPECT_EQ(SeekVideoFrame(*g, INT32_MAX), s.frames - 1);
}

TEST_P(ExactFrames, ThePlayerStepsThroughEverySlot) {
    const AviSpec& s = GetParam().spec;
    VideoPlayback p;
    const platform::Status st = p.Open(path_);
    ASSERT_TRUE(st) << st.message;
    ASSERT_EQ(p.FrameCount(), s.frames);
    EXPECT_EQ(p.FrameIndex(), 0);
    for (int k = 1; k < s.frames; ++k) {
        ASSERT_EQ(p.Step(1, 0), k);
        const VideoReader* r = p.Reader();
        Check(r->Rows().data(), r->Width(), r->Height(), k);
    }
    EXPECT_EQ(p.Step(1, 0), s.frames - 1);  // stays on the last
    for (int k = s.frames - 2; k >= 0; --k) ASSERT_EQ(p.Step(-1, 0), k);
    const VideoReader* r = p.Reader();
    Check(r->Rows().data(), r->Width(), r->Height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ExactFrames, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExactFrameCount, AHeaderClaimingMoreFramesThanTheFileHoldsIsNotBelieved) {
    TempDir dir;
    for (const bool cut : {false, true}) {
        AviSpec s = Spec("mjpeg", "yuvj420p", 64, 1);
        s.cutAtIndex = cut;
        const std::string path = FileIn(dir, cut ? "cut.avi" : "one.avi");
        ASSERT_TRUE(MakeTestAvi(path, s));
        std::vector<std::uint8_t> bytes = testing_support::ReadBytes(path);
        // dwTotalFrames of the main header and dwLength of the stream header.
        testing_video::PatchAviField(bytes, "avih", 16, 0x7fffffff);
        testing_video::PatchAviField(bytes, "strh", 32, 0x7fffffff);
        testing_support::WriteBytes(path, bytes);
        if (!cut) {  // the probe walks whole files only
            const AviProbe claims = ProbeAvi(path);
            ASSERT_EQ(claims.totalFrames, 0x7fffffffu);
            ASSERT_EQ(claims.length, 0x7fffffffu);
        }
        auto g = std::make_unique<CGlobalState>();
        ASSERT_EQ(InitVideoEngine(*g), 1);
        std::int32_t seconds = -1, frames = -1;
        platform::Status opened;
        ASSERT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoOk) << cut;
        EXPECT_EQ(frames, 1) << cut;
        EXPECT_EQ(seconds, 0) << cut;
        EXPECT_EQ(SeekVideoFrame(*g, 5), 0) << cut;
        EXPECT_EQ(GrabVideoFrame(*g), 1) << cut;
    }
}

}  // namespace

namespace {

// The AVI fuzz target's seeds, read whole through the engine: those that open give every frame
// within the count they report.
TEST(ExactFrameCount, TheFuzzSeedsOpenAndEveryFrameIsGiven) {
    const std::filesystem::path dir =
        std::filesystem::path(testing_support::SourceDir()) / "fuzz/corpus/avi_open_fuzz";
    int opened = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        auto g = std::make_unique<CGlobalState>();
        ASSERT_EQ(InitVideoEngine(*g), 1);
        std::int32_t seconds = 0, frames = 0;
        platform::Status status;
        if (OpenVideoBytes(*g, testing_support::ReadBytes(entry.path()), "avi", seconds, frames,
                           status) != kVideoOk)
            continue;
        ++opened;
        ASSERT_GT(frames, 0);
        for (std::int32_t k = 0; k < frames; ++k) {
            const int got = SeekVideoFrame(*g, k);
            EXPECT_GE(got, 0);
            EXPECT_LT(got, frames);
            if (got >= 0) {
                EXPECT_EQ(GrabVideoFrame(*g), 1);
            }
        }
    }
    EXPECT_GE(opened, 8);
}

}  // namespace
