#include "video/file/avi_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>

#include "picture/avi_close.h"
#include "picture/global_state.h"
#include "platform/scripted_ui.h"
#include "video/avi_maker.h"
#include "video/file/avi_encoders.h"
#include "video/file/avi_writing.h"
#include "video/file/video_engine.h"
#include "video/reference_decode.h"

namespace {

using testing_support::TempDir;
using testing_video::FileIn;
using testing_video::FrameRows;
using testing_video::ReadFrameCode;

std::uint32_t U32At(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The fields of a written AVI file the tests look at.
struct AviFacts {
    std::uint32_t totalFrames = 0;
    std::uint32_t scale = 0, rate = 0, length = 0;
    std::int32_t width = 0, height = 0;
    std::uint32_t bitCount = 0, compression = 0;
    std::uint32_t indexEntries = 0, keyEntries = 0;
    std::vector<std::uint32_t> sizes;
};

// Data offset of the first chunk with this id, or 0.
std::size_t Find(const std::vector<unsigned char>& b, const char* id) {
    const auto it = std::search(b.begin(), b.end(), id, id + 4);
    return it == b.end() ? 0 : static_cast<std::size_t>(it - b.begin()) + 8;
}

AviFacts Parse(const std::string& path) {
    const std::vector<unsigned char> b = testing_support::ReadBytes(path);
    AviFacts f;
    EXPECT_GE(b.size(), 12u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 8, "AVI ", 4), 0);
    if (const std::size_t avih = Find(b, "avih")) f.totalFrames = U32At(b, avih + 16);
    if (const std::size_t strh = Find(b, "strh")) {
        EXPECT_EQ(std::memcmp(b.data() + strh, "vids", 4), 0);
        f.scale = U32At(b, strh + 20);
        f.rate = U32At(b, strh + 24);
        f.length = U32At(b, strh + 32);
    }
    if (const std::size_t strf = Find(b, "strf")) {
        f.width = static_cast<std::int32_t>(U32At(b, strf + 4));
        f.height = static_cast<std::int32_t>(U32At(b, strf + 8));
        f.bitCount = b[strf + 14] | b[strf + 15] << 8;
        f.compression = U32At(b, strf + 16);
    }
    if (const std::size_t idx = Find(b, "idx1")) {
        const std::uint32_t bytes = U32At(b, idx - 4);
        for (std::size_t at = idx; at + 16 <= idx + bytes && at + 16 <= b.size(); at += 16) {
            ++f.indexEntries;
            if (U32At(b, at + 4) & 0x10) ++f.keyEntries;
            f.sizes.push_back(U32At(b, at + 12));
        }
    }
    return f;
}

// Reads every frame of a file back through the engine; the codes shown, in order.
std::vector<int> ReadBack(const std::string& path, int width, int height, int* frames) {
    auto g = std::make_unique<CGlobalState>();
    InitVideoEngine(*g);
    std::int32_t seconds = 0;
    *frames = -1;
    std::vector<int> codes;
    if (OpenVideoFile(*g, path, seconds, *frames) != 0) return codes;
    for (int k = 0; k < *frames; ++k) {
        SeekVideoFrame(*g, k);
        if (GrabVideoFrame(*g) != 1) break;
        codes.push_back(
            ReadFrameCode(g->picWork.pBits.data(), platform::DibStride(24, width), width, height));
    }
    return codes;
}

std::vector<int> Iota(int n) {
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = i;
    return v;
}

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
    std::string why;
    auto w = AviFileWriter::Create(path, c.width, height, c.fps, c.encoder, why);
    ASSERT_TRUE(w) << why;
    for (int k = 0; k < 12; ++k)
        ASSERT_TRUE(w->WriteFrame(FrameRows(k, c.width, height).data(), k, why)) << why;
    ASSERT_TRUE(w->Finish(why)) << why;
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const AviFacts f = Parse(path);
    EXPECT_EQ(f.totalFrames, 12u);
    EXPECT_EQ(f.length, 12u);
    EXPECT_EQ(f.scale, 1u);
    EXPECT_EQ(f.rate, static_cast<std::uint32_t>(c.fps));
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.height, height);  // positive: bottom-up rows for uncompressed frames
    EXPECT_EQ(f.indexEntries, 12u);
    EXPECT_EQ(f.keyEntries, 12u);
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

INSTANTIATE_TEST_SUITE_P(Codecs, AviWriterCases,
                         ::testing::Values(WriterCase{"raw101", "", 101, 15},
                                           WriterCase{"raw641", "", 641, 25},
                                           WriterCase{"mjpeg", "mjpeg", 64, 25},
                                           WriterCase{"mpeg4", "mpeg4", 64, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AviWriter, AWriterReleasedMidRunLeavesACompleteFile) {
    TempDir dir;
    const std::string path = FileIn(dir, "cut.avi");
    std::string why;
    {
        auto w = AviFileWriter::Create(path, 64, 48, 15, "mjpeg", why);
        ASSERT_TRUE(w);
        for (int k = 0; k < 5; ++k) ASSERT_TRUE(w->WriteFrame(FrameRows(k, 64, 48).data(), k, why));
    }
    int frames = 0;
    EXPECT_EQ(ReadBack(path, 64, 48, &frames), Iota(5));
    EXPECT_EQ(Parse(path).totalFrames, 5u);
}

TEST(AviWriter, RefusesBadParametersAndRepeatedFrames) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 0, "", why));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 0, 48, 15, "", why));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 15, "no-such-codec", why));
    EXPECT_FALSE(AviFileWriter::Create(FileIn(dir, "missing/a.avi"), 64, 48, 15, "", why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    auto w = AviFileWriter::Create(FileIn(dir, "a.avi"), 64, 48, 15, "", why);
    ASSERT_TRUE(w);
    const auto rows = FrameRows(0, 64, 48);
    EXPECT_TRUE(w->WriteFrame(rows.data(), 0, why));
    EXPECT_FALSE(w->WriteFrame(rows.data(), 0, why));
    EXPECT_TRUE(w->Finish(why));
    EXPECT_FALSE(w->WriteFrame(rows.data(), 1, why));
}

TEST(AviWriter, OutputPathGetsTheExtensionUnlessItHasIt) {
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
    EXPECT_TRUE(list.front().name.empty());
    auto has = [&](const char* n) {
        return std::any_of(list.begin(), list.end(),
                           [&](const AviEncoder& e) { return e.name == n; });
    };
    EXPECT_TRUE(has("mjpeg"));
    EXPECT_TRUE(has("mpeg4"));
    EXPECT_FALSE(has("libsvtav1"));
    EXPECT_FALSE(has("rawvideo"));
}

// BeginAviFile and AppendAviFrame through the state block, as the write step uses them.
class AviWriting : public ::testing::Test {
  protected:
    AviWriting() : g_(std::make_unique<CGlobalState>()) {
        g_->nAviFps = 25;
        g_->bAviFromFrames = 1;
        SetAviCompressionChooser({});
    }
    ~AviWriting() override { SetAviCompressionChooser({}); }

    static CPicture0 Picture(int k, int width, int height) {
        CPicture0 p;
        p.nWidth = width;
        p.nHeight = height;
        p.nBpp = 24;
        const auto rows = FrameRows(k, width, height);
        p.pBits.Allocate(rows.size());
        std::copy(rows.begin(), rows.end(), p.pBits.data());
        return p;
    }

    platform::ScriptedUi ui_;
    TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
};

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
    SetAviCompressionChooser([](std::int32_t, std::int32_t) { return std::nullopt; });
    BeginAviFile(*g_, Picture(0, 64, 48));
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_FALSE(g_->pAviFile);
    EXPECT_FALSE(g_->pAviStreamCompressed);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(AviWriting, AFailedStartSaysWhyOnceAndDisarms) {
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
        EXPECT_NE(ui_.messages[0].find(c.reason), std::string::npos) << ui_.messages[0];
    }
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
    const AviFacts f = Parse(FileIn(dir_, "list.avi"));
    EXPECT_EQ(f.totalFrames, 9u);
    EXPECT_EQ(f.length, 9u);
    EXPECT_EQ(f.indexEntries, 9u);
    EXPECT_EQ(f.keyEntries, 9u);
    for (const std::uint32_t size : f.sizes) EXPECT_EQ(size, 192u * 48u);
    int frames = 0;
    EXPECT_EQ(ReadBack(FileIn(dir_, "list.avi"), 64, 48, &frames),
              (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(frames, 9);
}

// Two flat colours split at an even column, as bottom-up 24-bit rows of an odd width; an 8-bit
// picture of two greys the same way.
CPicture0 TwoColours(int width, int height, int bpp) {
    CPicture0 p;
    p.nWidth = width;
    p.nHeight = height;
    p.nBpp = bpp;
    const std::int64_t stride = platform::DibStride(bpp, width);
    p.pBits.Allocate(static_cast<std::size_t>(stride * height));
    std::fill(p.pBits.begin(), p.pBits.end(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.pBits.data() + y * stride + (bpp == 24 ? 3 * x : x);
            const bool left = x < 320;
            if (bpp == 8) {
                px[0] = left ? 0x50 : 0xC0;
            } else if (left) {
                px[0] = 40, px[1] = 160, px[2] = 220;
            } else {
                px[0] = 200, px[1] = 90, px[2] = 30;
            }
        }
    return p;
}

// The colour a decoded frame should show at x.
std::array<int, 3> Expected(int x, int bpp) {
    const bool left = x < 320;
    if (bpp == 8) {
        const int v = left ? 0x50 : 0xC0;
        return {v, v, v};
    }
    return left ? std::array<int, 3>{40, 160, 220} : std::array<int, 3>{200, 90, 30};
}

TEST_F(AviWriting, EveryOfferedCompressionKeepsTheLastColumnOfAnOddWidth) {
    const int width = 641, height = 48;
    const std::vector<AviEncoder> encoders = ListAviEncoders(width, height);
    ASSERT_GT(encoders.size(), 5u);
    for (const AviEncoder& e : encoders) {
        SCOPED_TRACE(e.name.empty() ? std::string("uncompressed") : e.name);
        ui_.messages.clear();
        const std::string path = FileIn(dir_, "odd_" + (e.name.empty() ? "raw" : e.name) + ".avi");
        ui_.files.push_back(path);
        SetAviCompressionChooser(
            [&e](std::int32_t, std::int32_t) { return std::optional<std::string>(e.name); });
        g_->bAviFromFrames = 1;
        BeginAviFile(*g_, TwoColours(width, height, 24));
        ASSERT_TRUE(g_->pAviFile);
        AppendAviFrame(*g_, TwoColours(width, height, 24), 0);
        AppendAviFrame(*g_, TwoColours(width, height, 8), 1);
        ASSERT_TRUE(FinishAviFile(*g_));
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
        // Every compression offered writes frames a decoder reads.
        const std::vector<ReferenceFrame> frames = ReferenceDecode(path);
        EXPECT_EQ(frames.size(), 2u);
        if (frames.size() != 2u) continue;
        int lastError = 0, innerError = 0;
        for (int k = 0; k < 2; ++k) {
            const ReferenceFrame& f = frames[k];
            ASSERT_EQ(f.width, width);
            ASSERT_EQ(f.height, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Lossy codecs blur the edge between the colours; the rest is flat.
                    if (x >= 320 - 16 && x < 320 + 16) continue;
                    const std::array<int, 3> want = Expected(x, k == 0 ? 24 : 8);
                    const std::uint8_t* got = f.bgr.data() + (y * width + x) * 3;
                    for (int c = 0; c < 3; ++c) {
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
    EXPECT_EQ(g_->pAviFrameHeader->biSizeImage, 192u * 48u);

    AppendAviFrame(*g_, Picture(0, 64, 48), 0);
    EXPECT_EQ(g_->hrAvi, 0);
    AppendAviFrame(*g_, Picture(1, 80, 48), 1);  // would overrun the frame buffer
    EXPECT_EQ(g_->hrAvi, -1);
    ASSERT_EQ(ui_.messages.size(), 1u);
    // An 8-bit frame goes through its grey ramp: all 0x80 stays grey.
    CPicture0 grey;
    grey.nWidth = 64;
    grey.nHeight = 48;
    grey.nBpp = 8;
    grey.pBits.Allocate(64 * 48);
    std::fill(grey.pBits.begin(), grey.pBits.end(), 0x80);
    AppendAviFrame(*g_, grey, 1);
    EXPECT_EQ(g_->hrAvi, 0);
    // The run ends through the one close routine, which releases the file and finishes it.
    CloseAviFile(*g_);
    const AviFacts f = Parse(FileIn(dir_, "film.avi"));
    EXPECT_EQ(f.totalFrames, 2u);
    auto reader = std::make_unique<CGlobalState>();
    InitVideoEngine(*reader);
    std::int32_t s = 0, n = 0;
    ASSERT_EQ(OpenVideoFile(*reader, FileIn(dir_, "film.avi"), s, n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(SeekVideoFrame(*reader, 1), 1);
    ASSERT_EQ(GrabVideoFrame(*reader), 1);
    EXPECT_EQ(reader->picWork.pBits[0], 0x80);
    EXPECT_EQ(reader->picWork.pBits[2], 0x80);
}

}  // namespace
