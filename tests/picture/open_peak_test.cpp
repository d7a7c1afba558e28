// Opening a picture holds little beside the picture: the file is read where it lies and the rows
// are decoded into the picture in bands, so the resident size at its peak stays within what an
// open may hold (platform::OpenPeakBytes: the picture, a quarter more and 64 MB). The pictures are
// 120 MB, so that a reader holding the whole file, or the whole stream of a PNG's rows, beside
// the picture would pass that bound.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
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
#include "support/process_memory.h"
#include "support/test_support.h"

namespace {

constexpr int kWidth = 8000, kHeight = 5000;

// Bottom-up 24-bit rows: gradients with noise of a few levels (amplitude), the same every run.
std::vector<std::uint8_t> Rows(int amplitude) {
    const std::int64_t stride = platform::DibStride(24, kWidth);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * kHeight), 0);
    std::uint32_t seed = 17;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = rows.data() + y * stride;
        for (int x = 0; x < 3 * kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 24) % (2 * amplitude + 1) - amplitude;
            row[x] = static_cast<std::uint8_t>(((x / 3) / 40 + y / 25 + x % 3 * 50 + noise) & 0xFF);
        }
    }
    return rows;
}

std::string WriteOurs(const testing_support::TempDir& dir, const char* name,
                      const std::vector<std::uint8_t>& rows) {
    const std::string path = (dir.Path() / name).string();
    std::vector<std::uint8_t> bytes;
    const platform::EncodeInput in{rows.data(), rows.size(), kWidth, kHeight, 24, nullptr};
    EXPECT_TRUE(platform::EncodePicture(platform::FormatFromExtension(path), in, bytes).Ok());
    EXPECT_TRUE(platform::WriteFileAtomic(path, bytes));
    return path;
}

// An uncompressed TIFF of one strip: the file is as large as the picture.
std::string WriteOneStripTiff(const testing_support::TempDir& dir,
                              const std::vector<std::uint8_t>& rows) {
    const std::string path = (dir.Path() / "strip.tif").string();
    TIFF* t = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(t, nullptr);
    if (!t) return path;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
    const std::int64_t stride = platform::DibStride(24, kWidth);
    for (int y = 0; y < kHeight; ++y)
        TIFFWriteScanline(t, const_cast<std::uint8_t*>(rows.data()) + (kHeight - 1 - y) * stride,
                          static_cast<std::uint32_t>(y), 0);
    TIFFClose(t);
    return path;
}

TEST(OpenPeak, EveryRoadStaysWithinWhatAnOpenMayHold) {
    if (!testing_support::ResetPeakResident()) GTEST_SKIP() << "the peak cannot be reset here";
    const testing_support::TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        std::string frameName;  // opened as a frame of that name; else through File/Open
    };
    std::vector<Case> cases;
    {
        // Noise of a few levels: the compressed rows fit beside the picture and are inflated
        // in its own buffer (8000 colour pixels a row: the filtered row does not fit in a
        // picture row, the room past the rows makes up for it).
        const std::vector<std::uint8_t> smooth = Rows(2);
        cases.push_back({"PNG in place", WriteOurs(dir, "smooth.png", smooth), ""});
        const std::vector<std::uint8_t> noisy = Rows(60);
        // Compressed rows that do not fit beside the picture: inflated a band at a time.
        cases.push_back({"PNG in bands", WriteOurs(dir, "noisy.png", noisy), ""});
        cases.push_back({"TIFF strips", WriteOurs(dir, "noisy.tif", noisy), ""});
        cases.push_back({"TIFF one strip", WriteOneStripTiff(dir, noisy), ""});
        // A frame named so goes through the codec layer, not the own BMP reader.
        cases.push_back({"BMP", WriteOurs(dir, "noisy.bmp", noisy), "frame.BMP"});
    }
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    const std::int64_t picture = platform::PictureRowsBytes(24, kWidth, kHeight);
    std::int64_t allowed = platform::OpenPeakBytes(picture) - picture;
    // The sanitizer's shadow of the picture's pages, an eighth of them.
    if (testing_support::kAddressSanitizer) allowed += picture / 8 + (std::int64_t{8} << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ReturnFreePages();  // freed blocks would hide what the open takes
        testing_support::ResetPeakResident();
        const long before = testing_support::ResidentBytes();
        const platform::Status st = c.frameName.empty() ? OpenPictureFile(doc, c.path)
                                                        : LoadFrameFile(doc, c.path, c.frameName);
        platform::FinishPreparing();
        const long beside = testing_support::PeakAbove(before) - picture;
        std::printf("%-16s beside the picture at the peak %5ld MB (allowed %5lld MB)\n", c.name,
                    beside >> 20, static_cast<long long>(allowed >> 20));
        ASSERT_TRUE(st.Ok()) << st.message;
        ASSERT_EQ(g->nPictures, 1);
        EXPECT_LE(beside, allowed)
            << "held beside the picture at the peak: " << (beside >> 20) << " MB";
        doc.DeleteAllPictures();
    }
}

}  // namespace
