// The program's resident size follows the pictures it holds: after pictures are opened (each
// with the block made ready for its first snapshot), given undo snapshots and deleted, the size
// returns near where it started. The heap is set up as the program sets it up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "picture/codec_load.h"
#include "picture/global_state.h"
#include "picture/undo_history.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/codec/codec_session.h"
#include "platform/heap_tuning.h"
#include "platform/work_memory.h"
#include "support/process_memory.h"
#include "support/test_support.h"

namespace {

// A 24-bit picture file of the given size, written by the codec layer.
std::string WritePicture(const testing_support::TempDir& dir, platform::PictureFormat format,
                         const char* name, int width, int height) {
    const std::int64_t stride = platform::DibStride(24, width);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height));
    std::uint32_t seed = 7;
    for (auto& b : rows)
        b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    const platform::EncodeInput in{rows.data(), rows.size(), width, height, 24, nullptr};
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(platform::EncodePicture(format, in, bytes).Ok());
    const std::string path = (dir.Path() / name).string();
    EXPECT_TRUE(platform::WriteFileAtomic(path, bytes));
    return path;
}

TEST(ResidentSize, ReturnsNearItsStartAfterEveryPictureIsDeleted) {
    if (testing_support::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
    const testing_support::TempDir dir;
    // Sizes below and above the allocator's large-block threshold, in three formats.
    const std::vector<std::string> files = {
        WritePicture(dir, platform::PictureFormat::kPng, "a.png", 1200, 900),
        WritePicture(dir, platform::PictureFormat::kBmp, "b.bmp", 700, 500),
        WritePicture(dir, platform::PictureFormat::kJpeg, "c.jpg", 2500, 1700),
    };
    platform::KeepLargeBlocksInHeap();
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    // One round first: the libraries' own lasting allocations are not the pictures'.
    const platform::Status first = doc.Serialize(files[0]);
    ASSERT_TRUE(first) << first.message;
    doc.DeleteAllPictures();

    const long start = testing_support::ResidentBytes();
    ASSERT_GT(start, 0);
    for (int round = 0; round < 4; ++round)
        for (const std::string& path : files) {
            const platform::Status st = doc.Serialize(path);
            ASSERT_TRUE(st) << st.message;
            CPicture0& pic = g->pPictures[g->nPictures - 1];
            for (int k = 0; k < 3; ++k) ASSERT_TRUE(PushUndo(pic));
        }
    const long held = testing_support::ResidentBytes();
    // The pictures with their snapshots: well over 100 MB.
    EXPECT_GT(held - start, 100L << 20);
    while (g->nPictures > 1) doc.DeletePicture(0);
    doc.DeleteAllPictures();
    EXPECT_LT(testing_support::ResidentBytes() - start, 8L << 20);
}

// One picture of 48 MB opened (with the 48 MB block made ready for its first snapshot) and
// cleared: nothing of either stays.
TEST(ResidentSize, ClearingTheOnlyPictureLeavesNothingAhead) {
    if (testing_support::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed memory in quarantine";
    const testing_support::TempDir dir;
    const std::string path =
        WritePicture(dir, platform::PictureFormat::kBmp, "camera.bmp", 4096, 4096);
    platform::KeepLargeBlocksInHeap();
    auto g = std::make_unique<CGlobalState>();
    CVarnelDoc doc(*g);
    BindCodecLibrary(*g);
    platform::ReturnFreePages();
    const long start = testing_support::ResidentBytes();
    ASSERT_GT(start, 0);
    const platform::Status st = doc.Serialize(path);
    ASSERT_TRUE(st) << st.message;
    platform::FinishPreparing();
    EXPECT_GT(testing_support::ResidentBytes() - start, 90L << 20);  // the picture and the block
    doc.DeleteAllPictures();
    EXPECT_LT(testing_support::ResidentBytes() - start, 8L << 20);
}

}  // namespace
