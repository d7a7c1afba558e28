/*
 * Tests the object list file format: a little-endian int32 count followed by records of eleven
 * little-endian int32 fields, 44 bytes each. ParseRct and SerializeRct turn bytes into records and
 * back, ReadRctFile and WriteRctFile add file access, and LoadObjectListFile puts a read list into
 * a CPicture0. The tests check that a bad file leaves the output vector and the picture as they
 * were. They also check that inverted boxes refuse the whole file, that boxes outside the picture
 * are dropped with a count, and that every reason is Russian text followed by a newline and the
 * path.
 */
#include "processing/object_list_file.h"

#include <gtest/gtest.h>

#include "processing/object_list.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// Lowest byte first, so 258 gives {2, 1, 0, 0}; a negative value goes through uint32 first, so -1
// gives four 255 bytes.
std::vector<unsigned char> Le32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    return {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
            static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
}

// A file: the count, then `records` records whose 11 fields are 100 x record + field.
std::vector<unsigned char> RctBytes(std::int32_t count, int records) {
    std::vector<unsigned char> out = Le32(count);
    for (int r = 0; r < records; ++r) {
        for (int f = 0; f < 11; ++f) {
            // Shifting field 0 by -1000 makes x1 negative, so sign handling is exercised; record 1
            // gets x1 = 100 - 1000 = -900.
            const auto v = Le32(100 * r + f - (f == 0 ? 1000 : 0));  // x1 negative
            out.insert(out.end(), v.begin(), v.end());
        }
    }
    return out;
}

// The on-disk field order is x1, x2, y1, y2, then S1, S2, bMarked, q, reserved32, reserved36, Lim;
// record 1 carries 100 + field in each, except x1.
TEST(RctFile, FieldsInOrderLittleEndian) {
    std::vector<CObjRect> recs;
    ASSERT_TRUE(ParseRct(RctBytes(2, 2), recs));
    ASSERT_EQ(recs.size(), 2u);
    const CObjRect& r = recs[1];
    EXPECT_EQ((std::vector<int>{r.x1, r.x2, r.y1, r.y2, r.S1, r.S2, r.bMarked, r.q, r.reserved32,
                                r.reserved36, r.Lim}),
              (std::vector<int>{-900, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110}));
    // Serialising the parsed records gives back the same bytes, so the count and every field
    // survive a round trip.
    EXPECT_EQ(SerializeRct(recs), RctBytes(2, 2));
}

// The cases cover a short header, negative and too large counts, record counts off by one either
// way, and a 47-byte file: one 48-byte record with its last byte cut.
TEST(RctFile, RejectsBadCountsAndSizesBeforeAnythingChanges) {
    struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"short count", {1, 0}},
        {"negative count", RctBytes(-1, 0)},
        {"count above the capacity", RctBytes(kMaxObjects + 1, 0)},
        {"fewer records than counted", RctBytes(3, 2)},
        {"more records than counted", RctBytes(1, 2)},
        {"a partial record",
         [] {
             auto b = RctBytes(1, 1);
             b.pop_back();
             return b;
         }()},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The output is pre-sized to 3, so a parse that touched it before failing would show as a
        // changed size.
        std::vector<CObjRect> out(3);
        const platform::Status s = ParseRct(c.bytes, out);
        EXPECT_FALSE(s) << c.name;
        EXPECT_FALSE(s.message.empty()) << c.name;
        EXPECT_EQ(out.size(), 3u) << c.name;

        // The picture holds one manual object with x2 = 3, so a failed load that cleared or
        // replaced the list would change nObjects or that field.
        CPicture0 pic;
        ASSERT_TRUE(AppendManualObject(pic, 1, 2, 3, 4));
        const auto path = dir.Path() / "bad.rct";
        WriteBytes(path, c.bytes);
        EXPECT_FALSE(LoadObjectListFile(path.string(), pic)) << c.name;
        EXPECT_EQ(pic.nObjects, 1) << c.name;
        EXPECT_EQ(pic.pObjects[0].x2, 3) << c.name;
    }
}

// Boxes inside a picture of 2000 x 2000: record r has x1 = y1 = 10 r, x2 = y2 = 10 r + 5, its
// other fields 100 r + field.
std::vector<CObjRect> InsideRecords(int records) {
    std::vector<CObjRect> out(static_cast<std::size_t>(records));
    for (int r = 0; r < records; ++r) {
        CObjRect& o = out[static_cast<std::size_t>(r)];
        o.x1 = o.y1 = 10 * r;
        o.x2 = o.y2 = 10 * r + 5;
        o.S1 = 100 * r + 4;
        o.S2 = 100 * r + 5;
        o.bMarked = 100 * r + 6;
        o.Lim = 100 * r + 10;
    }
    return out;
}

CPicture0 SizedPicture(int width, int height) {
    CPicture0 pic;
    pic.nWidth = width;
    pic.nHeight = height;
    return pic;
}

TEST(RctFile, LoadReplacesTheListAndAllocatesTheBlock) {
    TempDir dir;
    const auto path = dir.Path() / "objs.rct";
    WriteBytes(path, SerializeRct(InsideRecords(3)));
    CPicture0 pic = SizedPicture(2000, 2000);
    ASSERT_TRUE(LoadObjectListFile(path.string(), pic));
    // Loading the same valid file twice also succeeds, and the empty message means nothing was
    // corrected or dropped.
    EXPECT_TRUE(LoadObjectListFile(path.string(), pic).message.empty());
    // The block is allocated at full capacity, not at the size of the list read.
    EXPECT_EQ(pic.pObjects.size(), static_cast<std::size_t>(kMaxObjects));
    ASSERT_EQ(pic.nObjects, 3);
    // Record 2 has bMarked = 100 x 2 + 6 = 206; the load does not clear marks.
    EXPECT_EQ(pic.pObjects[2].bMarked, 206);  // marks taken as stored
    // A file holding only a zero count is valid and empties the list.
    WriteBytes(path, RctBytes(0, 0));
    ASSERT_TRUE(LoadObjectListFile(path.string(), pic));
    EXPECT_EQ(pic.nObjects, 0);
    EXPECT_FALSE(LoadObjectListFile((dir.Path() / "missing.rct").string(), pic));
}

// A box with x2 < x1 or y2 < y1 cannot be meant: the file is refused with the reason. Boxes
// outside the picture (a list from a larger picture, or corners at the ends of the int32 range
// whose areas would overflow every later product) are dropped, and the load says how many.
TEST(RctFile, InvertedBoxesAreRefusedAndBoxesOutsideThePictureDropped) {
    TempDir dir;
    const auto path = dir.Path() / "objs.rct";
    for (const bool yAxis : {false, true}) {
        // Record 1 of InsideRecords gets x2 (or y2) = 10 - 1 = 9, one less than its x1 (or y1).
        std::vector<CObjRect> recs = InsideRecords(2);
        (yAxis ? recs[1].y2 : recs[1].x2) = (yAxis ? recs[1].y1 : recs[1].x1) - 1;
        std::vector<CObjRect> out(1);
        const platform::Status st = ParseRct(SerializeRct(recs), out);
        EXPECT_FALSE(st);
        // Objects are numbered from 1 in the reason, so the record at index 1 is object 2.
        EXPECT_EQ(st.message, "объект 2: x2 < x1 или y2 < y1");
        EXPECT_EQ(out.size(), 1u);
        WriteBytes(path, SerializeRct(recs));
        // ReadRctFile wraps the ParseRct reason in a prefix, a full stop, a newline and the path.
        EXPECT_EQ(ReadRctFile(path.string(), out).message,
                  "Неверный файл объектов: объект 2: x2 < x1 или y2 < y1.\n" + path.string());
    }

    // Record 0 spans the whole int32 range on both axes, which places it outside any picture.
    std::vector<CObjRect> recs = InsideRecords(4);
    recs[0].x1 = INT32_MIN;
    recs[0].y1 = INT32_MIN;
    recs[0].x2 = INT32_MAX;
    recs[0].y2 = INT32_MAX;
    // Pixel coordinates are inclusive, so in a picture 100 wide the last valid x2 is 99.
    recs[2].x2 = 100;  // one column past a picture 100 wide
    WriteBytes(path, SerializeRct(recs));
    CPicture0 pic = SizedPicture(100, 50);
    // Both dropped boxes lead to a successful load with a message, not a failure.
    const platform::Status st = LoadObjectListFile(path.string(), pic);
    ASSERT_TRUE(st);
    EXPECT_EQ(st.message,
              "Файл объектов прочитан с исправлениями: объектов вне изображения "
              "пропущено: 2.\n" +
                  path.string());
    // The survivors are records 1 and 3, whose x1 values are 10 and 30, kept in file order.
    ASSERT_EQ(pic.nObjects, 2);
    EXPECT_EQ(pic.pObjects[0].x1, 10);
    EXPECT_EQ(pic.pObjects[1].x1, 30);
}

TEST(RctFile, ReasonsAreTheOperatorsRussianText) {
    TempDir dir;
    const auto path = dir.Path() / "bad.rct";
    std::vector<unsigned char> longFile = Le32(2);
    // The count says 2 and the rest is zero bytes; the expected reason shows that a file longer
    // than the count needs is rejected as well.
    longFile.resize(3000000);  // longer than any list: only its start is read
    const std::pair<std::vector<unsigned char>, const char*> cases[] = {
        {{1, 0}, "Неверный файл объектов: файл короче 4 байт."},
        {Le32(-1), "Неверный файл объектов: число объектов -1 вне пределов 0..50000."},
        {RctBytes(3, 2), "Неверный файл объектов: для 3 объектов нужно 136 байт, а в файле 92."},
        {longFile, "Неверный файл объектов: для 2 объектов нужно 92 байт, а в файле 3000000."},
    };
    for (const auto& [bytes, why] : cases) {
        WriteBytes(path, bytes);
        std::vector<CObjRect> out;
        EXPECT_EQ(ReadRctFile(path.string(), out).message, std::string(why) + "\n" + path.string());
    }
    std::vector<CObjRect> out;
    const std::string missing = (dir.Path() / "missing.rct").string();
    // Only the prefix is compared (rfind at position 0), so whatever reason text follows the path
    // is not tested.
    EXPECT_EQ(
        ReadRctFile(missing, out).message.rfind("Не удается открыть файл\n" + missing + "\n", 0),
        0u);
}

TEST(RctFile, FullListRoundTrips) {
    TempDir dir;
    const auto path = dir.Path() / "full.rct";
    std::vector<CObjRect> recs(kMaxObjects);
    for (int i = 0; i < kMaxObjects; ++i) recs[i].Lim = i;
    ASSERT_TRUE(WriteRctFile(path.string(), recs));
    // A full list writes 4 + 44 x kMaxObjects bytes, which is expected to equal kRctMaxFileSize.
    EXPECT_EQ(ReadBytes(path).size(), kRctMaxFileSize);
    std::vector<CObjRect> back;
    ASSERT_TRUE(ReadRctFile(path.string(), back));
    ASSERT_EQ(back.size(), recs.size());
    EXPECT_EQ(back.back().Lim, kMaxObjects - 1);
    // One record over capacity makes the write fail.
    recs.emplace_back();
    EXPECT_FALSE(WriteRctFile(path.string(), recs));
}

TEST(RctFile, WriteFailureIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    // A path whose parent directories do not exist must be reported as a failure.
    EXPECT_FALSE(WriteRctFile((dir.Path() / "no" / "such" / "dir.rct").string(), {}));
    const auto path = dir.Path() / "keep.rct";
    WriteBytes(path, RctBytes(1, 1));
    // With only read and execute permission on the directory, no new entry can be created in it.
    std::filesystem::permissions(
        dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::vector<CObjRect> recs(2);
    const platform::Status s = WriteRctFile(path.string(), recs);
    // Write permission is restored right after the write, so TempDir can remove the directory.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    if (!s) {  // root may write anyway
        EXPECT_EQ(ReadBytes(path), RctBytes(1, 1));
    }
}

}  // namespace
