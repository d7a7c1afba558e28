// A picture in a file past 2 GB opens when the picture itself fits the caps: a valid picture of
// each format followed by zeros up to 3 GB (data a file may carry after its picture), and a
// BigTIFF, as microscopes write them, whose strip lies past 4 GB. Each opens through the
// document's road as the same picture opens from a file of its own size, and the open holds no
// more than an open of that picture may. The large files are sparse: they cost no disk.
#include <gtest/gtest.h>
#include <sys/types.h>
#include <tiffio.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/picture_files.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/codec/picture_formats.h"
#include "platform/picture_limits.h"
#include "platform/work_memory.h"
#include "support/damaged_pictures.h"
#include "support/process_memory.h"
#include "support/test_support.h"
#include "support/tiff_strip.h"

namespace {

constexpr int kWidth = 200, kHeight = 150;
constexpr std::uint64_t kLarge = std::uint64_t{3} << 30;
constexpr std::uint64_t kStripAt = std::uint64_t{5} << 30;

// Bottom-up 24-bit rows of a gradient.
std::vector<std::uint8_t> Rows(int width = kWidth, int height = kHeight) {
    const std::int64_t stride = platform::DibStride(24, width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 3 * width; ++x)
            rows[static_cast<std::size_t>(y * stride + x)] =
                static_cast<std::uint8_t>(x / 3 + 2 * y + 60 * (x % 3));
    return rows;
}

std::vector<std::uint8_t> Encoded(const char* name, const std::vector<std::uint8_t>& rows,
                                  int width = kWidth, int height = kHeight) {
    std::vector<std::uint8_t> bytes;
    const platform::EncodeInput in{rows.data(), rows.size(), width, height, 24, nullptr};
    EXPECT_TRUE(platform::EncodePicture(platform::FormatFromExtension(name), in, bytes).Ok());
    return bytes;
}

// Grows the file to `size` bytes with a hole, so the added zeros take no disk.
void GrowSparse(const std::string& path, std::uint64_t size) {
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

// A BigTIFF written by libtiff whose one strip lies at kStripAt: the file is grown to there
// before the strip is written, and libtiff appends it at the end, the directory after it.
std::string WriteFarStripBigTiff(const std::string& path, const std::vector<std::uint8_t>& rows) {
    TIFF* t = TIFFOpen(path.c_str(), "w8");
    EXPECT_NE(t, nullptr);
    if (!t) return path;
    testing_support::SetOneStripRgbTags(t, kWidth, kHeight);
    EXPECT_EQ(::ftruncate(TIFFFileno(t), static_cast<off_t>(kStripAt)), 0);
    // Top-down RGB rows from the bottom-up BGR ones.
    const std::int64_t stride = platform::DibStride(24, kWidth);
    std::vector<std::uint8_t> strip;
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 2; k >= 0; --k)
                strip.push_back(rows[static_cast<std::size_t>(y * stride + 3 * x + k)]);
    EXPECT_EQ(TIFFWriteEncodedStrip(t, 0, strip.data(), static_cast<tmsize_t>(strip.size())),
              static_cast<tmsize_t>(strip.size()));
    TIFFClose(t);
    return path;
}

std::uint64_t StripOffset(const std::string& path) {
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return 0;
    const std::uint64_t at = TIFFGetStrileOffset(t, 0);
    TIFFClose(t);
    return at;
}

struct Opened {
    platform::Status status;
    std::int32_t width = 0, height = 0, bits = 0;
    std::vector<std::uint8_t> pixels;
    long beside = -1;  // resident bytes beside the picture at the open's peak; -1: not known
    double seconds = 0;
};

// Opens the file through File/Open (or as a frame of that name, which takes the codec layer for
// a BMP) into a document of its own.
Opened Open(const std::string& path, const std::string& frameName = "") {
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    platform::ReturnFreePages();
    const bool peakKnown = testing_support::ResetPeakResident();
    const long before = testing_support::ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    Opened o;
    o.status = frameName.empty() ? OpenPictureFile(doc, path) : LoadFrameFile(doc, path, frameName);
    platform::FinishPreparing();
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (g->nPictures != 1) return o;
    const CPicture0& pic = g->pPictures[0];
    o.width = pic.nWidth;
    o.height = pic.nHeight;
    o.bits = pic.nBitCount;
    o.pixels.assign(pic.pBits.data(), pic.pBits.data() + pic.pBits.size());
    if (peakKnown)
        o.beside = testing_support::PeakAbove(before) - static_cast<long>(pic.pBits.size());
    return o;
}

TEST(LargeFileOpen, APictureFollowedByDataPast2GbOrAStripPast4GbOpensAsItself) {
    const testing_support::TempDir dir;
    const std::vector<std::uint8_t> rows = Rows();
    // 2 Mi pixels and more: JPEG files of ours decode in strips, TIFF strips on several threads.
    constexpr int kWide = 2048, kTall = 1024;
    const std::vector<std::uint8_t> wide = Rows(kWide, kTall);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* frameName;
        const std::vector<std::uint8_t>* rows;  // the pixels of a lossless file
    };
    const std::vector<Case> cases = {
        {"x.bmp", Encoded("x.bmp", rows), "", &rows},
        {"y.bmp", Encoded("x.bmp", rows), "y.BMP", &rows},
        {"x.png", Encoded("x.png", rows), "", &rows},
        {"x.tif", Encoded("x.tif", rows), "", &rows},
        {"wide.tif", Encoded("x.tif", wide, kWide, kTall), "", &wide},
        {"x.jpg", Encoded("x.jpg", rows), "", nullptr},
        {"wide.jpg", Encoded("x.jpg", wide, kWide, kTall), "", nullptr},
        {"x.gif", testing_support::SmallGif(), "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string small = (dir.Path() / ("small_" + std::string(c.name))).string();
        const std::string path = (dir.Path() / c.name).string();
        ASSERT_TRUE(platform::WriteFileAtomic(small, c.bytes));
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.bytes));
        GrowSparse(path, kLarge);
        const Opened alone = Open(small, c.frameName);
        ASSERT_TRUE(alone.status.Ok()) << alone.status.message;
        if (c.rows) {
            EXPECT_EQ(alone.pixels, *c.rows);
        }
        const Opened grown = Open(path, c.frameName);
        std::printf("%-8s %s: %.3f s, beside the picture at the peak %ld MB\n", c.name,
                    c.frameName[0] ? "as a frame" : "opened", grown.seconds, grown.beside >> 20);
        EXPECT_TRUE(grown.status.Ok()) << grown.status.message;
        if (!grown.status.Ok()) continue;
        EXPECT_EQ(grown.width, alone.width);
        EXPECT_EQ(grown.height, alone.height);
        EXPECT_EQ(grown.bits, alone.bits);
        EXPECT_EQ(grown.pixels, alone.pixels);
        // A reader that held or mapped the file would pass this by far.
        const std::int64_t picture = static_cast<std::int64_t>(grown.pixels.size());
        std::int64_t allowed = platform::OpenPeakBytes(picture) - picture;
        if (testing_support::kAddressSanitizer) allowed += std::int64_t{8} << 20;
        EXPECT_LE(grown.beside, allowed);
    }

    const std::string big = (dir.Path() / "far.tif").string();
    WriteFarStripBigTiff(big, rows);
    ASSERT_GE(StripOffset(big), kStripAt);
    const Opened opened = Open(big);
    std::printf("BigTIFF strip at %llu: %.3f s\n",
                static_cast<unsigned long long>(StripOffset(big)), opened.seconds);
    ASSERT_TRUE(opened.status.Ok()) << opened.status.message;
    EXPECT_EQ(opened.width, kWidth);
    EXPECT_EQ(opened.height, kHeight);
    EXPECT_EQ(opened.bits, 24);
    EXPECT_EQ(opened.pixels, rows);
}

}  // namespace
