// .col files: one pseudo-colour division, 2052 bytes field by field, refused whole when its size,
// count or a width in use cannot be meant.
#include "picture/pseudo_palette_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/messages.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v little-endian, least significant byte first, at byte offset at.
void PutI32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Unequal widths test that the file's widths come back as they were. Slots 200 and 255 lie past
// the count of 3 and are still written and read.
PseudoPalette Uneven() {
    PseudoPalette p;
    p.nIntervals = 3;
    p.nWidth[0] = 100;
    p.nWidth[1] = 300;
    p.nWidth[2] = 112;
    p.nWidth[200] = 77;  // beyond the count: kept as it is
    p.clrInterval[0] = platform::Rgb(1, 2, 3);
    p.clrInterval[1] = platform::Rgb(250, 128, 0);
    p.clrInterval[255] = platform::Rgb(9, 8, 7);
    return p;
}

TEST(ColFile, WrittenFieldByFieldAndReadBackByteForByte) {
    const Bytes bytes = SerializeCol(Uneven());
    ASSERT_EQ(bytes.size(), 2052u);
    // Count, then widths, then colours red, green, blue, 0.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{3, 0, 0, 0, 100, 0, 0, 0}));
    // A width of 300 is stored as 44 + 1 × 256.
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{44, 1, 0, 0}));
    // The widths begin at offset 4, four bytes each, so slot 200 starts at byte 804.
    EXPECT_EQ(bytes[4 + 4 * 200], 77);
    // The colours start at 4 + 256 × 4 = 1028 and hold red, green, blue and then a zero byte.
    EXPECT_EQ(Bytes(bytes.begin() + 1028, bytes.begin() + 1036),
              (Bytes{1, 2, 3, 0, 250, 128, 0, 0}));
    // Colour slot 255 takes the last four bytes, since 1028 + 1024 = 2052.
    EXPECT_EQ(Bytes(bytes.begin() + 1028 + 4 * 255, bytes.end()), (Bytes{9, 8, 7, 0}));

    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "pal.col").string();
    ASSERT_TRUE(WriteColFile(path, Uneven()));
    EXPECT_EQ(testing_support::ReadBytes(path), bytes);
    PseudoPalette back;
    const platform::Status st = ReadColFile(path, back);
    ASSERT_TRUE(st) << st.message;
    EXPECT_TRUE(st.message.empty());
    EXPECT_EQ(SerializeCol(back), bytes);
    EXPECT_EQ(back.nWidth[1], 300);  // the file's widths, not equal ones
}

TEST(ColFile, TheReservedColourByteIsReadAndWrittenAsZero) {
    Bytes bytes = SerializeCol(Uneven());
    // A nonzero reserved byte in colour 0 does not refuse the file. It is cleared, and one notice
    // gives the number of colours corrected.
    bytes[1028 + 3] = 0xAB;
    PseudoPalette p;
    const platform::Status st = ParseCol(bytes, p);
    ASSERT_TRUE(st);
    EXPECT_EQ(st.message, "цветов с ненулевым четвёртым байтом исправлено: 1");  // said once
    EXPECT_EQ(p.clrInterval[0], platform::Rgb(1, 2, 3));
    PseudoPalette high = Uneven();
    // A high byte set in memory is dropped on writing, so the output matches the plain palette.
    high.clrInterval[1] |= 0xFF000000u;
    EXPECT_EQ(SerializeCol(high), SerializeCol(Uneven()));
}

// Each case holds the file size to cut or extend to, the count written at offset 0 and the width
// of interval 1 written at offset 8.
struct BadCase {
    const char* name;
    std::size_t size;
    std::int32_t count;
    std::int32_t width1;
    const char* message;
};

class ColFileRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(ColFileRefused, LeavesThePaletteAsItWasAndSaysWhy) {
    const BadCase& c = GetParam();
    Bytes bytes = SerializeCol(Uneven());
    PutI32(bytes, 0, c.count);
    PutI32(bytes, 8, c.width1);
    // Resizing cuts the file short, or pads it with zero bytes when it is longer.
    bytes.resize(c.size);
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "bad.col").string();
    testing_support::WriteBytes(path, bytes);
    PseudoPalette p;
    // Known values in p show that a refused file changes nothing.
    p.nIntervals = 16;
    p.nWidth[0] = 32;
    const platform::Status st = ReadColFile(path, p);
    EXPECT_FALSE(st);
    // The message is the reason, then a newline and the path.
    EXPECT_EQ(st.message, c.message + ("\n" + path));
    EXPECT_EQ(p.nIntervals, 16);
    EXPECT_EQ(p.nWidth[0], 32);
}

// The cases cover sizes one byte short, one byte long and empty, counts of 0, 257 and -1 outside
// 1..256, and a negative width in a slot within the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColFileRefused,
    ::testing::Values(BadCase{"Short", 2051, 3, 300,
                              "Неверный файл палитры: размер файла 2051 байт, а должен быть 2052."},
                      BadCase{"Long", 2053, 3, 300,
                              "Неверный файл палитры: размер файла 2053 байт, а должен быть 2052."},
                      BadCase{"Empty", 0, 3, 300,
                              "Неверный файл палитры: размер файла 0 байт, а должен быть 2052."},
                      BadCase{"CountZero", 2052, 0, 300,
                              "Неверный файл палитры: число интервалов 0 вне пределов 1..256."},
                      BadCase{"Count257", 2052, 257, 300,
                              "Неверный файл палитры: число интервалов 257 вне пределов 1..256."},
                      BadCase{"CountNegative", 2052, -1, 300,
                              "Неверный файл палитры: число интервалов -1 вне пределов 1..256."},
                      BadCase{"NegativeWidth", 2052, 3, -5,
                              "Неверный файл палитры: ширина интервала 1 меньше нуля (-5)."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColFile, ABigFileIsMeasuredNotReadAndAMissingOneCannotBeOpened) {
    testing_support::TempDir dir;
    const std::string big = (dir.Path() / "big.col").string();
    // A 1 MiB file is refused by its size alone, with that size in the message.
    testing_support::WriteBytes(big, Bytes(1 << 20, 1));
    PseudoPalette p;
    EXPECT_EQ(ReadColFile(big, p).message,
              "Неверный файл палитры: размер файла 1048576 байт, а должен быть 2052.\n" + big);
    const std::string none = (dir.Path() / "none.col").string();
    // Only the start of the message is checked: the open failure, the path and a newline.
    EXPECT_EQ(ReadColFile(none, p).message.rfind("Не удается открыть файл\n" + none + "\n", 0), 0u);
}

TEST(ColFile, AFailedWriteIsReportedAndLeavesTheOldFile) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "pal.col").string();
    ASSERT_TRUE(WriteColFile(path, Uneven()));
    // The missing parent folder makes the write fail with a message.
    const platform::Status st = WriteColFile((dir.Path() / "no" / "pal.col").string(), Uneven());
    EXPECT_FALSE(st);
    EXPECT_FALSE(st.message.empty());
    // A path that is a folder cannot be replaced by a file; the old file stays whole.
    std::filesystem::create_directory(dir.Path() / "folder.col");
    EXPECT_FALSE(WriteColFile((dir.Path() / "folder.col").string(), Uneven()));
    EXPECT_EQ(testing_support::ReadBytes(path), SerializeCol(Uneven()));
    // Only pal.col and folder.col remain in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);  // no temporary left behind
}

}  // namespace
