// The two calibration files: .scl (scale rows) and .sca (objective table), field by field,
// refused whole when a size or count does not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "picture/objective_table_file.h"
#include "picture/scale_table_file.h"
#include "platform/text.h"
#include "support/scale_maker.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads a little-endian int32: the loop starts at byte at+3 and shifts each lower byte in after
// it, so bytes 02 00 00 00 give 2. The caller must keep at+3 inside b.
std::int32_t I32At(const Bytes& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
}

// Takes the same four bytes as I32At and copies their bits into a float unchanged, so exact values
// such as 0.125f compare equal.
float F32At(const Bytes& b, std::size_t at) {
    const std::uint32_t v = static_cast<std::uint32_t>(I32At(b, at));
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// The inverse of I32At: low byte first, with no bounds check, so at+3 must already lie inside b.
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

using testing_support::ScaleRow;

// The layout is a 4-byte row count followed by 160 bytes per row, so 4 + 2 * 160 = 324. Row fields
// sit at 4, 8, 12 (unit text), 20, 24 and 28 within a row, and reserved32[127] is its last byte,
// at 4 + 159. The second row starts at 164.
TEST(SclFile, TwoRowsAre324BytesFieldByFieldAndReadBack) {
    CScale0 a = ScaleRow(100, 50.0f, "мкм", 768, 576, 10);
    a.reserved32[127] = 0x5A;  // bytes the panel does not fill travel unchanged
    const CScale0 b = ScaleRow(7, 0.25f, "mm", 1, 2, 40);
    const Bytes bytes = SerializeScl(std::vector<CScale0>{a, b});
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(I32At(bytes, 0), 2);
    EXPECT_EQ(I32At(bytes, 4 + 4), 100);
    EXPECT_EQ(F32At(bytes, 4 + 8), 50.0f);
    EXPECT_EQ(bytes[4 + 12], 0xEC);  // 'м' in CP1251
    EXPECT_EQ(I32At(bytes, 4 + 20), 768);
    EXPECT_EQ(I32At(bytes, 4 + 24), 576);
    EXPECT_EQ(I32At(bytes, 4 + 28), 10);
    EXPECT_EQ(bytes[4 + 159], 0x5A);
    EXPECT_EQ(I32At(bytes, 164 + 28), 40);

    std::vector<CScale0> out;
    ASSERT_TRUE(ParseScl(bytes, out));
    ASSERT_EQ(out.size(), 2u);
    // Parsing and then serializing again must give back the very same bytes, reserved bytes
    // included.
    EXPECT_EQ(SerializeScl(out), bytes);
    EXPECT_EQ(platform::FixedUtf8(out[0].szUnit), "мкм");
}

// An empty table serializes to the count alone. Parsing it must clear out, which held three rows
// before.
TEST(SclFile, AnEmptyTableIsFourBytes) {
    std::vector<CScale0> out(3);
    ASSERT_TRUE(ParseScl(SerializeScl({}), out));
    EXPECT_TRUE(out.empty());
}

// Each case breaks one rule: no count, a negative count, a count above kSclMaxRows, a count of 3
// where the file holds 2 rows, one byte short, or one byte left over.
TEST(SclFile, RefusesACountThatDoesNotFitTheFile) {
    const Bytes good = SerializeScl(
        std::vector<CScale0>{ScaleRow(1, 1, "a", 0, 0, 0), ScaleRow(2, 2, "b", 0, 0, 0)});
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes negative = good, huge = good, more = good, shortOne(good.begin(), good.end() - 1),
          longOne = good;
    PutI32(negative, 0, -1);
    PutI32(huge, 0, kSclMaxRows + 1);
    PutI32(more, 0, 3);
    longOne.push_back(0);
    const Case cases[] = {
        {"empty", {}},           {"three bytes", {1, 0, 0}}, {"negative", negative}, {"huge", huge},
        {"count too big", more}, {"short", shortOne},        {"trailing", longOne},
    };
    for (const Case& c : cases) {
        // The sentinel row shows that a refused file leaves out exactly as it was, neither cleared
        // nor partly filled.
        std::vector<CScale0> out(1, ScaleRow(9, 9, "x", 9, 9, 9));
        const platform::Status st = ParseScl(c.bytes, out);
        EXPECT_FALSE(st) << c.name;
        EXPECT_FALSE(st.message.empty()) << c.name;
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].nPixels, 9) << c.name;
    }
}

TEST(SclFile, WritesAndReadsAFile) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "t.scl").string();
    const std::vector<CScale0> rows = {ScaleRow(3, 1.5f, "um", 4, 5, 6)};
    ASSERT_TRUE(WriteSclFile(path, rows));
    std::vector<CScale0> out;
    ASSERT_TRUE(ReadSclFile(path, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].nPixels, 3);
    // Writing into a folder that does not exist must report failure.
    EXPECT_FALSE(WriteSclFile((dir.Path() / "no" / "t.scl").string(), rows));
}

// Values are placed at both ends of the table. rows[19].fUnitsPerPixel[15] is the last float of
// the file, so a wrong row size shows up in the offset check.
ObjectiveTable SampleTable() {
    ObjectiveTable t;
    platform::SetFixedUtf8(t.szEyepiece, "Окуляр 1/2\"");
    platform::SetFixedUtf8(t.szUnit, "мкм");
    t.nHundred = 100;
    t.nRows = 2;
    t.nColumns = 7;
    t.reserved276[0] = 0x11;
    t.rows[0].w = 768;
    t.rows[0].h = 576;
    t.rows[0].fUnitsPerPixel[0] = 0.5f;
    t.rows[1].w = 640;
    t.rows[1].fUnitsPerPixel[6] = 0.125f;
    t.rows[19].fUnitsPerPixel[15] = 3.0f;
    return t;
}

// The offsets are: text at 0 and 256, counts at 264, 268 and 272, reserved bytes from 276, and
// rows from 532. Each row is 72 bytes (w, h, then 16 floats), so row 19, column 15 lies at 532 +
// 19 * 72 + 8 + 15 * 4 = 1968, and the file ends at 1972.
TEST(ScaFile, Is1972BytesWithEachFieldAtItsOffset) {
    const Bytes b = SerializeSca(SampleTable());
    ASSERT_EQ(b.size(), 1972u);
    EXPECT_EQ(b[0], 0xCE);  // 'О' in CP1251
    EXPECT_EQ(b[256], 0xEC);
    EXPECT_EQ(I32At(b, 264), 100);
    EXPECT_EQ(I32At(b, 268), 2);
    EXPECT_EQ(I32At(b, 272), 7);
    EXPECT_EQ(b[276], 0x11);
    EXPECT_EQ(I32At(b, 532), 768);
    EXPECT_EQ(I32At(b, 536), 576);
    EXPECT_EQ(F32At(b, 540), 0.5f);
    EXPECT_EQ(I32At(b, 532 + 72), 640);
    EXPECT_EQ(F32At(b, 532 + 72 + 8 + 6 * 4), 0.125f);
    EXPECT_EQ(F32At(b, 1968), 3.0f);

    ObjectiveTable out;
    ASSERT_TRUE(ParseSca(b, out));
    EXPECT_EQ(SerializeSca(out), b);
}

// Seven columns and two rows are accepted. Eight or negative columns, 21 or negative rows, and any
// size other than 1972 are refused.
TEST(ScaFile, RefusesAWrongSizeOrCount) {
    const Bytes good = SerializeSca(SampleTable());
    Bytes columns8 = good, columnsNeg = good, rows21 = good, rowsNeg = good;
    PutI32(columns8, 272, 8);
    PutI32(columnsNeg, 272, -1);
    PutI32(rows21, 268, 21);
    PutI32(rowsNeg, 268, -5);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short", Bytes(good.begin(), good.end() - 1)},
        {"long",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"eight columns", columns8},
        {"negative columns", columnsNeg},
        {"21 rows", rows21},
        {"negative rows", rowsNeg},
    };
    // nRows = 3 and rows[0].w == 0 afterwards prove that a refused parse writes nothing into out.
    for (const Case& c : cases) {
        ObjectiveTable out;
        out.nRows = 3;
        EXPECT_FALSE(ParseSca(c.bytes, out)) << c.name;
        EXPECT_EQ(out.nRows, 3) << c.name;
        EXPECT_EQ(out.rows[0].w, 0) << c.name;
    }
}

}  // namespace

namespace {

// Rows every calibrated measure could not use (no pixels to divide by, a value that is not a
// number) are dropped on reading, and the reader says how many.
TEST(SclFile, UnusableRowsAreDroppedWithANote) {
    // Four of the six rows are unusable: zero pixels, negative pixels, a NaN value and an infinite
    // value. The two kept rows stay in their file order.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<CScale0> rows = {
        ScaleRow(10, 1.0f, "a", 0, 0, 0), ScaleRow(0, 1.0f, "b", 0, 0, 0),
        ScaleRow(-3, 1.0f, "c", 0, 0, 0), ScaleRow(5, nan, "d", 0, 0, 0),
        ScaleRow(5, inf, "e", 0, 0, 0),   ScaleRow(7, 2.0f, "f", 0, 0, 0)};
    std::vector<CScale0> out;
    const platform::Status st = ParseScl(SerializeScl(rows), out);
    ASSERT_TRUE(st);
    EXPECT_EQ(st.message, "строк без пикселов или без числового значения пропущено: 4");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].nPixels, 10);
    EXPECT_EQ(out[1].nPixels, 7);
    // The note appears only when something was dropped; a clean file gives an empty message.
    EXPECT_TRUE(ParseScl(SerializeScl(std::vector<CScale0>{rows[0]}), out).message.empty());
}

TEST(SclFile, ReasonsAreTheOperatorsRussianText) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "t.scl").string();
    // The count is rewritten to 2 on a one-row file, so the reader needs 4 + 2 * 160 = 324 bytes
    // but finds 164.
    Bytes counted = SerializeScl(std::vector<CScale0>{ScaleRow(1, 1, "a", 0, 0, 0)});
    PutI32(counted, 0, 2);
    const std::pair<Bytes, const char*> cases[] = {
        {{1, 0}, "Неверный файл масштабов: файл короче 4 байт."},
        {{0xFF, 0xFF, 0xFF, 0xFF},
         "Неверный файл масштабов: число строк -1 вне пределов 0..65536."},
        {counted, "Неверный файл масштабов: для 2 строк нужно 324 байт, а в файле 164."},
    };
    // Each reason is followed by a newline and the file's path.
    for (const auto& [bytes, why] : cases) {
        testing_support::WriteBytes(path, bytes);
        std::vector<CScale0> out;
        EXPECT_EQ(ReadSclFile(path, out).message, why + ("\n" + path));
    }
    std::vector<CScale0> out;
    const std::string none = (dir.Path() / "none.scl").string();
    // rfind from position 0 returning 0 means the message starts with the prefix; whatever follows
    // the path is not fixed.
    EXPECT_EQ(ReadSclFile(none, out).message.rfind("Не удается открыть файл\n" + none + "\n", 0),
              0u);
}

// One NaN and one negative infinity become 0.0f and are counted in the note. Every other value,
// such as rows[0].fUnitsPerPixel[0], keeps its value.
TEST(ScaFile, ValuesThatAreNotNumbersBecomeZeroWithANote) {
    ObjectiveTable t = SampleTable();
    t.rows[0].fUnitsPerPixel[1] = std::numeric_limits<float>::quiet_NaN();
    t.rows[3].fUnitsPerPixel[15] = -std::numeric_limits<float>::infinity();
    ObjectiveTable out;
    const platform::Status st = ParseSca(SerializeSca(t), out);
    ASSERT_TRUE(st);
    EXPECT_EQ(st.message, "нечисловых значений заменено нулями: 2");
    EXPECT_EQ(out.rows[0].fUnitsPerPixel[1], 0.0f);
    EXPECT_EQ(out.rows[3].fUnitsPerPixel[15], 0.0f);
    EXPECT_EQ(out.rows[0].fUnitsPerPixel[0], 0.5f);
    EXPECT_TRUE(ParseSca(SerializeSca(SampleTable()), out).message.empty());

    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "t.sca").string();
    // A file one byte short of 1972 is refused, and the reason names both sizes.
    testing_support::WriteBytes(path, Bytes(1971, 0));
    EXPECT_EQ(
        ReadScaFile(path, out).message,
        "Неверный файл таблицы объективов: размер файла 1971 байт, а должен быть 1972.\n" + path);
}

}  // namespace
