// The file-list panel's folder listing and the frame list it builds.
#include "picture/folder_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "picture/frame_list.h"
#include "picture/state/filters_frames_state.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteBytes;
using Names = std::vector<std::string>;

// A one-byte file is enough: the listing goes only by an entry's name and whether it is a file.
void Touch(const TempDir& dir, const std::string& name) {
    WriteBytes(dir.Path() / name, {1});
}

// Traced: notes.txt, the dotless bmp, z.bmp.bak and photo.jpeg are left out, .png counts as a PNG
// name, and each extension group is sorted on its own, so A.BMP and a.bmp come before the JPEG
// group whatever their letters' case.
TEST(FolderPictures, GroupsByExtensionInAnyCaseAndSortsEachGroupByName) {
    TempDir dir;
    for (const char* name : {"c.png", "b.jpg", "a.bmp", "A.BMP", "B.Jpg", "notes.txt", "bmp",
                             "z.bmp.bak", ".png", "photo.jpeg", "a.PNG"})
        Touch(dir, name);
    // A folder named like a picture is not listed.
    std::filesystem::create_directories(dir.Path() / "d.bmp");
    platform::Status listed;
    EXPECT_EQ(ListFolderPictures(dir.Str(), listed),
              (Names{"A.BMP", "a.bmp", "B.Jpg", "b.jpg", ".png", "a.PNG", "c.png"}));
}

// Each neighbour pair must compare strictly less one way and not the other: letters compare
// without case and an exact tie falls to the bytes, A before a; digits compare as characters, so
// b10 precedes b2, and the Cyrillic name comes after the Latin ones.
TEST(FolderPictures, NameOrderIgnoresCaseAndBreaksTiesByBytes) {
    const Names sorted = {"A.bmp", "a.bmp", "ab.bmp", "B.bmp", "b10.bmp", "b2.bmp", "Яблоко.bmp"};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_TRUE(PictureNameLess(sorted[i], sorted[i + 1])) << sorted[i];
        EXPECT_FALSE(PictureNameLess(sorted[i + 1], sorted[i])) << sorted[i];
    }
    // Equal names are not less than each other, as a sorting order requires.
    EXPECT_FALSE(PictureNameLess("a.bmp", "a.bmp"));
}

TEST(FolderPictures, AFolderThatCannotBeReadListsNothingAndSaysWhy) {
    TempDir dir;
    platform::Status listed;
    EXPECT_TRUE(ListFolderPictures((dir.Path() / "missing").string(), listed).empty());
    EXPECT_FALSE(listed.message.empty());
}

// Stored are a.bmp, кадр.png, the 63-character name and b.jpg, packed with no gaps so b.jpg sits
// at index 3; the 64-character name is too long and 日本.jpg cannot be stored, giving 2 unstorable.
TEST(FrameList, KeepsEveryNameItCanHoldExactlyAndCountsTheRest) {
    auto g = std::make_unique<FiltersFramesState>();
    const std::string longest(63, 'x');
    const Names names = {"a.bmp", "кадр.png", longest, longest + "y", "日本.jpg", "b.jpg"};
    const FrameListOutcome out = FillFrameList(*g, "/data/кадры", names);
    EXPECT_TRUE(out.folderFits);
    EXPECT_EQ(out.stored, 4);
    EXPECT_EQ(out.unstorable, 2);
    EXPECT_EQ(out.beyondLimit, 0);
    ASSERT_EQ(g->nFrames, 4);
    EXPECT_EQ(platform::FixedUtf8(g->szFramesDir), "/data/кадры");
    EXPECT_EQ(platform::FixedUtf8(g->szFrameNames[1]), "кадр.png");
    EXPECT_EQ(platform::FixedUtf8(g->szFrameNames[2]), longest);
    EXPECT_EQ(platform::FixedUtf8(g->szFrameNames[3]), "b.jpg");
    EXPECT_NE(FrameListShortfallText(out).find("63"), std::string::npos);
}

// With kMaxFrames + 5 names, the last slot, kMaxFrames - 1, holds 4095.bmp: the first kMaxFrames
// names are kept in order and the 5 after them are only counted.
TEST(FrameList, StopsAtItsCapacity) {
    auto g = std::make_unique<FiltersFramesState>();
    Names names;
    for (int i = 0; i < kMaxFrames + 5; ++i) names.push_back(std::to_string(i) + ".bmp");
    const FrameListOutcome out = FillFrameList(*g, "/f", names);
    EXPECT_EQ(out.stored, kMaxFrames);
    EXPECT_EQ(out.beyondLimit, 5);
    EXPECT_EQ(g->nFrames, kMaxFrames);
    EXPECT_EQ(platform::FixedUtf8(g->szFrameNames[kMaxFrames - 1]), "4095.bmp");
    EXPECT_NE(FrameListShortfallText(out).find("4096"), std::string::npos);
}

// A 256-character folder and one with Japanese letters both fail to fit, and either way the three
// frames already listed are cleared rather than left behind.
TEST(FrameList, AFolderTheListCannotHoldLeavesItEmpty) {
    auto g = std::make_unique<FiltersFramesState>();
    g->nFrames = 3;
    for (const std::string& folder : {"/" + std::string(255, 'd'), std::string("/日本")}) {
        const FrameListOutcome out = FillFrameList(*g, folder, {"a.bmp"});
        EXPECT_FALSE(out.folderFits) << folder;
        EXPECT_EQ(out.stored, 0);
        EXPECT_EQ(g->nFrames, 0);
        EXPECT_FALSE(FrameListShortfallText(out).empty());
    }
    // A fill that fits and keeps every name has an empty shortfall text.
    EXPECT_TRUE(FrameListShortfallText(FillFrameList(*g, "/f", {"a.bmp"})).empty());
}

}  // namespace
