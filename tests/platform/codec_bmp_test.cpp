/*
 * Tests the BMP reader and writer. ReadBmpInfo checks the file header and fills BmpInfo before any
 * pixel memory is allocated. ReadBmpPixels then writes rows of 8 bits (indexed, for depths up to
 * 8) or 24 bits (for 24 and 32). Files come from BmpBuilder specs, and the results are compared
 * with ExpectedBmpRows for the same spec. Status codes separate corrupt, unsupported, too-large
 * and incomplete files, and CodecStatusText turns them into Russian text for the operator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/byte_source.h"
#include "platform/codec/bmp_format.h"
#include "platform/codec/codec_session.h"
#include "support/bmp_builder.h"

namespace {

using platform::CodecCode;
using testing_support::BmpSpec;
using testing_support::BuildBmp;
using testing_support::ExpectedBmpRows;

struct Decoded {
    platform::Status status;
    platform::ImageInfo info;
    std::vector<std::uint8_t> rows;
};

// DecodeBmp stops after the header if it fails, so info is filled even for a refused file.
Decoded DecodeBmp(const std::vector<std::uint8_t>& file) {
    Decoded d;
    platform::MemorySource src(file);
    platform::BmpInfo info;
    d.status = platform::ReadBmpInfo(src, info);
    d.info = info.image;
    if (!d.status.Ok()) return d;
    // The buffer is pre-filled with 0x55, so any byte the reader fails to write shows up when
    // compared with the expected rows.
    d.rows.assign(static_cast<std::size_t>(info.image.PixelBytes()), 0x55);
    d.status = platform::ReadBmpPixels(src, info, d.rows.data(), d.rows.size());
    return d;
}

// Every supported depth at the widths that exercise row padding, stored both ways.
TEST(BmpReader, DeliversExactRowsAndColourTables) {
    for (int bits : {1, 4, 8, 24, 32}) {
        for (int width : {1, 2, 3, 5}) {
            // A negative height in the spec means rows are stored top-down. The reader always
            // reports the positive height.
            for (int sign : {1, -1}) {
                BmpSpec s;
                s.bits = bits;
                s.width = width;
                s.height = 3 * sign;
                SCOPED_TRACE(testing::Message()
                             << bits << " bits, width " << width << (sign < 0 ? " top-down" : ""));
                const Decoded d = DecodeBmp(BuildBmp(s));
                ASSERT_EQ(d.status.code, CodecCode::kOk) << d.status.message;
                EXPECT_EQ(d.info.width, width);
                EXPECT_EQ(d.info.height, 3);
                // Depths of 1, 4 and 8 bits are expanded to one index byte per pixel, and 24 and
                // 32 bits are delivered as 24.
                EXPECT_EQ(d.info.bits, bits <= 8 ? 8 : 24);
                EXPECT_EQ(d.rows, ExpectedBmpRows(s));
                if (bits <= 8) {
                    ASSERT_EQ(d.info.paletteEntries, 1 << bits);
                    // All 256 palette entries are checked, and entries past 1 << bits must be
                    // zero.
                    for (int i = 0; i < 256; ++i) {
                        const platform::RgbQuad want = i < (1 << bits)
                                                           ? testing_support::FixturePaletteEntry(i)
                                                           : platform::RgbQuad{};
                        EXPECT_EQ(d.info.palette[i].rgbBlue, want.rgbBlue) << i;
                        EXPECT_EQ(d.info.palette[i].rgbGreen, want.rgbGreen) << i;
                        EXPECT_EQ(d.info.palette[i].rgbRed, want.rgbRed) << i;
                    }
                }
            }
        }
    }
}

TEST(BmpReader, ReadsLongerHeadersAndStandardMasks) {
    // Info headers of 52, 56, 108 and 124 bytes are read, and the pixels still start where the
    // file offset says.
    for (std::uint32_t infoSize : {52u, 56u, 108u, 124u}) {
        BmpSpec s;
        s.width = 3;
        s.height = 2;
        s.bits = 8;
        s.infoSize = infoSize;
        const Decoded d = DecodeBmp(BuildBmp(s));
        ASSERT_EQ(d.status.code, CodecCode::kOk) << infoSize;
        EXPECT_EQ(d.rows, ExpectedBmpRows(s));
    }
    BmpSpec masks;
    masks.width = 5;
    masks.height = 2;
    masks.bits = 32;
    // Compression 3 with masks at 32 bits is the standard mask layout, and it is accepted.
    masks.compression = 3;
    masks.masks = true;
    const Decoded d = DecodeBmp(BuildBmp(masks));
    ASSERT_EQ(d.status.code, CodecCode::kOk) << d.status.message;
    EXPECT_EQ(d.rows, ExpectedBmpRows(masks));
}

// bfSize and biSizeImage say nothing about the pixel block: it is stride x height.
TEST(BmpReader, IgnoresAWrongFileSize) {
    BmpSpec s;
    s.width = 5;
    s.height = 4;
    // The file-size field says 7 bytes. It is ignored, and the rows are still read in full.
    s.bfSize = 7;
    const Decoded d = DecodeBmp(BuildBmp(s));
    ASSERT_EQ(d.status.code, CodecCode::kOk);
    EXPECT_EQ(d.rows, ExpectedBmpRows(s));
}

// Pixels naming colours past the short table keep their numbers (those entries are zero) and
// the file is reported as damaged, with how many there are.
TEST(BmpReader, ShortColourTableLeavesTheRestZero) {
    BmpSpec s;
    s.width = 5;
    s.height = 2;
    s.bits = 8;
    // The table has only 20 entries, but the fixture's pixels use larger indexes.
    s.paletteEntries = 20;
    s.clrUsed = 20;
    const Decoded d = DecodeBmp(BuildBmp(s));
    const std::vector<std::uint8_t> want = ExpectedBmpRows(s);
    EXPECT_EQ(d.rows, want);
    const auto past = std::count_if(want.begin(), want.end(), [](auto v) { return v >= 20; });
    ASSERT_EQ(past, 4);  // indexes 22, 29, 25 and 32 of the fixture
    ASSERT_EQ(d.status.code, CodecCode::kIncomplete);
    EXPECT_NE(d.status.message.find("у 4 точек номер цвета за пределами таблицы"),
              std::string::npos)
        << d.status.message;
    EXPECT_EQ(d.info.paletteEntries, 20);
    // The fixture's green for entry i is 255 - i, so entry 19 is 236. Entries 20 and up stay zero.
    EXPECT_EQ(d.info.palette[19].rgbGreen, 255 - 19);
    EXPECT_EQ(d.info.palette[20].rgbGreen, 0);
    EXPECT_EQ(d.info.palette[255].rgbGreen, 0);
}

struct HostileCase {
    const char* name;
    BmpSpec spec;
    std::size_t cutTo;  // 0: whole file
    CodecCode want;
};

TEST(BmpReader, RefusesHostileHeadersBeforeAllocating) {
    auto spec = [](auto change) {
        BmpSpec s;
        s.width = 4;
        s.height = 4;
        s.bits = 8;
        change(s);
        // maxRows is set after the change, so even the 20000 x 20000 case builds only four rows,
        // and the header is refused before a pixel buffer that size is allocated.
        s.maxRows = 4;
        return s;
    };
    const HostileCase cases[] = {
        {"zero width", spec([](BmpSpec& s) { s.width = 0; }), 0, CodecCode::kCorrupt},
        {"negative width", spec([](BmpSpec& s) { s.width = -4; }), 0, CodecCode::kCorrupt},
        {"zero height", spec([](BmpSpec& s) { s.height = 0; }), 0, CodecCode::kCorrupt},
        {"most negative height", spec([](BmpSpec& s) { s.height = INT32_MIN; }), 0,
         CodecCode::kCorrupt},
        {"too wide", spec([](BmpSpec& s) {
             // A width of 30001 is past the accepted width, even with one row.
             s.width = 30001;
             s.height = 1;
         }),
         0, CodecCode::kTooLarge},
        {"above a gigabyte", spec([](BmpSpec& s) {
             // 20000 x 20000 pixels at 3 bytes is 1.2 billion bytes, which is over a gigabyte.
             s.bits = 24;
             s.width = 20000;
             s.height = 20000;
         }),
         0, CodecCode::kTooLarge},
        {"odd depth", spec([](BmpSpec& s) { s.bits = 7; }), 0, CodecCode::kCorrupt},
        {"16 bits", spec([](BmpSpec& s) { s.bits = 16; }), 0, CodecCode::kUnsupported},
        {"RLE", spec([](BmpSpec& s) { s.compression = 1; }), 0, CodecCode::kUnsupported},
        {"unknown compression", spec([](BmpSpec& s) { s.compression = 99; }), 0,
         CodecCode::kUnsupported},
        {"masks at 8 bits", spec([](BmpSpec& s) { s.compression = 3; }), 0,
         CodecCode::kUnsupported},
        {"header size", spec([](BmpSpec& s) { s.infoSize = 41; }), 0, CodecCode::kCorrupt},
        {"OS/2 header", spec([](BmpSpec& s) { s.infoSize = 12; }), 0, CodecCode::kUnsupported},
        {"colour count", spec([](BmpSpec& s) { s.clrUsed = 300; }), 0, CodecCode::kCorrupt},
        {"table runs into the pixels", spec([](BmpSpec& s) { s.offBitsAdjust = -8; }), 0,
         CodecCode::kCorrupt},
        {"header cut short", spec([](BmpSpec&) {}), 30, CodecCode::kCorrupt},
        {"table cut short", spec([](BmpSpec&) {}), 14 + 40 + 100, CodecCode::kCorrupt},
    };
    for (const HostileCase& c : cases) {
        std::vector<std::uint8_t> file = BuildBmp(c.spec);
        // The cut lengths are 30 bytes (inside the 40-byte info header) and 14 + 40 + 100 bytes
        // (100 bytes into the 1024-byte table for 8 bits).
        if (c.cutTo) file.resize(c.cutTo);
        platform::MemorySource src(file);
        platform::BmpInfo info;
        const platform::Status st = platform::ReadBmpInfo(src, info);
        EXPECT_EQ(st.code, c.want) << c.name;
        // The operator reads the reason in Russian; only format names stay Latin.
        std::string text = platform::CodecStatusText(st);
        // Format names are removed from the text before the check, because they are the only Latin
        // text allowed.
        for (const std::string name : {"BMP", "RLE", "OS/2", "Image.dll", " x "})
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.erase(at, name.size());
        EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << c.name << ": " << platform::CodecStatusText(st);
    }
    // The file starts with B but not BM, so it is reported as an unknown format, not as a corrupt
    // BMP.
    const std::vector<std::uint8_t> notBmp = {'B', 'X', 0, 0};
    platform::MemorySource src(notBmp);
    platform::BmpInfo info;
    EXPECT_EQ(platform::ReadBmpInfo(src, info).code, CodecCode::kUnknownFormat);
}

TEST(CodecStatusText, KeepsALibrarysEnglishDiagnosticOutOfTheOperatorsText) {
    using platform::CodecFail;
    // A detail written only in Latin letters is dropped, leaving the generic Russian line. A
    // Russian detail is added on a second line. With kOk the message is returned as it is.
    EXPECT_EQ(platform::CodecStatusText(CodecFail(CodecCode::kCorrupt, "Not a JPEG file")),
              "Файл изображения повреждён");
    EXPECT_EQ(platform::CodecStatusText(CodecFail(CodecCode::kCorrupt, "заголовок BMP обрезан")),
              "Файл изображения повреждён\nзаголовок BMP обрезан");
    EXPECT_EQ(platform::CodecStatusText(CodecFail(CodecCode::kOk, "нет")), "нет");
}

// A file cut inside its rows: the rows it holds are exact, the rest zero, and it says so.
TEST(BmpReader, TruncatedFileGivesZeroRowsAndSaysSo) {
    for (int bits : {8, 24, 32}) {
        for (int sign : {1, -1}) {
            BmpSpec s;
            s.width = 5;
            s.height = 4 * sign;
            s.bits = bits;
            std::vector<std::uint8_t> file = BuildBmp(s);
            // File row strides for width 5 are 8 bytes at 8 bits, 16 at 24 bits and 20 at 32 bits.
            const std::int64_t fileStride = platform::DibStride(bits, 5);
            // Rows 2 and 3 are cut away, plus the last 3 bytes of row 1. At 8 bits those 3 bytes
            // are only padding. At 24 bits, 13 of the 15 pixel bytes remain. At 32 bits, 17 of 20
            // bytes arrive, which is four whole pixels (12 output bytes) plus the first byte of
            // the fifth pixel.
            file.resize(file.size() - 2 * fileStride - 3);  // row 3 of 4 is cut inside
            SCOPED_TRACE(testing::Message() << bits << (sign < 0 ? " top-down" : ""));
            const Decoded d = DecodeBmp(file);
            ASSERT_EQ(d.status.code, CodecCode::kIncomplete);
            std::vector<std::uint8_t> want = ExpectedBmpRows(s);
            const std::int64_t stride = platform::DibStride(bits <= 8 ? 8 : 24, 5);
            // Output rows follow file order for a bottom-up file and the reverse order for a
            // top-down file.
            const auto row = [&](int fileRow) { return sign < 0 ? 3 - fileRow : fileRow; };
            // File row 0 is whole; row 1 keeps the pixel bytes that arrived (all five at 8
            // bits, where only its padding is cut; 13 of 15 at 24 and 32 bits); rows 2 and 3 are
            // gone.
            const int kept = bits == 8 ? 5 : 13;
            std::fill(want.begin() + row(1) * stride + kept, want.begin() + (row(1) + 1) * stride,
                      0);
            std::fill_n(want.begin() + row(2) * stride, stride, 0);
            std::fill_n(want.begin() + row(3) * stride, stride, 0);
            EXPECT_EQ(d.rows, want);
        }
    }
}

TEST(BmpWriter, RoundTripsEveryWidthAndBothDepths) {
    for (int bits : {8, 24}) {
        for (int width : {1, 2, 3, 5}) {
            BmpSpec s;
            s.bits = bits;
            s.width = width;
            s.height = 3;
            const std::vector<std::uint8_t> rows = ExpectedBmpRows(s);
            platform::RgbQuad table[256];
            for (int i = 0; i < 256; ++i) table[i] = testing_support::FixturePaletteEntry(i);
            // One table is passed for both depths. The 24-bit case reads no palette from the file
            // it writes.
            const platform::EncodeInput in{rows.data(), rows.size(), width, 3, bits, table};
            std::vector<std::uint8_t> file;
            ASSERT_TRUE(platform::EncodeBmp(in, file).Ok());
            const Decoded d = DecodeBmp(file);
            ASSERT_EQ(d.status.code, CodecCode::kOk);
            EXPECT_EQ(d.rows, rows) << bits << " " << width;
            if (bits == 8) {
                // An 8-bit file written by EncodeBmp carries a full 256-entry table, and entry 200
                // survives the round trip.
                EXPECT_EQ(d.info.paletteEntries, 256);
                EXPECT_EQ(d.info.palette[200].rgbRed, table[200].rgbRed);
            }
        }
    }
}

}  // namespace
