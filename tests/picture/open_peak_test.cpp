// Opening a picture holds little beside the picture: the file is read where it lies and the rows
// are decoded into the picture in bands, so the resident size at its peak stays within what an
// open may hold (platform::OpenPeakBytes: the picture, a quarter more and 64 MB). The pictures are
// 120 MB, so that a reader holding the whole file, or the whole stream of a PNG's rows, beside
// the picture would pass that bound. The bound's values are pinned by hand, and each open is
// measured against the hand-computed figure, so a bound made looser fails here too.
//
// Each open runs in a fresh process of this program: the files are written here, and the memory
// their writing freed (which the address sanitizer keeps in quarantine, resident, and gives back
// whenever it likes) would otherwise leave the process during a later open and hide part of it.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "support/tiff_strip.h"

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
    testing_support::SetOneStripRgbTags(t, kWidth, kHeight);
    const std::int64_t stride = platform::DibStride(24, kWidth);
    for (int y = 0; y < kHeight; ++y)
        TIFFWriteScanline(t, const_cast<std::uint8_t*>(rows.data()) + (kHeight - 1 - y) * stride,
                          static_cast<std::uint32_t>(y), 0);
    TIFFClose(t);
    return path;
}

TEST(OpenPeak, BoundIsThePictureAQuarterMoreAnd64MB) {
    struct Case {
        std::int64_t picture, bound;
    };
    // 64 MB = 67,108,864 bytes.
    const Case cases[] = {
        {0, 67'108'864},
        {3, 67'108'867},                         // a quarter of 3 bytes rounds down to none
        {4, 67'108'869},                         // 4 + 1 + 64 MB
        {1'000'000, 68'358'864},                 // + 250,000
        {120'000'000, 217'108'864},              // the pictures below: + 30,000,000
        {300'000'000, 442'108'864},              // 10,000 x 10,000 colour
        {std::int64_t{1} << 30, 1'409'286'144},  // the largest picture: 1 GB + 256 MB + 64 MB
    };
    for (const Case& c : cases) EXPECT_EQ(platform::OpenPeakBytes(c.picture), c.bound) << c.picture;
}

// Run by the test below in a process of its own (VARNEL_OPEN_PEAK_FILE, and VARNEL_OPEN_PEAK_FRAME
// for a frame of that name, else File/Open): opens the file and prints how far the resident size
// rose at its peak, reset just before the open.
TEST(OpenPeakChild, DISABLED_OpenOne) {
    const char* path = std::getenv("VARNEL_OPEN_PEAK_FILE");
    const char* frame = std::getenv("VARNEL_OPEN_PEAK_FRAME");
    ASSERT_NE(path, nullptr);
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    platform::ReturnFreePages();
    ASSERT_TRUE(testing_support::ResetPeakResident());
    const long before = testing_support::ResidentBytes();
    const platform::Status st =
        frame && *frame ? LoadFrameFile(doc, path, frame) : OpenPictureFile(doc, path);
    platform::FinishPreparing();
    const long peak = testing_support::PeakAbove(before);
    ASSERT_TRUE(st.Ok()) << st.message;
    ASSERT_EQ(g->nPictures, 1);
    std::printf("peak above the start: %ld\n", peak);
}

// The peak of a child's open (above), or -1 when it printed none. The address sanitizer's
// quarantine would keep every block the open freed resident, so the peak would count all the
// scratch the open ever took instead of what it held at once: the child runs without it.
long PeakInAProcessOfItsOwn(const std::string& path, const std::string& frame) {
    const testing_support::ChildRun run = testing_support::RunHiddenTest(
        "OpenPeakChild.DISABLED_OpenOne",
        {"VARNEL_OPEN_PEAK_FILE=" + path, "VARNEL_OPEN_PEAK_FRAME=" + frame},
        /*quietAllocator=*/true);
    const std::size_t at = run.output.find("peak above the start: ");
    if (!run.ran || at == std::string::npos) {
        ADD_FAILURE() << "the open in a process of its own failed:\n" << run.output;
        return -1;
    }
    return std::stol(run.output.substr(at + 22));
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
    // 8000 x 5000 colour pixels, rows of 24,000 bytes: 120,000,000 bytes. An open may hold
    // 217,108,864 bytes at its peak (pinned above), 97,108,864 beside the picture.
    constexpr long kPicture = 120'000'000;
    ASSERT_EQ(platform::PictureRowsBytes(24, kWidth, kHeight), kPicture);
    long allowed = 97'108'864;
    // Under the address sanitizer: its shadow of every page the open may hold (an eighth of
    // 217,108,864 bytes) and 32 MB of its allocator's own (it holds 11 to 22 MB more than the
    // release build on the roads that keep nothing beside the picture, and the PNG read in place
    // 66 MB more). The release build's run is the sharp one.
    if (testing_support::kAddressSanitizer) allowed += 27'138'608 + 33'554'432;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long peak = PeakInAProcessOfItsOwn(c.path, c.frameName);
        if (peak < 0) continue;
        const long beside = peak - kPicture;
        std::printf("%-16s beside the picture at the peak %5ld MB (allowed %5ld MB)\n", c.name,
                    beside >> 20, allowed >> 20);
        // The picture is resident once the open ends: a peak below it is no reading.
        EXPECT_GE(beside, 0) << "the peak rose less than the picture: " << (peak >> 20) << " MB";
        EXPECT_LE(beside, allowed)
            << "held beside the picture at the peak: " << (beside >> 20) << " MB";
    }
}

}  // namespace
