/*
 * Tests AVI writing at two levels. One is AviFileWriter, with AviWriterThread and AviJpegFrames
 * beneath it. The other is BeginAviFile, AppendAviFrame, FinishAviFile and CloseAviFile, driven
 * through a CGlobalState as the write step uses them. Files are written into a TempDir and read
 * back three ways: ProbeAvi for headers and index, the program's own video engine for each frame's
 * code, and ReferenceDecode as an independent decoder for colours and PSNR. Frames are bottom-up
 * 24-bit rows at DibStride; FrameRows embeds a per-frame code that ReadFrameCode recovers, so
 * readbacks compare against 0, 1, 2 and so on. The state-block tests script the save dialog and
 * the compression chooser, and the fixture resets the chooser around each test.
 */
#include "video/file/avi_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "picture/avi_close.h"
#include "picture/global_state.h"
#include "platform/scripted_ui.h"
#include "support/avi_maker.h"
#include "support/avi_probe.h"
#include "support/picture_maker.h"
#include "support/reference_decode.h"
#include "video/file/avi_encoders.h"
#include "video/file/avi_writer_jpeg.h"
#include "video/file/avi_writer_thread.h"
#include "video/file/avi_writing.h"
#include "video/file/video_engine.h"

namespace {

using testing_support::TempDir;
using testing_video::FileIn;
using testing_video::FrameRows;
using testing_video::ReadFrameCode;
using testing_video::ReferenceDecode;
using testing_video::ReferenceFrame;

// A written file's headers and index; one the probe cannot walk fails the test.
AviProbe Parse(const std::string& path) {
    // Also requires exactly one stream, a video stream, so a file with any extra stream fails.
    const AviProbe p = ProbeAvi(path);
    EXPECT_TRUE(p.ok) << path;
    EXPECT_EQ(p.streams, std::vector<std::string>{"vids"}) << path;
    return p;
}

// Reads every frame of a file back through the engine; the codes shown, in order.
std::vector<int> ReadBack(const std::string& path, int width, int height, int* frames) {
    // frames ends as -1 with an empty list if the file does not open. Otherwise it holds the frame
    // count the engine reports.
    auto g = std::make_unique<CGlobalState>();
    InitVideoEngine(*g);
    std::int32_t seconds = 0;
    *frames = -1;
    std::vector<int> codes;
    platform::Status opened;
    if (OpenVideoFile(*g, path, seconds, *frames, opened) != 0) return codes;
    // Seeks to each frame before grabbing rather than reading in sequence, so every read also
    // exercises seeking. The first failed grab ends the list early.
    for (int k = 0; k < *frames; ++k) {
        SeekVideoFrame(*g, k);
        if (GrabVideoFrame(*g) != 1) break;
        codes.push_back(
            ReadFrameCode(g->picWork.pBits.data(), platform::DibStride(24, width), width, height));
    }
    return codes;
}

// Iota(3) is {0, 1, 2}: the codes that a file whose frames were written with indices 0 to n-1
// should read back.
std::vector<int> Iota(int n) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = i;
    return v;
}

// name labels the test instance; encoder is empty for uncompressed frames.
struct WriterCase {
    const char* name;
    const char* encoder;
    int width;
    int fps;
};

class AviWriterCases : public ::testing::TestWithParam<WriterCase> {};

TEST_P(AviWriterCases, EveryFrameIsAKeyFrameAndReadsBack) {
    const WriterCase c = GetParam();
    TempDir dir;
    const std::string path = FileIn(dir, "out.avi");
    const int height = 48;
    platform::Status status;
    auto w = AviFileWriter::Create(path, c.width, height, c.fps, c.encoder, status);
    ASSERT_TRUE(w) << status.message;
    // Twelve frames, each carrying its index both as its code and as its frame number.
    for (int k = 0; k < 12; ++k)
        ASSERT_TRUE(status = w->WriteFrame(FrameRows(k, c.width, height).data(), k))
            << status.message;
    ASSERT_TRUE(status = w->Finish()) << status.message;
    // After Finish, no temporary .part file remains beside the output.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const AviProbe f = Parse(path);
    EXPECT_EQ(f.totalFrames, 12u);
    EXPECT_EQ(f.length, 12u);
    // A scale of 1 with rate equal to fps gives the frame rate exactly.
    EXPECT_EQ(f.scale, 1u);
    EXPECT_EQ(f.rate, static_cast<std::uint32_t>(c.fps));
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, height);  // positive: bottom-up rows for uncompressed frames
    EXPECT_EQ(f.indexedFrames, 12u);
    EXPECT_EQ(f.keyFrames.size(), 12u);
    // For uncompressed output each chunk holds the padded rows. For example, width 101 gives 303
    // bytes padded to 304, times 48 rows = 14592.
    if (std::string(c.encoder).empty()) {
        EXPECT_EQ(f.compression, 0u);
        EXPECT_EQ(f.bitCount, 24u);
        for (const std::uint32_t s : f.sizes)
            EXPECT_EQ(s, static_cast<std::uint32_t>(platform::DibStride(24, c.width) * height));
    }
    int frames = 0;
    EXPECT_EQ(ReadBack(path, c.width, height, &frames), Iota(12));
    EXPECT_EQ(frames, 12);
}

// The two odd raw widths, 101 and 641, exercise row padding; the two codec cases use width 64. The
// lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Codecs, AviWriterCases,
                         ::testing::Values(WriterCase{"raw101", "", 101, 15},
                                           WriterCase{"raw641", "", 641, 25},
                                           WriterCase{"mjpeg", "mjpeg", 64, 25},
                                           WriterCase{"mpeg4", "mpeg4", 64, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stream format of an uncompressed file declares the rows as they are held, each padded to
// 4 bytes: what every frame's chunk holds.
TEST(AviWriter, UncompressedFilesDeclareTheSizeOfTheirPaddedRows) {
    // For example, 641 x 3 = 1923 pads to 1924 and 1001 x 3 = 3003 pads to 3004, while 640 x 3 =
    // 1920 needs no padding. Width 1 gives 3 bytes padded to 4, and 3 rows make 12.
    const struct {
        int width, height;
        std::uint32_t imageSize;  // 4-byte rows of 3 x width bytes and up to 3 more, x height
    } cases[] = {{641, 80, 1924 * 80}, {1001, 80, 3004 * 80}, {640, 80, 1920 * 80}, {1, 3, 4 * 3}};
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string path = FileIn(dir, std::to_string(c.width) + ".avi");
        ASSERT_TRUE(testing_video::WriteCodedAvi(path, 3, 25, c.width, c.height));
        const AviProbe f = Parse(path);
        EXPECT_EQ(f.sizeImage, c.imageSize);
        EXPECT_EQ(f.sizes, std::vector<std::uint32_t>(3, c.imageSize));
        // The engine readback is checked only for widths of at least 16; the size checks cover all
        // four cases.
        if (c.width >= 16) {
            int frames = 0;
            EXPECT_EQ(ReadBack(path, c.width, c.height, &frames), Iota(3));
        }
    }
}

// Dropping the writer without calling Finish must still leave five frames that read back and are
// counted in the header.
TEST(AviWriter, AWriterReleasedMidRunLeavesACompleteFile) {
    TempDir dir;
    const std::string path = FileIn(dir, "cut.avi");
    platform::Status status;
    {
        auto w = AviFileWriter::Create(path, 64, 48, 15, "mjpeg", status);
        ASSERT_TRUE(w);
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(w->WriteFrame(FrameRows(k, 64, 48).data(), k));
    }
    int frames = 0;
    EXPECT_EQ(ReadBack(path, 64, 48, &frames), Iota(5));
    EXPECT_EQ(Parse(path).totalFrames, 5u);
}

// A file already under the temporary name (another recording's part, still being written) is
// never opened, truncated or removed: the check and the writer each take a name of their own.
TEST(AviWriter, AnotherFilesPartIsLeftAsItIs) {
    TempDir dir;
    const std::string path = FileIn(dir, "busy.avi");
    const std::string kept = "frames that arrived and cannot be made again";
    // Writes with plain stdio, so none of the writer's own file handling is involved.
    const auto putFile = [](const std::string& name, const std::string& text) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    // Reads up to 256 bytes, enough for both kept texts. A missing file reads as "(missing)", so
    // the comparison fails with a readable value.
    const auto textOf = [](const std::string& name) {
        std::string text(256, '\0');
        std::FILE* f = std::fopen(name.c_str(), "rb");
        if (!f) return std::string("(missing)");
        text.resize(std::fread(text.data(), 1, text.size(), f));
        std::fclose(f);
        return text;
    };
    putFile(path + ".part", kept);
    putFile(path + ".part2", kept + " 2");
    // CheckWritable must succeed while both part names are taken, and must leave them as they are.
    ASSERT_TRUE(AviFileWriter::CheckWritable(path));
    platform::Status status;
    {
        auto w = AviFileWriter::Create(path, 64, 48, 15, "", status);
        ASSERT_TRUE(w) << status.message;
        // With .part and .part2 taken, the writer opens .part3.
        EXPECT_TRUE(std::filesystem::exists(path + ".part3"));
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(w->WriteFrame(FrameRows(k, 64, 48).data(), k));
        ASSERT_TRUE(status = w->Finish()) << status.message;
    }
    EXPECT_EQ(textOf(path + ".part"), kept);
    EXPECT_EQ(textOf(path + ".part2"), kept + " 2");
    // The writer's own temporary is gone after Finish, while the two others keep their bytes.
    EXPECT_FALSE(std::filesystem::exists(path + ".part3"));
    EXPECT_EQ(Parse(path).totalFrames, 3u);
}

// A job's failure comes back once, from the next call: the first of two failures is kept
// until it is taken, and a taken failure does not come back.
TEST(AviWriter, TheWriterThreadHandsEachFailureBackOnce) {
    AviWriterThread thread;
    int ran = 0;
    auto failing = [&ran](const char* why) {
        return [&ran, why] {
            ++ran;
            return platform::Fail(why);
        };
    };
    // The first Post has no earlier failure to hand back, so it succeeds even though its job will
    // fail.
    EXPECT_TRUE(thread.Post(failing("первый")));
    // The second Post returns the first job's failure.
    const platform::Status second = thread.Post(failing("второй"));
    EXPECT_FALSE(second);
    EXPECT_EQ(second.message, "первый");
    // Wait returns the failure still pending, which is the second job's; a further Wait has
    // nothing left to return.
    const platform::Status last = thread.Wait();
    EXPECT_FALSE(last);
    EXPECT_EQ(last.message, "второй");
    EXPECT_TRUE(thread.Wait());
    EXPECT_TRUE(thread.Post([] { return platform::Status{}; }));
    EXPECT_TRUE(thread.Wait());
    // Only the two failing jobs count; the last job does not touch ran.
    EXPECT_EQ(ran, 2);
}

TEST(AviWriter, RefusesBadParametersAndRepeatedFrames) {
    TempDir dir;
    platform::Status status;
    // Zero fps, zero width, an unknown encoder and a missing folder are each refused, and none of
    // them may leave a file in the folder.
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 0, "", status));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 0, 48, 15, "", status));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 15, "no-such-codec", status));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "missing/a.avi"), 64, 48, 15, "", status));
    EXPECT_FALSE(status.message.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    auto w = AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 15, "", status);
    ASSERT_TRUE(w);
    const auto rows = FrameRows(0, 64, 48);
    EXPECT_TRUE(w->WriteFrame(rows.data(), 0));
    // Frame index 0 a second time is refused, and after Finish any further frame is refused.
    EXPECT_FALSE(w->WriteFrame(rows.data(), 0));
    EXPECT_TRUE(w->Finish());
    EXPECT_FALSE(w->WriteFrame(rows.data(), 1));
}

// A picture with smooth shading, fine texture and coloured edges, different in every frame:
// bottom-up 24-bit rows with the DIB stride.
std::vector<std::uint8_t> LabFrame(int k, int width, int height) {
    // Blue follows a sine-cosine cell that moves with k, green is a horizontal ramp, and red a
    // vertical ramp shifted by 11 per frame. A grain in -2..2 is added, and a disc of radius 20
    // centred at x = 40+4k, y = 30 raises blue by 80 and lowers red by 90.
    const std::int64_t stride = platform::DibStride(24, width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row y from the top is stored at row height-1-y.
            std::uint8_t* p = rows.data() + (height - 1 - y) * stride + x * 3;
            const double cell = std::sin((x + 5.0 * k) / 7.0) * std::cos((y - 3.0 * k) / 9.0);
            const int grain = static_cast<int>((x * 73 + y * 151 + k * 29) % 5) - 2;
            const bool stained = (x - 40 - 4 * k) * (x - 40 - 4 * k) + (y - 30) * (y - 30) < 400;
            p[0] = static_cast<std::uint8_t>(
                std::clamp(static_cast<int>(120 + 60 * cell) + grain + (stained ? 80 : 0), 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(x * 255 / width + grain, 0, 255));
            p[2] = static_cast<std::uint8_t>(
                std::clamp((y * 200 / height + 11 * k) % 256 + (stained ? -90 : 0), 0, 255));
        }
    return rows;
}

// Full colour resolution at the writer's quality gives 37.3 to 39.7 dB on these pictures; halved
// chroma gives about 35, libjpeg's quality 50 about 36.
constexpr double kMjpegPsnr = 37.0;

// Peak signal-to-noise ratio of a decoded top-down BGR frame against bottom-up source rows.
double Psnr(const ReferenceFrame& f, const std::vector<std::uint8_t>& rows) {
    const std::int64_t stride = platform::DibStride(24, f.width);
    double sum = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width * 3; ++x) {
            const double d = f.bgr[(static_cast<std::size_t>(y) * f.width * 3) + x] -
                             rows[(f.height - 1 - y) * stride + x];
            sum += d * d;
        }
    // The mean squared error is taken over every byte, three channels per pixel.
    const double mse = sum / (3.0 * f.width * f.height);
    // 99 stands for identical frames, where the logarithm would be infinite. Otherwise, for
    // example, an MSE of 6.5 gives 10 log10(65025/6.5), about 40 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(AviWriter, MjpegFramesDecodeElsewhereCloseToTheirOwnPictures) {
    const int width = 203, height = 77, count = 7;
    TempDir dir;
    const std::string path = FileIn(dir, "lab.avi");
    platform::Status status;
    // The trailing argument is the thread count, as in the same-file test below.
    auto w = AviFileWriter::Create(path, width, height, 15, "mjpeg", status, 3);
    ASSERT_TRUE(w) << status.message;
    for (int k = 0; k < count; ++k)
        ASSERT_TRUE(status = w->WriteFrame(LabFrame(k, width, height).data(), k)) << status.message;
    ASSERT_TRUE(status = w->Finish()) << status.message;

    const AviProbe facts = Parse(path);
    EXPECT_EQ(facts.indexedFrames, static_cast<std::uint32_t>(count));
    EXPECT_EQ(facts.keyFrames.size(), static_cast<std::size_t>(count));
    // FFmpeg's own demuxer and decoder, not the program's reader.
    const std::vector<ReferenceFrame> frames = ReferenceDecode(path);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(frames[k].width, width);
        ASSERT_EQ(frames[k].height, height);
        // The reference decoder must see every MJPEG frame as a key frame.
        EXPECT_TRUE(frames[k].key);
        // Within the error of the writer's quality; every other frame's picture is far.
        EXPECT_GT(Psnr(frames[k], LabFrame(k, width, height)), kMjpegPsnr);
        // Against the next frame's picture, wrapping from 6 to 0, the PSNR must stay under 30 dB.
        const int other = (k + 1) % count;
        EXPECT_LT(Psnr(frames[k], LabFrame(other, width, height)), 30.0);
    }
}

// Frames that take long and frames that take no time to compress, in turn, so that on several
// threads a later frame is often ready before an earlier one.
std::vector<std::uint8_t> UnevenFrame(int k, int width, int height) {
    std::vector<std::uint8_t> rows = LabFrame(k, width, height);
    // Each even frame is XORed byte by byte with the top byte of a linear congruential sequence
    // seeded from k, making it noisy and slow to compress. Each odd frame is one flat value,
    // 40+10k truncated to a byte (50 for k=1).
    std::uint32_t h = 2166136261u + k;
    for (std::uint8_t& b : rows) {
        if (k % 2 == 1) {
            b = static_cast<std::uint8_t>(40 + 10 * k);
        } else {
            h = h * 1664525u + 1013904223u;
            b = static_cast<std::uint8_t>(b ^ (h >> 24));
        }
    }
    return rows;
}

TEST(AviWriter, MjpegFilesAreTheSameOnOneThreadAndOnSeveral) {
    const int width = 321, height = 243, count = 24;  // more frames than frames in flight
    TempDir dir;
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int k = 0; k < count; ++k) pictures.push_back(UnevenFrame(k, width, height));
    std::vector<std::vector<unsigned char>> files;
    // Writes the same 24 pictures with thread counts of 1, 2, 4 and 0, then compares each whole
    // file byte for byte with the one-thread file.
    for (const int threads : {1, 2, 4, 0}) {
        SCOPED_TRACE(threads);
        const std::string path = FileIn(dir, "t" + std::to_string(threads) + ".avi");
        platform::Status status;
        auto w = AviFileWriter::Create(path, width, height, 25, "mjpeg", status, threads);
        ASSERT_TRUE(w) << status.message;
        for (int k = 0; k < count; ++k)
            ASSERT_TRUE(status = w->WriteFrame(pictures[k].data(), k)) << status.message;
        ASSERT_TRUE(status = w->Finish()) << status.message;
        files.push_back(testing_support::ReadBytes(path));
    }
    // The one-thread file must exceed 10000 bytes, so the comparison is made on a real file.
    ASSERT_GT(files[0].size(), 10000u);
    for (std::size_t i = 1; i < files.size(); ++i) EXPECT_TRUE(files[i] == files[0]) << i;
    // One thread's frames are the pictures in order: the flat ones are nearly exact.
    const std::vector<ReferenceFrame> frames = ReferenceDecode(FileIn(dir, "t1.avi"));
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
    // Only the odd, flat frames are held to 45 dB; the noisy even frames are not checked here.
    for (int k = 1; k < count; k += 2) EXPECT_GT(Psnr(frames[k], pictures[k]), 45.0) << k;
}

TEST(AviWriter, MjpegFramesInFlightStayWithinTheirMemory) {
    // A sink that accepts every compressed frame and keeps nothing.
    auto sink = [](const std::uint8_t*, std::size_t, std::int64_t) { return platform::Status{}; };
    platform::Status status;
    // 3.7 MB a frame: as many threads as asked, up to the limit.
    auto small = AviJpegFrames::Create(1280, 960, 8, sink, status);
    ASSERT_TRUE(small) << status.message;
    EXPECT_EQ(small->Threads(), AviJpegFrames::kMaxThreads);
    // 105 MB a frame: two threads would hold three copies, past the limit, so frames are
    // compressed in place, one at a time.
    const std::int32_t width = 10000, height = 3500;
    // A stride of 30000 bytes times 3500 rows is 105 MB a frame. Three copies, 315 MB, must exceed
    // kMaxCopyBytes for the check below to mean anything.
    ASSERT_GT(platform::DibStride(24, width) * height * 3, AviJpegFrames::kMaxCopyBytes);
    auto big = AviJpegFrames::Create(width, height, 4, sink, status);
    ASSERT_TRUE(big) << status.message;
    EXPECT_EQ(big->Threads(), 1);
}

TEST(AviWriter, OutputPathGetsTheExtensionUnlessItHasIt) {
    // The extension is compared without regard to case, and any other extension, such as .mpeg,
    // gets .avi added. A bare "avi" is taken as a name and gets .avi added, while ".avi" is kept
    // as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"/data/run1", "/data/run1.avi"},
        {"/data/a.b", "/data/a.b.avi"},
        {"/data/film.avi", "/data/film.avi"},
        {"/data/film.AVI", "/data/film.AVI"},
        {"/data/film.Avi", "/data/film.Avi"},
        {"/data/film.mpeg", "/data/film.mpeg.avi"},
        {"avi", "avi.avi"},
        {".avi", ".avi"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(AviOutputPath(in), out) << in;
}

TEST(AviWriter, EncoderListOffersUncompressedAndTheAviCodecs) {
    const std::vector<AviEncoder> list = ListAviEncoders(64, 48);
    ASSERT_FALSE(list.empty());
    // The first entry, with an empty name, is the uncompressed choice.
    EXPECT_TRUE(list.front().name.empty());
    auto has = [&](const char* n) {
        return std::any_of(list.begin(), list.end(),
                           [&](const AviEncoder& e) { return e.name == n; });
    };
    EXPECT_TRUE(has("mjpeg"));
    EXPECT_TRUE(has("mpeg4"));
    // Some encoders are not offered; these two must be absent from the list.
    EXPECT_FALSE(has("libsvtav1"));
    EXPECT_FALSE(has("rawvideo"));
}

// BeginAviFile and AppendAviFrame through the state block, as the write step uses them.
class AviWriting : public ::testing::Test {
  protected:
    // Every test starts at 25 fps, armed to write from frames, with an empty compression chooser.
    AviWriting() : g_(std::make_unique<CGlobalState>()) {
        g_->nAviFps = 25;
        g_->bAviFromFrames = 1;
        SetAviCompressionChooser({});
    }
    // Resets the chooser again, so a lambda that captures a test's locals is not left installed
    // after the test.
    ~AviWriting() override { SetAviCompressionChooser({}); }

    // Copies the coded rows from FrameRows into a fresh 24-bit picture, so that ReadBack can
    // recover k from it.
    static CPicture0 Picture(int k, int width, int height) {
        CPicture0 p = testing_support::MakePicture(24, width, height);
        const auto rows = FrameRows(k, width, height);
        std::copy(rows.begin(), rows.end(), p.pBits.data());
        return p;
    }

    // files queues the save dialog's answers, and messages collects what was reported.
    platform::ScriptedUi ui_;
    TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
};

// No file is queued, so the save dialog gives no answer. Writing disarms, the frame run stops, and
// no message is shown.
TEST_F(AviWriting, ACancelledSaveDialogDisarmsWithoutAMessage) {
    g_->bFramesRunning = 1;
    BeginAviFile(*g_, Picture(0, 64, 48));
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_EQ(g_->bFramesRunning, 0);
    EXPECT_FALSE(g_->pAviFile);
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(AviWriting, ACancelledCompressionChoiceLeavesNothingOpen) {
    ui_.files.push_back(FileIn(dir_, "c"));
    // Returning nullopt from the chooser acts as a cancel: nothing is opened and no file is left
    // in the folder.
    SetAviCompressionChooser([](std::int32_t, std::int32_t) { return std::nullopt; });
    BeginAviFile(*g_, Picture(0, 64, 48));
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_FALSE(g_->pAviFile);
    EXPECT_FALSE(g_->pAviStreamCompressed);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(AviWriting, AFailedStartSaysWhyOnceAndDisarms) {
    // The chosen name gets .avi appended, and the message quotes that full path on its second
    // line.
    ui_.files.push_back(FileIn(dir_, "no/such/folder/film"));
    BeginAviFile(*g_, Picture(0, 64, 48));
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_FALSE(g_->pAviFile);
    EXPECT_EQ(g_->hrAvi, -1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(
        ui_.messages[0].rfind(
            "Не удается сохранить файл\n" + FileIn(dir_, "no/such/folder/film.avi") + "\n", 0),
        0u)
        << ui_.messages[0];
}

TEST_F(AviWriting, AFileThatCannotBeWrittenIsFoundOutBeforeTheCompressionIsAsked) {
    // A folder in the file's place, and a folder the program may not write in.
    std::filesystem::create_directory(FileIn(dir_, "taken.avi"));
    std::filesystem::create_directory(FileIn(dir_, "locked"));
    std::filesystem::permissions(FileIn(dir_, "locked"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    // Permission bits do not hold back root, so the locked-folder case runs only for other users.
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string chosen, written, reason;
    };
    std::vector<Case> cases = {{FileIn(dir_, "taken"), FileIn(dir_, "taken.avi"), "это папка"}};
    if (!root)
        cases.push_back(
            {FileIn(dir_, "locked/film"), FileIn(dir_, "locked/film.avi"), "нет прав доступа"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        ui_.messages.clear();
        ui_.files.push_back(c.chosen);
        int asked = 0;
        // Counts calls, which must stay at zero because the write check comes before the chooser
        // is asked.
        SetAviCompressionChooser([&asked](std::int32_t, std::int32_t) {
            ++asked;
            return std::optional<std::string>("");
        });
        g_->bAviFromFrames = 1;
        BeginAviFile(*g_, Picture(0, 64, 48));
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(g_->pAviFile);
        EXPECT_EQ(g_->bAviFromFrames, 0);
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].rfind("Не удается сохранить файл\n" + c.written + "\n", 0), 0u)
            << ui_.messages[0];
        // The message also names the reason: a folder in the way, or no access rights.
        EXPECT_NE(ui_.messages[0].find(c.reason), std::string::npos) << ui_.messages[0];
    }
    // Restores full rights so the temporary folder can be removed. The folder case must also have
    // left no part file behind.
    std::filesystem::permissions(FileIn(dir_, "locked"), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(FileIn(dir_, "taken.avi.part")));
}

TEST_F(AviWriting, ARefusedFrameLeavesNoTraceInTheFile) {
    ui_.files.push_back(FileIn(dir_, "list"));
    BeginAviFile(*g_, Picture(0, 64, 48));
    ASSERT_TRUE(g_->pAviFile);
    // A list of ten frames whose fifth is of another size.
    for (int i = 0; i < 10; ++i) AppendAviFrame(*g_, Picture(i, i == 4 ? 80 : 64, 48), i);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(
        ui_.messages[0].rfind("Кадр 4 не записан в файл\n" + FileIn(dir_, "list.avi") + "\n", 0),
        0u)
        << ui_.messages[0];
    ASSERT_TRUE(FinishAviFile(*g_));
    const AviProbe f = Parse(FileIn(dir_, "list.avi"));
    EXPECT_EQ(f.totalFrames, 9u);
    EXPECT_EQ(f.length, 9u);
    EXPECT_EQ(f.indexedFrames, 9u);
    EXPECT_EQ(f.keyFrames.size(), 9u);
    // Each frame is 64 x 3 = 192 bytes a row, with no padding, times 48 rows.
    for (const std::uint32_t size : f.sizes) EXPECT_EQ(size, 192u * 48u);
    int frames = 0;
    // The refused frame is missing from the codes, and every other frame keeps its own number.
    EXPECT_EQ(ReadBack(FileIn(dir_, "list.avi"), 64, 48, &frames),
              (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(frames, 9);
}

// Two flat colours split at an even column, as bottom-up 24-bit rows of an odd width; an 8-bit
// picture of two greys the same way.
CPicture0 TwoColours(int width, int height, int bpp) {
    return testing_support::MakePicture(
        bpp, width, height, [bpp](int x, int, int k) -> std::uint8_t {
            // Columns 0 to 319 get the left colour and the rest the right one. With 641 columns,
            // the last column, 640, is on the right.
            const bool left = x < 320;
            if (bpp == 8) return left ? 0x50 : 0xC0;
            // The B, G and R bytes of each colour, indexed by channel k.
            static constexpr std::uint8_t kLeft[3] = {40, 160, 220}, kRight[3] = {200, 90, 30};
            return (left ? kLeft : kRight)[k];
        });
}

// The colour a decoded frame should show at x.
std::array<int, 3> Expected(int x, int bpp) {
    // The grey levels 0x50 and 0xC0 come back as equal B, G and R values.
    const bool left = x < 320;
    if (bpp == 8) {
        const int v = left ? 0x50 : 0xC0;
        return {v, v, v};
    }
    return left ? std::array<int, 3>{40, 160, 220} : std::array<int, 3>{200, 90, 30};
}

TEST_F(AviWriting, EveryOfferedCompressionKeepsTheLastColumnOfAnOddWidth) {
    const int width = 641, height = 48;
    // Encoders are listed for 641 x 48, and more than five must be offered.
    const std::vector<AviEncoder> encoders = ListAviEncoders(width, height);
    ASSERT_GT(encoders.size(), 5u);
    for (const AviEncoder& e : encoders) {
        SCOPED_TRACE(e.name.empty() ? std::string("uncompressed") : e.name);
        ui_.messages.clear();
        const std::string path = FileIn(dir_, "odd_" + (e.name.empty() ? "raw" : e.name) + ".avi");
        ui_.files.push_back(path);
        // The chooser picks this loop's encoder for the file.
        SetAviCompressionChooser(
            [&e](std::int32_t, std::int32_t) { return std::optional<std::string>(e.name); });
        g_->bAviFromFrames = 1;
        BeginAviFile(*g_, TwoColours(width, height, 24));
        ASSERT_TRUE(g_->pAviFile);
        AppendAviFrame(*g_, TwoColours(width, height, 24), 0);
        // The second frame is 8-bit, so the conversion is tested with every encoder too.
        AppendAviFrame(*g_, TwoColours(width, height, 8), 1);
        ASSERT_TRUE(FinishAviFile(*g_));
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
        // Every compression offered writes frames a decoder reads.
        const std::vector<ReferenceFrame> frames = ReferenceDecode(path);
        EXPECT_EQ(frames.size(), 2u);
        // A wrong frame count has already been reported, so the pixel checks are skipped for this
        // encoder.
        if (frames.size() != 2u) continue;
        int lastError = 0, innerError = 0;
        for (int k = 0; k < 2; ++k) {
            const ReferenceFrame& f = frames[k];
            ASSERT_EQ(f.width, width);
            ASSERT_EQ(f.height, height);
            // Skips the 32 columns 304 to 335 around the edge; every other column, the last one
            // included, is compared.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Lossy codecs blur the edge between the colours; the rest is flat.
                    if (x >= 320 - 16 && x < 320 + 16) continue;
                    const std::array<int, 3> want = Expected(x, k == 0 ? 24 : 8);
                    const std::uint8_t* got = f.bgr.data() + (y * width + x) * 3;
                    for (int c = 0; c < 3; ++c) {
                        // Column 640 feeds lastError and every other column innerError, each
                        // keeping the largest channel difference seen.
                        const int err = std::abs(got[c] - want[c]);
                        (x == width - 1 ? lastError : innerError) =
                            std::max(x == width - 1 ? lastError : innerError, err);
                    }
                }
        }
        EXPECT_LE(innerError, 12);
        EXPECT_LE(lastError, 12);
    }
}

TEST_F(AviWriting, FramesOfAnotherSizeAreRefusedAndEightBitFramesConverted) {
    ui_.files.push_back(FileIn(dir_, "film"));
    // The chooser must be called with the first picture's size, 64 x 48.
    SetAviCompressionChooser([](std::int32_t w, std::int32_t h) {
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        return std::optional<std::string>("");
    });
    BeginAviFile(*g_, Picture(0, 64, 48));
    ASSERT_TRUE(g_->pAviFile);
    EXPECT_EQ(g_->hrAvi, 0);
    ASSERT_NE(g_->pAviFrameHeader, nullptr);
    EXPECT_EQ(g_->pAviFrameHeader->biWidth, 64);
    EXPECT_EQ(g_->pAviFrameHeader->biHeight, 48);
    EXPECT_EQ(g_->pAviFrameHeader->biBitCount, 24);
    // 64 x 3 = 192 bytes a row, times 48 rows, is 9216.
    EXPECT_EQ(g_->pAviFrameHeader->biSizeImage, 192u * 48u);

    AppendAviFrame(*g_, Picture(0, 64, 48), 0);
    EXPECT_EQ(g_->hrAvi, 0);
    // hrAvi goes to -1 for the refused frame, and one message is shown.
    AppendAviFrame(*g_, Picture(1, 80, 48), 1);  // would overrun the frame buffer
    EXPECT_EQ(g_->hrAvi, -1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    // An 8-bit frame goes through its grey ramp: all 0x80 stays grey.
    CPicture0 grey = testing_support::MakePicture(8, 64, 48, [](int, int, int) { return 0x80; });
    // A good frame after a refused one brings hrAvi back to 0.
    AppendAviFrame(*g_, grey, 1);
    EXPECT_EQ(g_->hrAvi, 0);
    // The run ends through the one close routine, which releases the file and finishes it.
    CloseAviFile(*g_);
    const AviProbe f = Parse(FileIn(dir_, "film.avi"));
    // The file holds two frames, the 64-wide coded frame and the grey one; the 80-wide frame is
    // not in it.
    EXPECT_EQ(f.totalFrames, 2u);
    auto reader = std::make_unique<CGlobalState>();
    InitVideoEngine(*reader);
    std::int32_t s = 0, n = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*reader, FileIn(dir_, "film.avi"), s, n, opened), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(SeekVideoFrame(*reader, 1), 1);
    ASSERT_EQ(GrabVideoFrame(*reader), 1);
    // Bytes 0 and 2 are the blue and red of frame 1's first stored pixel, each 0x80.
    EXPECT_EQ(reader->picWork.pBits[0], 0x80);
    EXPECT_EQ(reader->picWork.pBits[2], 0x80);
}

}  // namespace
