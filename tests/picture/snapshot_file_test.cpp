// Picture snapshots (.sav): the layout written, the file names, saving and restoring the current
// picture, damaged files that leave the picture as it was, and the snapshot folder's listing and
// clean-up.
#include "picture/snapshot_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "picture/file_listing.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "support/picture_maker.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Reads four bytes at off in host byte order. memcpy avoids a misaligned int read from the byte
// vector.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t off) {
    std::int32_t v;
    std::memcpy(&v, &b[off], 4);
    return v;
}

// Each test gets a fresh global state. Its program folder is a temporary directory holding an
// empty Par subfolder, where snapshot files go.
class Snapshots : public testing::Test {
  protected:
    Snapshots() : g_(std::make_unique<CGlobalState>()), doc_(*g_) {
        platform::CopyFixed(g_->szProgramDir, dir_.Str());
        fs::create_directories(dir_.Path() / "Par");
        g_->nViewWidth = 100;
        g_->nViewHeight = 100;
    }
    // Installing an empty step undoes any levels step a test set with SetSnapshotLevelsStep.
    ~Snapshots() override { SetSnapshotLevelsStep({}); }

    // Adds a picture whose pixel bytes count up from `first`.
    CPicture0& Add(int bits, int width, int height, std::uint8_t first) {
        // The new picture is taken as the last of nPictures. Its byte values wrap modulo 256.
        EXPECT_TRUE(doc_.AddNewPicture(bits, width, height));
        CPicture0& pic = g_->pPictures[g_->nPictures - 1];
        for (std::size_t i = 0; i < pic.pBits.size(); ++i)
            pic.pBits[i] = static_cast<std::uint8_t>(first + i);
        return pic;
    }

    // Tests read waitDepth to check that each wait begun during a save has ended.
    platform::ScriptedUi ui_;
    testing_support::TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
    CVarnelDoc doc_;
};

// The index is zero-padded to at least two digits. A trailing slash on the program folder gives
// the same path as none.
TEST_F(Snapshots, FileNamesHaveTwoDigitsAtLeast) {
    platform::CopyFixed(g_->szProgramDir, "/prog");
    EXPECT_EQ(SnapshotFilePath(*g_, 3), "/prog/Par/pic03.sav");
    EXPECT_EQ(SnapshotFilePath(*g_, 12), "/prog/Par/pic12.sav");
    EXPECT_EQ(SnapshotFilePath(*g_, 100), "/prog/Par/pic100.sav");
    platform::CopyFixed(g_->szProgramDir, "/prog/");
    EXPECT_EQ(SnapshotFilePath(*g_, 0), "/prog/Par/pic00.sav");
}

// The header is six 32-bit fields at offsets 0 to 20: width, height, bit count, nX0, nY0 and zoom
// bits. The pixel rows follow. A 24-bit row of 5 pixels is 15 bytes, stored as 16, so 3 rows make
// 48 bytes and the whole file 72.
TEST_F(Snapshots, WritesTheHeaderThenTheRows) {
    CPicture0 pic = testing_support::MakePicture(24, 5, 3, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(x + 10 * y + 100 * k);
    });
    pic.nX0 = -7;
    pic.nY0 = 9;
    pic.fZoom = 0.5f;
    std::vector<std::uint8_t> b;
    ASSERT_TRUE(SerializeSnapshot(pic, b));
    ASSERT_EQ(b.size(), 24u + 16u * 3u);
    EXPECT_EQ(I32At(b, 0), 5);
    EXPECT_EQ(I32At(b, 4), 3);
    EXPECT_EQ(I32At(b, 8), 24);
    EXPECT_EQ(I32At(b, 12), -7);
    EXPECT_EQ(I32At(b, 16), 9);
    // 0x3F000000 is the IEEE single-precision bit pattern of 0.5.
    EXPECT_EQ(I32At(b, 20), 0x3F000000);  // 0.5f
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 24, b.end()),
              std::vector<std::uint8_t>(pic.pBits.begin(), pic.pBits.end()));
}

// The second Add makes index 1 current, so the file is pic01.sav. A successful save sets
// nSnapshotMark to 101 and leaves no wait open.
TEST_F(Snapshots, SaveAndRestoreTheCurrentPicture) {
    Add(8, 6, 2, 0);
    CPicture0& pic = Add(24, 5, 3, 40);
    const std::vector<std::uint8_t> before(pic.pBits.begin(), pic.pBits.end());
    pic.fZoom = 2.0f;
    pic.nX0 = 30;
    ASSERT_EQ(g_->nCurPicture, 1);
    ASSERT_TRUE(SaveCurrentPicture(*g_));
    EXPECT_TRUE(fs::exists(dir_.Path() / "Par/pic01.sav"));
    EXPECT_EQ(fs::file_size(dir_.Path() / "Par/pic01.sav"), 24u + 16u * 3u);
    EXPECT_EQ(pic.nSnapshotMark, 101);
    EXPECT_EQ(ui_.waitDepth, 0);

    // The conversion that follows changes the pixels; the snapshot brings them back.
    for (std::size_t i = 0; i < pic.pBits.size(); ++i) pic.pBits[i] = 0;
    // With bLevelsPreview set, the restore calls the levels step once and fills pAdjustedBits. The
    // lambda only counts those calls.
    int levelCalls = 0;
    SetSnapshotLevelsStep([&](CPicture0&, const LevelsParams&) { ++levelCalls; });
    g_->bLevelsPreview = 1;
    ASSERT_TRUE(RestoreCurrentPicture(*g_));
    CPicture0& back = g_->pPictures[1];
    EXPECT_EQ(std::vector<std::uint8_t>(back.pBits.begin(), back.pBits.end()), before);
    EXPECT_EQ(back.nWidth, 5);
    EXPECT_EQ(back.nBitCount, 24);
    EXPECT_EQ(back.fZoom, 2.0f);
    // Zoom comes back from the file, but the origin does not: the saved nX0 of 30 is not restored.
    EXPECT_EQ(back.nX0, 0);  // the header build places it at (0, 0)
    ASSERT_NE(back.pbih, nullptr);
    EXPECT_EQ(back.pbih->biWidth, 5);
    EXPECT_GE(back.pAdjustedBits.size(), before.size());
    EXPECT_EQ(back.bAdjusted, 1);
    EXPECT_EQ(levelCalls, 1);
    EXPECT_EQ(back.nSnapshotMark, 0);  // the record starts afresh
    // Without the mark of its own index there is nothing to restore.
    EXPECT_FALSE(RestoreCurrentPicture(*g_));
}

// Removing Par makes the write fail. The mark then stays 0, so a restore finds nothing to bring
// back.
TEST_F(Snapshots, AFailedSaveLeavesNoMark) {
    CPicture0& pic = Add(8, 4, 4, 0);
    fs::remove_all(dir_.Path() / "Par");  // the folder must exist
    EXPECT_FALSE(SaveCurrentPicture(*g_));
    EXPECT_EQ(pic.nSnapshotMark, 0);
    EXPECT_EQ(ui_.waitDepth, 0);
    EXPECT_FALSE(RestoreCurrentPicture(*g_));
}

// Each case damages one thing in a valid 8-bit 5 x 3 snapshot. Offsets 0, 4, 8 and 20 hold width,
// height, bit count and zoom. Resizing to 23 cuts the 24-byte header. Removing the last byte cuts
// the rows short.
TEST_F(Snapshots, DamagedFilesLeaveThePictureAsItWas) {
    CPicture0 src = testing_support::MakePicture(
        8, 5, 3, [](int x, int, int) { return static_cast<std::uint8_t>(x); });
    std::vector<std::uint8_t> sound;
    ASSERT_TRUE(SerializeSnapshot(src, sound));
    // Copies the four bytes of v to off; each value passed is a 4-byte int32 or float.
    auto put = [](std::vector<std::uint8_t>& b, std::size_t off, auto v) {
        std::memcpy(&b[off], &v, 4);
    };
    const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
        {"header cut", [](auto& b) { b.resize(23); }},
        {"16 bits", [&](auto& b) { put(b, 8, std::int32_t{16}); }},
        {"zero width", [&](auto& b) { put(b, 0, std::int32_t{0}); }},
        {"negative height", [&](auto& b) { put(b, 4, std::int32_t{-1}); }},
        {"too tall", [&](auto& b) { put(b, 4, std::int32_t{kMaxPictureSide + 1}); }},
        {"zoom 0", [&](auto& b) { put(b, 20, 0.0f); }},
        {"zoom NaN", [&](auto& b) { put(b, 20, std::nanf("")); }},
        {"zoom 3", [&](auto& b) { put(b, 20, 3.0f); }},
        {"rows cut", [](auto& b) { b.pop_back(); }},
    };
    // Every failed load must keep this 24-bit 2 x 2 picture as it was. That means its width,
    // depth, first byte 7 and single figure, and the load must also give a non-empty message.
    CPicture0& pic = Add(24, 2, 2, 7);
    pic.figs.resize(1);
    for (const auto& [what, damage] : cases) {
        // Each case starts from a fresh copy, so damage from earlier cases never piles up.
        std::vector<std::uint8_t> b = sound;
        damage(b);
        const std::string path = dir_.Str() + "/bad.sav";
        testing_support::WriteBytes(path, b);
        const platform::Status st = LoadPictureFile(*g_, pic, path);
        EXPECT_FALSE(st) << what;
        EXPECT_FALSE(st.message.empty()) << what;
        EXPECT_EQ(pic.nWidth, 2) << what;
        EXPECT_EQ(pic.nBitCount, 24) << what;
        EXPECT_EQ(pic.pBits[0], 7) << what;
        EXPECT_EQ(pic.figs.size(), 1u) << what;
    }
    EXPECT_FALSE(LoadPictureFile(*g_, pic, dir_.Str() + "/missing.sav"));
    EXPECT_EQ(pic.nWidth, 2);
}

// The whole name must match, and case counts. "*abd" matches "abcabd" only by retrying past the
// first "ab". "*.sav" rejects "a.sav.txt".
TEST(FileListing, PatternsMatchWholeNames) {
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"pic00.sav", "*.sav", true},     {"pic00.sav", "pic??.sav", true},
        {"pic0.sav", "pic??.sav", false}, {"a.sav.txt", "*.sav", false},
        {".sav", "*.sav", true},          {"x", "*", true},
        {"abcabd", "*abd", true},         {"pic00.SAV", "*.sav", false},
    };
    for (const auto& [name, pattern, match] : cases)
        EXPECT_EQ(NameMatches(name, pattern), match) << name << " " << pattern;
}

// Only regular files matching *.sav are listed and deleted, sorted by name. So pic00.sav comes
// first although it was written second. The directory folder.sav and pic02.sav.bak stay.
TEST_F(Snapshots, ListsAndDeletesOnlyTheSnapshotFiles) {
    const fs::path par = dir_.Path() / "Par";
    for (const char* name : {"pic01.sav", "pic00.sav", "notes.txt", "pic02.sav.bak"})
        testing_support::WriteBytes(par / name, {1});
    fs::create_directories(par / "folder.sav");
    EXPECT_EQ(ListFiles(par.string(), g_->fileList, "/*.sav"), 2);
    EXPECT_EQ(platform::FixedView(g_->fileList.folder), par.string());
    EXPECT_EQ(platform::FixedView(g_->fileList.names[0]), "pic00.sav");
    EXPECT_EQ(platform::FixedView(g_->fileList.names[1]), "pic01.sav");

    EXPECT_EQ(DeleteSnapshotFiles(*g_), 2);
    EXPECT_FALSE(fs::exists(par / "pic00.sav"));
    EXPECT_FALSE(fs::exists(par / "pic01.sav"));
    EXPECT_TRUE(fs::exists(par / "notes.txt"));
    EXPECT_TRUE(fs::exists(par / "pic02.sav.bak"));
    EXPECT_TRUE(fs::exists(par / "folder.sav"));
}

// Listing stops at kMaxListedFiles, yet the deletion removes all kMaxListedFiles + 5 files and
// leaves Par empty.
TEST_F(Snapshots, MoreSnapshotsThanTheListingHoldsAreAllDeleted) {
    const fs::path par = dir_.Path() / "Par";
    for (int i = 0; i < kMaxListedFiles + 5; ++i)
        testing_support::WriteBytes(par / ("pic" + std::to_string(i) + ".sav"), {1});
    EXPECT_EQ(ListFiles(par.string(), g_->fileList, "*.sav"), kMaxListedFiles);
    EXPECT_EQ(DeleteSnapshotFiles(*g_), kMaxListedFiles + 5);
    EXPECT_TRUE(fs::is_empty(par));
}

// A folder that does not exist returns 0 and resets count from its stale 9.
TEST(FileListing, AMissingFolderListsNothing) {
    FileListing listing;
    listing.count = 9;
    EXPECT_EQ(ListFiles("/nonexistent/folder", listing, "*"), 0);
    EXPECT_EQ(listing.count, 0);
}

}  // namespace
