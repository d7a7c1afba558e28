/*
 * Checks the video engine calls and VideoReader against AVI files made by MakeTestAvi, whose
 * frames each carry their index as a code that ReadFrameCode recovers from 24-bit rows. The engine
 * needs InitVideoEngine, then an open of a file or of bytes, then SeekVideoFrame before
 * GrabVideoFrame, which fills picWork in the shared CGlobalState. A parameterised suite repeats
 * the seek tests over six file kinds. The other tests cover calls made out of that order, failed
 * and damaged opens, a second file, row padding, bytes in memory and a recording cut before its
 * index.
 */
#include "video/file/video_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>

#include "picture/global_state.h"
#include "support/avi_maker.h"
#include "video/file/video_reader.h"

namespace {

using testing_support::TempDir;
using testing_video::AviSpec;
using testing_video::FileIn;
using testing_video::MakeTestAvi;
using testing_video::ReadFrameCode;

// Pairs a file spec with the name gtest uses for the instantiated tests.
struct Kind {
    const char* name;
    AviSpec spec;
};
// Lets gtest print a parameter as its name instead of the struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

// Every kind has 48 rows and 40 frames; only the encoder, width, GOP, B-frame count and the
// finalise flag vary.
AviSpec Spec(const char* encoder, int width, int gop, int bFrames, bool finalise = true) {
    AviSpec s;
    s.encoder = encoder;
    s.width = width;
    s.height = 48;
    s.frames = 40;
    s.gop = gop;
    s.bFrames = bFrames;
    s.finalise = finalise;
    return s;
}

// A width of 641 gives 1923-byte rows that need padding to 1924; GOP 12 with 2 B-frames gives
// frames that depend on later ones; the two unfinished kinds pass finalise as false.
const Kind kKinds[] = {
    {"raw641", Spec("rawvideo", 641, 1, 0)},
    {"mjpeg", Spec("mjpeg", 64, 1, 0)},
    {"mpeg4gop12", Spec("mpeg4", 64, 12, 0)},
    {"mpeg4bframes", Spec("mpeg4", 64, 12, 2)},
    {"mpeg4unfinished", Spec("mpeg4", 64, 12, 0, false)},
    {"rawunfinished", Spec("rawvideo", 64, 1, 0, false)},
};

class VideoEngineKinds : public ::testing::TestWithParam<Kind> {
  protected:
    // A fresh state and file for each parameter; a failed ASSERT here stops the test before its
    // body runs.
    void SetUp() override {
        g_ = std::make_unique<CGlobalState>();
        path_ = FileIn(dir_, "film.avi");
        ASSERT_TRUE(MakeTestAvi(path_, GetParam().spec));
        ASSERT_EQ(InitVideoEngine(*g_), 1);
    }

    // Seeks to n, grabs, and returns the code of the frame in the work picture.
    int SeekAndRead(int n, int* reported = nullptr) {
        // Returns -2 when the grab fails, which is outside the range of frame indices. Otherwise
        // it also checks that picWork is 24-bit, has the file's size, is named Camera and holds
        // exactly stride times height bytes.
        const int got = SeekVideoFrame(*g_, n);
        if (reported) *reported = got;
        if (GrabVideoFrame(*g_) != 1) return -2;
        const CPicture0& w = g_->picWork;
        EXPECT_EQ(w.nBpp, 24);
        EXPECT_EQ(w.nWidth, GetParam().spec.width);
        EXPECT_EQ(w.nHeight, GetParam().spec.height);
        EXPECT_STREQ(w.szName, "Camera");
        EXPECT_EQ(w.pBits.size(),
                  static_cast<std::size_t>(platform::DibStride(24, w.nWidth) * w.nHeight));
        return ReadFrameCode(w.pBits.data(), platform::DibStride(24, w.nWidth), w.nWidth,
                             w.nHeight);
    }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<CGlobalState> g_;
};

// 40 frames at 25 per second last 1.6 s, so expecting 1 means whole seconds, truncated; the fixed
// seed 7 gives the same shuffled order on every run.
TEST_P(VideoEngineKinds, EverySeekInRandomOrderGivesThatFrame) {
    std::int32_t seconds = -1, frames = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g_, path_, seconds, frames, opened), 0) << opened.message;
    EXPECT_EQ(frames, 40);
    EXPECT_EQ(seconds, 1);  // 40 frames at 25 per second
    std::vector<int> order(40);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (const int k : order) {
        int reported = -1;
        EXPECT_EQ(SeekAndRead(k, &reported), k) << "frame " << k;
        EXPECT_EQ(reported, k);
        std::int32_t index = -1;
        // The index the engine reports after a grab must be the one just sought.
        GetVideoFrameIndex(*g_, index);
        EXPECT_EQ(index, k);
    }
}

// The backward pass asks for each frame before the one just decoded, so every seek in it goes
// back.
TEST_P(VideoEngineKinds, StepsForwardAndBackGiveEachFrame) {
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g_, path_, seconds, frames, opened), 0);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(SeekAndRead(k), k);
    for (int k = 39; k >= 0; --k) EXPECT_EQ(SeekAndRead(k), k);
}

TEST_P(VideoEngineKinds, FramesOutsideTheFileAreLimitedToIt) {
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g_, path_, seconds, frames, opened), 0);
    // Seeks are clamped to 0..39: -5 gives frame 0, and 40 or 1000 gives frame 39, each then
    // grabbed and decoded.
    EXPECT_EQ(SeekAndRead(-5), 0);
    EXPECT_EQ(SeekAndRead(40), 39);
    EXPECT_EQ(SeekAndRead(1000), 39);
    EXPECT_EQ(SeekAndRead(-5), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, VideoEngineKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoEngine, EveryCallIsSafeBeforeStartAndBeforeAFile) {
    auto g = std::make_unique<CGlobalState>();
    // Non-default outputs let the test see that failing calls leave them unwritten.
    std::int32_t seconds = 7, frames = 9, index = 3;
    // Before InitVideoEngine every call fails without effect: grab gives 0, seek and
    // SetGrabberRgb24 give kVideoFailed, the index stays 3, and ClearFilterGraph returns normally.
    EXPECT_EQ(GrabVideoFrame(*g), 0);
    EXPECT_EQ(SeekVideoFrame(*g, 4), kVideoFailed);
    GetVideoFrameIndex(*g, index);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(SetGrabberRgb24(*g), kVideoFailed);
    ClearFilterGraph(*g);
    platform::Status opened;
    EXPECT_EQ(OpenVideoFile(*g, "/nonexistent.avi", seconds, frames, opened), kVideoFailed);

    // After init but with no file open, grab and seek still fail, and the failed open has left
    // seconds and frames at 7 and 9.
    ASSERT_EQ(InitVideoEngine(*g), 1);
    EXPECT_EQ(GrabVideoFrame(*g), 0);
    EXPECT_EQ(SeekVideoFrame(*g, 4), kVideoFailed);
    EXPECT_EQ(seconds, 7);
    EXPECT_EQ(frames, 9);
}

TEST(VideoEngine, AFailedOpenClosesTheOldFileAndKeepsTheWorkPicture) {
    TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    const std::string good = FileIn(dir, "good.avi");
    ASSERT_TRUE(MakeTestAvi(good, Spec("mjpeg", 64, 1, 0)));
    const std::string bad = FileIn(dir, "bad.avi");
    std::ofstream(bad) << "RIFF this is not a video";

    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, good, seconds, frames, opened), 0);
    ASSERT_EQ(SeekVideoFrame(*g, 5), 5);
    ASSERT_EQ(GrabVideoFrame(*g), 1);
    // Set by hand so the test can see the failed open clear it.
    g->bVideoOpen = 1;

    EXPECT_EQ(OpenVideoFile(*g, bad, seconds, frames, opened), kVideoFailed);
    EXPECT_FALSE(opened.message.empty());
    EXPECT_EQ(g->bVideoOpen, 0);
    // frames still holds 40 from the good open, so a failed open does not write its outputs.
    EXPECT_EQ(frames, 40);
    // The old file is gone; the frame taken before stays in the work picture.
    EXPECT_EQ(GrabVideoFrame(*g), 0);
    EXPECT_EQ(SeekVideoFrame(*g, 1), kVideoFailed);
    EXPECT_EQ(ReadFrameCode(g->picWork.pBits.data(), platform::DibStride(24, 64), 64, 48), 5);
}

// Every frame an open of the file gives, as bytes: the count, then for each frame the number its
// seek gave and the grabbed rows. Empty when the file does not open.
std::vector<std::uint8_t> AllFrames(CGlobalState& g, const std::string& path) {
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    if (OpenVideoFile(g, path, seconds, frames, opened) != kVideoOk) return {};
    std::vector<std::uint8_t> out;
    // Writes each value as four bytes, low byte first: 40 becomes 0x28 0 0 0, and -1 becomes four
    // 0xFF bytes.
    const auto put = [&out](std::int32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    put(frames);
    for (std::int32_t k = 0; k < frames; ++k) {
        put(SeekVideoFrame(g, k));
        // A failed grab is recorded as -1 after the seek result, so a frame that fails in one pass
        // but not in another still makes the vectors differ.
        if (GrabVideoFrame(g) != 1) {
            put(-1);
            continue;
        }
        put(g.picWork.nWidth);
        put(g.picWork.nHeight);
        out.insert(out.end(), g.picWork.pBits.begin(), g.picWork.pBits.end());
    }
    return out;
}

TEST(VideoEngine, NoDamagedFileChangesTheNextOpenOfASoundFile) {
    TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    // Sound files of the three decoding roads: frames that stand alone, frames predicted from
    // others (the decoder's state), and plain rows of an odd width (the converter's tail).
    std::vector<std::string> sounds;
    for (AviSpec spec :
         {Spec("mjpeg", 64, 1, 0), Spec("mpeg4", 64, 12, 2), Spec("rawvideo", 641, 1, 0)}) {
        spec.frames = 12;
        sounds.push_back(FileIn(dir, "sound_" + spec.encoder + ".avi"));
        ASSERT_TRUE(MakeTestAvi(sounds.back(), spec));
    }
    // Damaged files: the seeds of both video fuzz targets (files cut short, counts past the file,
    // other containers, a frame dropped) and each sound file cut in its header, in its middle and
    // with its middle overwritten.
    std::vector<std::string> damaged;
    // Every entry of both corpus folders under the source tree becomes a damaged case.
    for (const char* folder : {"fuzz/corpus/avi_open_fuzz", "fuzz/corpus/video_file_fuzz"})
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(testing_support::SourceDir()) / folder))
            damaged.push_back(entry.path().string());
    for (const std::string& sound : sounds) {
        const std::vector<unsigned char> bytes = testing_support::ReadBytes(sound);
        const std::string name = std::filesystem::path(sound).stem().string();
        std::vector<unsigned char> overwritten = bytes;
        // Bytes from one third to one half of the file are set to 0x5A; in a 3000-byte file that
        // is bytes 1000 through 1499.
        std::fill(overwritten.begin() + overwritten.size() / 3,
                  overwritten.begin() + overwritten.size() / 2, 0x5A);
        // Three damaged copies for each sound file: its first 200 bytes, its first half, and the
        // overwritten copy.
        const std::pair<const char*, std::vector<unsigned char>> cases[] = {
            {"_header", {bytes.begin(), bytes.begin() + 200}},
            {"_half", {bytes.begin(), bytes.begin() + bytes.size() / 2}},
            {"_overwritten", overwritten}};
        for (const auto& [suffix, content] : cases) {
            damaged.push_back(FileIn(dir, name + suffix + ".avi"));
            testing_support::WriteBytes(damaged.back(), content);
        }
    }

    // Reference bytes for each sound file, read before any damaged file is opened.
    std::vector<std::vector<std::uint8_t>> first;
    for (const std::string& sound : sounds) {
        first.push_back(AllFrames(*g, sound));
        ASSERT_FALSE(first.back().empty()) << sound;
    }
    for (const std::string& bad : damaged) {
        SCOPED_TRACE(bad);
        // The result of the damaged open is ignored; only the sound files read afterwards must
        // match their reference byte for byte.
        AllFrames(*g, bad);
        for (std::size_t i = 0; i < sounds.size(); ++i)
            EXPECT_TRUE(AllFrames(*g, sounds[i]) == first[i]) << "then " << sounds[i];
    }
    ClearFilterGraph(*g);
}

TEST(VideoEngine, ASecondFileReplacesTheFirst) {
    TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    AviSpec shortSpec = Spec("mjpeg", 32, 1, 0);
    shortSpec.frames = 6;
    ASSERT_TRUE(MakeTestAvi(FileIn(dir, "a.avi"), Spec("mjpeg", 64, 1, 0)));
    ASSERT_TRUE(MakeTestAvi(FileIn(dir, "b.avi"), shortSpec));
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, FileIn(dir, "a.avi"), seconds, frames, opened), 0);
    // Frame 30 of the first file is current when the second, 6-frame file opens; seeking 30 again
    // then clamps to 5, and the grab shows the new 32-pixel width.
    ASSERT_EQ(SeekVideoFrame(*g, 30), 30);
    ASSERT_EQ(OpenVideoFile(*g, FileIn(dir, "b.avi"), seconds, frames, opened), 0);
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(SeekVideoFrame(*g, 30), 5);
    ASSERT_EQ(GrabVideoFrame(*g), 1);
    EXPECT_EQ(g->picWork.nWidth, 32);
    EXPECT_EQ(ReadFrameCode(g->picWork.pBits.data(), platform::DibStride(24, 32), 32, 48), 5);
}

TEST(VideoEngine, A641PixelFrameHasPaddedRowsOfZeros) {
    TempDir dir;
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    ASSERT_TRUE(MakeTestAvi(FileIn(dir, "w.avi"), Spec("rawvideo", 641, 1, 0)));
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, FileIn(dir, "w.avi"), seconds, frames, opened), 0);
    ASSERT_EQ(SeekVideoFrame(*g, 3), 3);
    ASSERT_EQ(GrabVideoFrame(*g), 1);
    const CPicture0& w = g->picWork;
    // 641 pixels times 3 bytes is 1923, which rounded up to a multiple of 4 is 1924, so 48 rows
    // give 92352 bytes and byte 1923 of each row is padding.
    ASSERT_EQ(w.pBits.size(), 1924u * 48u);
    for (int y = 0; y < 48; ++y) EXPECT_EQ(w.pBits[y * 1924 + 1923], 0) << y;
    // Raw pixels come through unchanged: stripe 0 (bit 0 of 3) white, stripe 2 black.
    EXPECT_EQ(w.pBits[10 * 1924 + 3 * 5], 255);
    // Pixel x starts at byte 3x of its row: x=5 at byte 15, x=200 at byte 600.
    EXPECT_EQ(w.pBits[10 * 1924 + 3 * 200], 0);
}

TEST(VideoEngine, BytesInMemoryOpenLikeAFile) {
    TempDir dir;
    ASSERT_TRUE(MakeTestAvi(FileIn(dir, "m.avi"), Spec("mpeg4", 64, 12, 2)));
    std::ifstream in(FileIn(dir, "m.avi"), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    // The seeks jump forward and back across the 40 frames, out of order.
    ASSERT_EQ(OpenVideoBytes(*g, bytes, "avi", seconds, frames, opened), 0);
    EXPECT_EQ(frames, 40);
    for (const int k : {17, 3, 39, 0, 25}) {
        EXPECT_EQ(SeekVideoFrame(*g, k), k);
        ASSERT_EQ(GrabVideoFrame(*g), 1);
        EXPECT_EQ(ReadFrameCode(g->picWork.pBits.data(), platform::DibStride(24, 64), 64, 48), k);
    }
    // A cut file opens with what it holds, or not at all; either way nothing breaks.
    bytes.resize(bytes.size() / 3);
    // A failed open ends the check without error; after a good one, only frames whose seek does
    // not fail must grab.
    if (OpenVideoBytes(*g, bytes, "avi", seconds, frames, opened) == 0) {
        for (const int k : {0, frames - 1, frames / 2}) {
            if (SeekVideoFrame(*g, k) >= 0) {
                EXPECT_EQ(GrabVideoFrame(*g), 1);
            }
        }
    }
}

}  // namespace

namespace {

// A damaged file on which the demuxer cannot seek back is read again from a fresh demuxer.
TEST(VideoEngine, AFileReopenedForItsStartIsReadSafely) {
    const auto bytes = testing_support::ReadBytes(
        testing_support::SourceDir() + "/fuzz/corpus/avi_open_fuzz/reopened_demuxer.avi");
    ASSERT_FALSE(bytes.empty());
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    // A file that does not open ends the test without failure; otherwise every frame is sought
    // from the last back to 0, and each one that seeks must grab.
    if (OpenVideoBytes(*g, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "avi", seconds,
                       frames, opened) != kVideoOk)
        return;
    for (int k = frames - 1; k >= 0; --k) {
        if (SeekVideoFrame(*g, k) >= 0) {
            EXPECT_EQ(GrabVideoFrame(*g), 1);
        }
    }
}

}  // namespace

namespace {

// A recording cut before its index is read once when it opens; the key frames found then serve
// its seeks, so each repositions the file as often as in the finished recording and gives the
// same frame.
TEST(VideoReaderSeeks, AFileCutBeforeItsIndexSeeksAsTheFinishedOneDoes) {
    TempDir dir;
    // For each encoder a 90-frame file with GOP 30 is written twice, finished and with cutAtIndex
    // set, and both are opened through VideoReader directly, without the global state.
    for (const char* encoder : {"libvpx", "mpeg4", "libx264"}) {
        SCOPED_TRACE(encoder);
        AviSpec s = Spec(encoder, 64, 30, 0);
        s.frames = 90;
        const std::string finished = FileIn(dir, std::string(encoder) + ".avi");
        const std::string cut = FileIn(dir, std::string(encoder) + "_cut.avi");
        ASSERT_TRUE(MakeTestAvi(finished, s));
        s.cutAtIndex = true;
        ASSERT_TRUE(MakeTestAvi(cut, s));
        platform::Status status;
        auto whole = VideoReader::OpenFile(finished, status);
        auto part = VideoReader::OpenFile(cut, status);
        ASSERT_TRUE(whole && part) << status.message;
        ASSERT_EQ(part->FrameCount(), whole->FrameCount());
        std::vector<int> order(static_cast<std::size_t>(whole->FrameCount()));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), std::mt19937(3));
        for (const int k : order) {
            ASSERT_EQ(whole->Seek(k), k);
            ASSERT_EQ(part->Seek(k), k);
            // For every frame in the seed-3 shuffled order, the cut file must reposition as often
            // as the finished one and yield identical rows.
            EXPECT_EQ(part->LastSeekCount(), whole->LastSeekCount()) << "frame " << k;
            ASSERT_TRUE(part->Rows() == whole->Rows()) << "frame " << k;
            EXPECT_EQ(ReadFrameCode(part->Rows().data(), part->Stride(), 64, 48), k);
        }
    }
}

}  // namespace
