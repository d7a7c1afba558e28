// A video file's frame count comes from the pictures it holds: the slots between two pictures
// count only as far as empty chunks fill them, whatever a header, the time base or the
// timestamps claim. Every slot counted then gives a frame, through the engine and the player.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <numeric>
#include <span>

#include "picture/global_state.h"
#include "platform/binio.h"
#include "support/avi_maker.h"
#include "support/reference_decode.h"
#include "video/file/avi_empty_chunks.h"
#include "video/file/frame_slots.h"
#include "video/file/video_engine.h"
#include "video/file/video_playback.h"

namespace {

using testing_support::TempDir;
using testing_video::AviSpec;
using testing_video::FileIn;
using testing_video::MakeTestAvi;
using testing_video::ReadFrameCode;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// ---- the slots of pictures ----

struct SlotCase {
    const char* name;
    std::vector<std::int64_t> ts;     // the pictures' timestamps, in time order
    std::vector<std::int64_t> empty;  // empty chunks between picture i and i + 1
    std::int64_t after = 0;           // empty chunks after the last picture
};
void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

const SlotCase kSlotCases[] = {
    {"consecutive", {0, 1, 2, 3}, {0, 0, 0}},
    {"two dropped frames held", {0, 1, 4, 5}, {0, 2, 0}},
    {"a gap nothing fills", {0, 1, 8'589'934'591, 8'589'934'592}, {0, 0, 0}},
    {"a gap partly filled", {10, 16, 17}, {2, 0}},
    {"starting late", {0x2fffffff, 0x30000000}, {0}},
    {"negative", {-5, -4, -1, 0}, {0, 2, 0}},
    {"around the int64 ends", {kMin, kMin + 1, 0, kMax - 1, kMax}, {0, 3, 5, 0}},
    {"one picture", {42}, {}},
    {"dropped frames after the last picture", {0, 1, 2}, {0, 0}, 3},
    {"a dropped frame between and after", {5, 8}, {2}, 1},
    {"after a last picture at the int64 end", {kMax - 1, kMax}, {0}, 4},
};

// The empty chunks after the last picture that count: as many as its ticks up to the int64 end
// leave room for.
std::int64_t AfterHeld(const SlotCase& c) {
    const auto room = static_cast<std::int64_t>(static_cast<std::uint64_t>(kMax) -
                                                static_cast<std::uint64_t>(c.ts.back()));
    return std::min(room, c.after);
}

// The slots the rule gives, counted apart: every picture, and between two pictures the ticks
// between them as far as empty chunks fill them.
std::int64_t ExpectedCount(const SlotCase& c) {
    std::int64_t n = static_cast<std::int64_t>(c.ts.size());
    for (std::size_t i = 0; i + 1 < c.ts.size(); ++i) {
        const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(c.ts[i + 1]) -
                                                     static_cast<std::uint64_t>(c.ts[i]) - 1);
        n += std::min(ticks, c.empty[i]);
    }
    return n + AfterHeld(c);
}

class Slots : public ::testing::TestWithParam<SlotCase> {};

TEST_P(Slots, CountOnlyWhatEmptyChunksHoldAndMapBothWays) {
    const SlotCase& c = GetParam();
    // The pictures in reverse and twice: order and repeats do not matter.
    std::vector<PictureChunk> pictures;
    for (std::size_t i = c.ts.size(); i-- > 0;)
        for (int twice = 0; twice < 2; ++twice)
            pictures.push_back({c.ts[i], static_cast<std::int64_t>(i), 1});
    const FrameSlots slots = FrameSlots::Build(
        pictures, [&](const PictureChunk& a, const PictureChunk& b, std::int64_t most) {
            if (b.pos == FrameSlots::kToTheEnd) {
                EXPECT_EQ(a.ts, c.ts.back());
                return std::min(c.after, most);
            }
            return std::min(c.empty[static_cast<std::size_t>(a.pos)], most);
        });
    ASSERT_EQ(slots.Count(), ExpectedCount(c));
    // Each picture's slot: those before it, and the empty chunks between them.
    std::int64_t slot = 0;
    for (std::size_t i = 0; i < c.ts.size(); ++i) {
        EXPECT_EQ(slots.SlotOf(c.ts[i]), slot) << i;
        EXPECT_EQ(slots.TsOf(slot), c.ts[i]) << i;
        if (i + 1 < c.ts.size())
            slot += 1 + std::min(static_cast<std::int64_t>(static_cast<std::uint64_t>(c.ts[i + 1]) -
                                                           static_cast<std::uint64_t>(c.ts[i]) - 1),
                                 c.empty[i]);
    }
    EXPECT_EQ(slot + AfterHeld(c), slots.Count() - 1);
    // Every slot has a timestamp that leads back to it, in order.
    for (std::int64_t s = 0; s < slots.Count(); ++s) {
        const std::int64_t t = slots.TsOf(s);
        if (s > 0) {
            EXPECT_GT(t, slots.TsOf(s - 1)) << s;
        }
        EXPECT_EQ(slots.SlotOf(t), s) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Slots, ::testing::ValuesIn(kSlotCases), [](const auto& info) {
    return testing_support::CaseName(info.param.name);
});

TEST(Slots, TicksLeftOutTakeTheSlotBeforeThem) {
    const FrameSlots slots =
        FrameSlots::Build({{0, 0, 1}, {1'000'000, 1, 1}},
                          [](const PictureChunk&, const PictureChunk& b, std::int64_t) {
                              return std::int64_t{b.pos == FrameSlots::kToTheEnd ? 0 : 1};
                          });
    ASSERT_EQ(slots.Count(), 3);
    EXPECT_EQ(slots.SlotOf(1), 1);        // the empty chunk
    EXPECT_EQ(slots.SlotOf(500'000), 1);  // ticks nothing fills
    EXPECT_EQ(slots.SlotOf(1'000'000), 2);
    EXPECT_EQ(slots.SlotOf(-3), -3);  // before the first picture
    EXPECT_EQ(slots.SlotOf(1'000'004), 6);
    EXPECT_EQ(slots.TsOf(6), 1'000'004);
    EXPECT_EQ(FrameSlots().Count(), 0);
}

// ---- empty chunks in the file ----

// A chunk's header alone.
std::vector<std::uint8_t> Header(const char* id, std::uint32_t size) {
    platform::ByteWriter w;
    w.Bytes(id, 4);
    w.U32(size);
    return w.Take();
}
// A chunk: its header and its data, padded to an even length.
std::vector<std::uint8_t> Chunk(const char* id, std::uint32_t size) {
    std::vector<std::uint8_t> c = Header(id, size);
    c.resize(c.size() + size + (size & 1));
    return c;
}
// A list ("LIST" or "RIFF") of a type holding chunks.
std::vector<std::uint8_t> List(const char* id, const char* type,
                               const std::vector<std::vector<std::uint8_t>>& in) {
    std::vector<std::uint8_t> body(type, type + 4);
    for (const auto& c : in) body.insert(body.end(), c.begin(), c.end());
    std::vector<std::uint8_t> list = Header(id, static_cast<std::uint32_t>(body.size()));
    list.insert(list.end(), body.begin(), body.end());
    return list;
}
std::vector<std::uint8_t> Join(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(EmptyChunks, OnlyTheStreamsOwnEmptyChunksBetweenTwoPicturesCount) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> between;
        int stream;
        std::int64_t most;
        std::int64_t expected;
    } cases[] = {
        {"two", Join({Chunk("00dc", 0), Chunk("00dc", 0)}), 0, 10, 2},
        {"with sound between", Join({Chunk("01wb", 1601), Chunk("00dc", 0), Chunk("01wb", 3)}), 0,
         10, 1},
        {"another stream's", Join({Chunk("01dc", 0), Chunk("00db", 0)}), 1, 10, 1},
        {"inside a record list", Join({Chunk("JUNK", 5), List("LIST", "rec ", {Chunk("00dc", 0)})}),
         0, 10, 1},
        {"in the next RIFF",
         Join(
             {Chunk("idx1", 32), List("RIFF", "AVIX", {List("LIST", "movi", {Chunk("00dc", 0)})})}),
         0, 10, 1},
        {"no more than asked", Join({Chunk("00dc", 0), Chunk("00dc", 0), Chunk("00dc", 0)}), 0, 2,
         2},
        {"a chunk with data is no drop", Join({Chunk("00dc", 4)}), 0, 10, 0},
        {"a size past the picture", Join({Header("01wb", 0x7fffffff), Chunk("00dc", 0)}), 0, 10, 0},
        {"a stream beyond 99", Join({Chunk("00dc", 0)}), 100, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture, what lies between, and the next picture.
        const std::vector<std::uint8_t> picture = Chunk("00dc", 3);
        const std::vector<std::uint8_t> file = Join({picture, c.between, picture});
        int reads = 0;
        const ByteReadAt read = [&](std::int64_t at, std::uint8_t* out, std::size_t n) {
            ++reads;
            const std::size_t k = std::min(n, file.size() - static_cast<std::size_t>(at));
            std::memcpy(out, file.data() + at, k);
            return k;
        };
        const auto from = static_cast<std::int64_t>(picture.size());
        const auto to = static_cast<std::int64_t>(picture.size() + c.between.size());
        EXPECT_EQ(CountEmptyAviChunks(read, from, to, c.stream, c.most), c.expected);
        EXPECT_LE(reads, 1);  // one window holds them all
    }
}

// ---- files whose claims are not what they hold ----

AviSpec Small(const char* encoder, int frames) {
    AviSpec s;
    s.encoder = encoder;
    s.width = 64;
    s.height = 48;
    s.frames = frames;
    s.gop = 4;
    return s;
}

// Rewrites every empty chunk of stream 00 in the movi list as padding (JUNK): the index still
// lists the dropped frames, the file no longer holds them.
int UnholdDroppedFrames(std::vector<std::uint8_t>& bytes) {
    std::size_t begin = bytes.size(), end = bytes.size();
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], "movi", 4) == 0) begin = std::min(begin, i);
        if (std::memcmp(&bytes[i], "idx1", 4) == 0) end = i;
    }
    int rewritten = 0;
    static const std::uint8_t kEmpty[8] = {'0', '0', 'd', 'c', 0, 0, 0, 0};
    for (std::size_t i = begin; i + 8 <= end; ++i)
        if (std::memcmp(&bytes[i], kEmpty, 8) == 0) {
            std::memcpy(&bytes[i], "JUNK", 4);
            ++rewritten;
        }
    return rewritten;
}

// Lists `extra` pictures more in the index (idx1, the file's last chunk) and the headers, each
// in a chunk past the end of the file.
void ListPicturesPastTheEnd(std::vector<std::uint8_t>& bytes, std::uint32_t extra) {
    std::size_t idx1 = 0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "idx1", 4) == 0) idx1 = i;
    ASSERT_GT(idx1, 0u);
    platform::ByteReader head(std::span<const std::uint8_t>(bytes.data() + idx1 + 4, 4));
    const std::uint32_t listed = head.U32() / 16;
    const auto end = static_cast<std::uint32_t>(bytes.size());
    platform::ByteWriter entries;
    for (std::uint32_t k = 0; k < extra; ++k) {
        entries.Bytes("00dc", 4);
        entries.U32(0x10);  // a key frame
        entries.U32(end + 1000 * (k + 1));
        entries.U32(400);
    }
    bytes.insert(bytes.end(), entries.Data().begin(), entries.Data().end());
    const auto grow = [&](std::size_t at, std::uint32_t by) {
        platform::ByteReader r(std::span<const std::uint8_t>(bytes.data() + at, 4));
        const std::uint32_t v = r.U32() + by;
        for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
    };
    grow(4, 16 * extra);         // the RIFF's size
    grow(idx1 + 4, 16 * extra);  // the index's size
    const std::uint32_t frames = listed + extra;
    ASSERT_EQ(testing_video::PatchAviField(bytes, "avih", 16, frames), 1);
    ASSERT_EQ(testing_video::PatchAviField(bytes, "strh", 32, frames), 1);
}

struct ClaimCase {
    const char* name;
    AviSpec spec;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::vector<int> shown;  // the picture of each slot
};
void PrintTo(const ClaimCase& c, std::ostream* os) {
    *os << c.name;
}

AviSpec Dropping(AviSpec s, std::vector<int> slots, bool soundFirst = false, bool cut = false) {
    s.dropped = std::move(slots);
    s.audioFirst = soundFirst;
    s.cutAtIndex = cut;
    return s;
}

const ClaimCase kClaims[] = {
    {"dropped frames held", Dropping(Small("mjpeg", 6), {2, 3}), nullptr, {0, 1, 1, 1, 4, 5}},
    {"dropped frames held with sound first",
     Dropping(Small("mjpeg", 6), {2, 3}, true),
     nullptr,
     {0, 1, 1, 1, 4, 5}},
    {"dropped frames held without an index",
     Dropping(Small("mpeg4", 6), {2, 3}, false, true),
     nullptr,
     {0, 1, 1, 1, 4, 5}},
    {"dropped frames the index lists and the file does not hold",
     Dropping(Small("mjpeg", 6), {2, 3}),
     [](std::vector<std::uint8_t>& b) { ASSERT_EQ(UnholdDroppedFrames(b), 2); },
     {0, 1, 4, 5}},
    {"the same without an index",
     Dropping(Small("mpeg4", 6), {2, 3}, false, true),
     [](std::vector<std::uint8_t>& b) { ASSERT_EQ(UnholdDroppedFrames(b), 2); },
     {0, 1, 4, 5}},
    {"an index listing pictures past the end of the file",
     Small("mjpeg", 6),
     [](std::vector<std::uint8_t>& b) { ListPicturesPastTheEnd(b, 4); },
     {0, 1, 2, 3, 4, 5}},
    {"a time base of a nanosecond",
     Small("mpeg4", 5),
     [](std::vector<std::uint8_t>& b) {
         // dwScale 1, dwRate 10^9 of the stream header.
         ASSERT_EQ(testing_video::PatchAviField(b, "strh", 20, 1), 1);
         ASSERT_EQ(testing_video::PatchAviField(b, "strh", 24, 1'000'000'000), 1);
     },
     {0, 1, 2, 3, 4}},
    {"a late start",
     Small("mjpeg", 4),
     [](std::vector<std::uint8_t>& b) {
         // dwStart, and a sample size a picture stream does not have.
         ASSERT_EQ(testing_video::PatchAviField(b, "strh", 28, 0x2fffffff), 1);
         ASSERT_EQ(testing_video::PatchAviField(b, "strh", 44, 192), 1);
     },
     {0, 1, 2, 3}},
};

class Claims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(Claims, TheCountIsWhatTheFileHoldsAndEverySlotShowsItsPicture) {
    const ClaimCase& c = GetParam();
    TempDir dir;
    const std::string path = FileIn(dir, "film.avi");
    ASSERT_TRUE(MakeTestAvi(path, c.spec));
    if (c.damage) {
        std::vector<std::uint8_t> bytes = testing_support::ReadBytes(path);
        c.damage(bytes);
        testing_support::WriteBytes(path, bytes);
    }
    const auto frames = static_cast<std::int32_t>(c.shown.size());
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = -1, count = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path, seconds, count, opened), kVideoOk) << opened.message;
    ASSERT_EQ(count, frames);
    for (std::int32_t k = frames - 1; k >= 0; --k) {
        ASSERT_EQ(SeekVideoFrame(*g, k), k);
        ASSERT_EQ(GrabVideoFrame(*g), 1);
        const CPicture0& w = g->picWork;
        EXPECT_EQ(ReadFrameCode(w.pBits.data(), w.Stride(24), w.nWidth, w.nHeight), c.shown[k])
            << "slot " << k;
    }
    VideoPlayback p;
    ASSERT_TRUE(p.Open(path));
    ASSERT_EQ(p.FrameCount(), frames);
    for (std::int32_t k = 1; k < frames; ++k) ASSERT_EQ(p.Step(1, 0), k);
}

INSTANTIATE_TEST_SUITE_P(Files, Claims, ::testing::ValuesIn(kClaims), [](const auto& info) {
    return testing_support::CaseName(info.param.name);
});

// ---- files cut short ----

// Cuts a file `keep` bytes into the data of its last chunk, which must be a picture's (the
// video stream's, with more data than that), as a recording ends that stops while a frame is
// written; false when it is not.
bool CutInLastPicture(const std::string& path, std::uint32_t keep) {
    std::vector<std::uint8_t> bytes = testing_support::ReadBytes(path);
    for (std::size_t i = bytes.size() >= 8 ? bytes.size() - 8 : 0; i-- > 0;) {
        if (std::memcmp(&bytes[i], "00dc", 4) != 0) continue;
        platform::ByteReader r(std::span<const std::uint8_t>(bytes.data() + i + 4, 4));
        const std::uint32_t size = r.U32();
        if (i + 8 + size + (size & 1) != bytes.size() || size <= keep) return false;
        bytes.resize(i + 8 + keep);
        testing_support::WriteBytes(path, bytes);
        return true;
    }
    return false;
}

// The frame code of each picture the decoder gives from a file, going on past a packet it cannot
// decode.
std::vector<int> DecodedCodes(const std::string& path) {
    std::vector<int> codes;
    for (const testing_video::ReferenceFrame& f : testing_video::ReferenceDecode(
             path, testing_video::ReferenceConversion::kFfmpegTool, true)) {
        // Top-down rows read from the bottom up.
        const std::int64_t row = std::int64_t{f.width} * 3;
        codes.push_back(
            ReadFrameCode(f.bgr.data() + row * (f.height - 1), -row, f.width, f.height));
    }
    return codes;
}

struct CutCase {
    const char* name;
    AviSpec spec;         // the file made, its index left out (cut where it starts)
    std::uint32_t keep;   // bytes of the last picture's data left
    std::int32_t frames;  // the frames the decoder gives, counted apart as well
};
void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

AviSpec Made(const char* encoder, int frames, int bFrames) {
    AviSpec s = Small(encoder, frames);
    s.gop = 12;
    s.bFrames = bFrames;
    s.cutAtIndex = true;
    return s;
}

const CutCase kCuts[] = {
    // An uncompressed chunk shorter than its frame is no frame.
    {"raw", Made("rawvideo", 5, 0), 1500, 4},
    {"raw short of one byte", Made("rawvideo", 5, 0), 64 * 48 * 3 - 1, 4},
    // The decoder holds frames back for the pictures after them: the last chunk, cut short,
    // gives no frame and one frame fewer comes out than the file has chunks.
    {"h264 with B-frames", Made("libx264", 25, 2), 8, 24},
    // A B-frame of MPEG-4 shows before the picture it follows in the file: the frame missing is
    // the one before the last.
    {"mpeg4 with B-frames", Made("mpeg4", 25, 2), 4, 24},
    // Cut late enough, the last chunk still gives a picture.
    {"h264 cut late", Made("libx264", 25, 2), 20, 25},
};

class CutShort : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutShort, OnlyFramesTheDecoderGivesAreCountedAndEachShowsItsPicture) {
    const CutCase& c = GetParam();
    TempDir dir;
    const std::string path = FileIn(dir, "cut.avi");
    ASSERT_TRUE(MakeTestAvi(path, c.spec));
    ASSERT_TRUE(CutInLastPicture(path, c.keep));
    // The pictures FFmpeg's decoder gives from the file, straight.
    const std::vector<int> codes = DecodedCodes(path);
    ASSERT_EQ(static_cast<std::int32_t>(codes.size()), c.frames);
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = -1, count = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path, seconds, count, opened), kVideoOk) << opened.message;
    ASSERT_EQ(count, c.frames);
    for (std::int32_t k = count - 1; k >= 0; --k) {
        ASSERT_EQ(SeekVideoFrame(*g, k), k);
        ASSERT_EQ(GrabVideoFrame(*g), 1);
        const CPicture0& w = g->picWork;
        EXPECT_EQ(ReadFrameCode(w.pBits.data(), w.Stride(24), w.nWidth, w.nHeight),
                  codes[static_cast<std::size_t>(k)])
            << "frame " << k;
    }
    // The slot past the last is none: a seek there gives the last frame.
    EXPECT_EQ(SeekVideoFrame(*g, count), count - 1);
    VideoPlayback p;
    ASSERT_TRUE(p.Open(path));
    EXPECT_EQ(p.FrameCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Files, CutShort, ::testing::ValuesIn(kCuts), [](const auto& info) {
    return testing_support::CaseName(info.param.name);
});

// A recording whose last uncompressed frame was cut short: four whole frames and part of a
// fifth. Its rows are stored top-down (a negative height): each frame is its chunk's rows of 64
// pixels in 24 bits, in the reverse order.
TEST(FrameCount, ARawFileCutInItsLastFrameHasItsWholeFrames) {
    const std::string path =
        testing_support::SourceDir() + "/fuzz/corpus/video_file_fuzz/raw_last_frame_cut_short.avi";
    const std::vector<std::uint8_t> bytes = testing_support::ReadBytes(path);
    constexpr std::size_t kRow = 64 * 3;
    // The chunks of the stream, walked by their headers from the movi list on.
    std::vector<std::vector<std::uint8_t>> chunks;
    for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], "movi", 4) == 0) {
            for (std::size_t at = i + 4; at + 8 <= bytes.size();) {
                platform::ByteReader r(std::span<const std::uint8_t>(bytes.data() + at + 4, 4));
                const std::size_t size = r.U32();
                const std::size_t end = std::min(bytes.size(), at + 8 + size);
                std::vector<std::uint8_t> rows;
                for (std::size_t row = end; row >= at + 8 + kRow; row -= kRow)
                    rows.insert(rows.end(), bytes.begin() + static_cast<std::ptrdiff_t>(row - kRow),
                                bytes.begin() + static_cast<std::ptrdiff_t>(row));
                chunks.push_back(std::move(rows));
                at += 8 + size + (size & 1);
            }
            break;
        }
    ASSERT_EQ(chunks.size(), 5u);
    ASSERT_LT(chunks[4].size(), chunks[3].size());
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = -1, frames = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoOk) << opened.message;
    EXPECT_EQ(frames, 4);
    for (std::int32_t k = 0; k < 4; ++k) {
        ASSERT_EQ(SeekVideoFrame(*g, k), k);
        ASSERT_EQ(GrabVideoFrame(*g), 1);
        const CPicture0& w = g->picWork;
        EXPECT_EQ(w.nWidth, 64);
        EXPECT_EQ(std::vector<std::uint8_t>(w.pBits.data(), w.pBits.data() + w.pBits.size()),
                  chunks[static_cast<std::size_t>(k)])
            << "frame " << k;
    }
    // The last frame is frame 3 itself, not frame 3 shown again in a fifth slot.
    EXPECT_EQ(SeekVideoFrame(*g, 4), 3);
}

// A file found by fuzzing: its header's rate and start and its chunks' sizes make FFmpeg's
// timestamps 8.6 billion ticks apart; the file holds two chunks of the stream with data.
TEST(FrameCount, AFileClaimingTwoBillionFramesHasThePicturesItHolds) {
    const std::string path =
        testing_support::SourceDir() + "/fuzz/corpus/video_file_fuzz/claims_2147483647_frames.avi";
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    std::int32_t seconds = -1, frames = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoOk) << opened.message;
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(seconds, 0);
    for (std::int32_t k = 0; k < frames; ++k) {
        ASSERT_GE(SeekVideoFrame(*g, k), 0) << k;
        ASSERT_EQ(GrabVideoFrame(*g), 1) << k;
        EXPECT_EQ(g->picWork.nWidth, 8);
        EXPECT_EQ(g->picWork.nHeight, 8);
    }
    // The player too: every step and every slider position shows a frame.
    VideoPlayback p;
    ASSERT_TRUE(p.Open(path));
    ASSERT_EQ(p.FrameCount(), frames);
    for (const int percent : {0, 37, 100}) {
        p.SeekTime(p.TimeAtPercent(percent), 0);
        EXPECT_GE(p.FrameIndex(), 0) << percent;
    }
    EXPECT_GE(p.Step(1, 0), 0);
    EXPECT_GE(p.Step(-1, 0), 0);
    p.Run(0);
    p.Advance(1000);
    EXPECT_GE(p.FrameIndex(), 0);
}

}  // namespace
