/*
 * Checks the PNG decoder against files written by libpng itself. MakePng builds a file from the
 * Sample pattern for each colour type, depth and interlace case in kCases. Expected computes, from
 * the same pattern, the bottom-up 8- or 24-bit rows the decoder should produce, and DecodeBytes
 * runs the bytes through a codec session. Other tests halve a file, expecting the rows that
 * arrived to be kept and kIncomplete to be reported. They also patch an IHDR height, expecting a
 * size refusal from the header alone; Crc32 restores the chunk checksum that the patch breaks.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>

#include "codec_test_util.h"
#include "platform/codec/codec_session.h"
#include "platform/codec/png_codec.h"
#include "support/png_bytes.h"

namespace {

using codec_test::DecodeBytes;
using platform::CodecCode;

// For palette cases paletteEntries is the PLTE length, and 0 otherwise.
struct PngCase {
    const char* name;
    int colour;
    int depth;
    int paletteEntries;  // palette files
    bool interlaced;
};

// Sample ch of pixel (x, row from the top): below 2^depth, below the entry count for palettes.
unsigned Sample(const PngCase& c, int x, int top, int ch) {
    // Palette indices stay below the entry count. With 3 entries, x=1 and top=1 give (5+3+1) % 3 =
    // 0.
    if (c.colour == PNG_COLOR_TYPE_PALETTE) return (x * 5 + top * 3 + 1) % c.paletteEntries;
    // 16-bit samples keep 16 bits. For example, x=1, top=0, ch=0 gives 4099+77 = 4176, whose high
    // byte is 16.
    if (c.depth == 16) return (x * 4099u + top * 257u + ch * 1000u + 77u) & 0xFFFFu;
    // The mask keeps each sample below 2^depth. At depth 2, x=1, top=0, ch=0 gives 42 & 3 = 2.
    return (x * 37u + top * 11u + ch * 53u + 5u) & ((1u << c.depth) - 1u);
}

// A PNG written by libpng itself (stored, not deflated, so a cut lands in the rows).
std::vector<std::uint8_t> MakePng(const PngCase& c, int width, int height) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const int channels = testing_support::PngChannels(c.colour);
    // Packed samples are rounded up to whole bytes. Grey at width 5 needs 1 byte at depth 1 and 2
    // bytes at depth 2 (10 bits).
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * c.depth + 7) / 8;
    // Rows start at zero because sub-byte samples are ORed in below.
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes, 0));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                const unsigned v = Sample(c, x, y, ch);
                const std::size_t s = static_cast<std::size_t>(x) * channels + ch;
                if (c.depth == 16) {
                    // 16-bit samples go high byte first, the order PNG stores them.
                    rows[y][2 * s] = static_cast<png_byte>(v >> 8);
                    rows[y][2 * s + 1] = static_cast<png_byte>(v);
                } else if (c.depth == 8) {
                    rows[y][s] = static_cast<png_byte>(v);
                } else {
                    const std::size_t bit = s * c.depth;
                    // The leftmost sample takes the high bits. At depth 2, sample 1 starts at bit
                    // 2 and is shifted left by 8-2-2 = 4.
                    rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - c.depth - bit % 8));
                }
            }
        pointers.push_back(rows[y].data());
    }
    // Entry i is red i*5, green 255-i and blue i*3, each wrapped to a byte. The palette test
    // checks its last entry against these values.
    png_color table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = png_color{static_cast<png_byte>(i * 5), static_cast<png_byte>(255 - i),
                             static_cast<png_byte>(i * 3)};
    // libpng jumps back here when it fails. The empty result then makes the decode checks fail.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write the fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, testing_support::PngWriteToVector, nullptr);
    png_set_compression_level(png, 0);
    png_set_compression_buffer_size(png, 64);  // many small IDAT chunks
    png_set_IHDR(png, info, width, height, c.depth, c.colour,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only paletteEntries colours are written, so the decoder has no entries after them.
    if (c.colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, table, c.paletteEntries);
    png_write_info(png, info);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> Expected(const PngCase& c, int width, int height) {
    const bool colour = c.colour == PNG_COLOR_TYPE_RGB || c.colour == PNG_COLOR_TYPE_RGB_ALPHA;
    const int bits = colour ? 24 : 8;
    const std::int64_t stride = codec_test::Stride(bits, width);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * height), 0);
    // Palette samples stay as indices. 16-bit samples keep their high byte, and smaller depths are
    // scaled to 0..255: at depth 4, a value of 10 becomes 10*255/15 = 170.
    const auto to8 = [&](unsigned v) -> std::uint8_t {
        if (c.colour == PNG_COLOR_TYPE_PALETTE) return static_cast<std::uint8_t>(v);
        if (c.depth == 16) return static_cast<std::uint8_t>(v >> 8);
        return static_cast<std::uint8_t>(v * 255 / ((1u << c.depth) - 1u));
    };
    for (int top = 0; top < height; ++top) {
        // The top row of the file goes last in the buffer, since the rows are bottom-up.
        std::uint8_t* row = out.data() + (height - 1 - top) * stride;
        for (int x = 0; x < width; ++x) {
            if (colour) {
                // Bytes go blue, green, red. A fourth (alpha) channel is never read, and for grey
                // with alpha only channel 0 is, so alpha is dropped.
                row[3 * x] = to8(Sample(c, x, top, 2));
                row[3 * x + 1] = to8(Sample(c, x, top, 1));
                row[3 * x + 2] = to8(Sample(c, x, top, 0));
            } else {
                row[x] = to8(Sample(c, x, top, 0));
            }
        }
    }
    return out;
}

// Computes the bitwise CRC-32 with the reflected polynomial that PNG chunk checksums use.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Covers every PNG colour type at every depth the format allows, plus one interlaced RGB case and
// one interlaced palette case. Palette entry counts stay within 2^depth.
const PngCase kCases[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, 0, false},
    {"grey 2", PNG_COLOR_TYPE_GRAY, 2, 0, false},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4, 0, false},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8, 0, false},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, 0, false},
    {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0, false},
    {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0, false},
    {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, 2, false},
    {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, 3, false},
    {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, 16, false},
    {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 200, false},
    {"RGB 8", PNG_COLOR_TYPE_RGB, 8, 0, false},
    {"RGB 16", PNG_COLOR_TYPE_RGB, 16, 0, false},
    {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false},
    {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 0, false},
    {"RGB 8 interlaced", PNG_COLOR_TYPE_RGB, 8, 0, true},
    {"palette 4 interlaced", PNG_COLOR_TYPE_PALETTE, 4, 16, true},
};

TEST(PngDecoder, EveryColourTypeAndDepthGivesExactPixels) {
    for (const PngCase& c : kCases) {
        for (int width : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
            // Nine rows give each interlace pass some rows.
            const codec_test::Decoded d = DecodeBytes(MakePng(c, width, 9));
            ASSERT_TRUE(d.load.Ok()) << d.load.message;
            ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
            EXPECT_EQ(d.rows, Expected(c, width, 9));
            if (c.colour == PNG_COLOR_TYPE_PALETTE) {
                EXPECT_EQ(d.info.paletteEntries, c.paletteEntries);
                const platform::RgbQuad& last = d.info.palette[c.paletteEntries - 1];
                EXPECT_EQ(last.rgbRed, static_cast<std::uint8_t>((c.paletteEntries - 1) * 5));
                EXPECT_EQ(last.rgbGreen, 255 - (c.paletteEntries - 1));
                EXPECT_EQ(last.rgbBlue, static_cast<std::uint8_t>((c.paletteEntries - 1) * 3));
                // The fixture's table has a non-zero green at this index, so reading zero shows
                // that nothing past PLTE was copied.
                EXPECT_EQ(d.info.palette[c.paletteEntries].rgbGreen, 0);  // beyond the table
            } else if (d.info.bits == 8) {
                // Non-palette pictures decoded to 8 bits come with a grey ramp as their table.
                EXPECT_TRUE(platform::IsGreyRamp(d.info.palette));
            }
        }
    }
}

TEST(PngDecoder, CutFileKeepsTheRowsThatArrivedAndSaysSo) {
    const PngCase c{"RGB 8", PNG_COLOR_TYPE_RGB, 8, 0, false};
    std::vector<std::uint8_t> file = MakePng(c, 5, 20);
    // The header is intact, so the load succeeds and only the row data is cut.
    file.resize(file.size() / 2);
    const codec_test::Decoded d = DecodeBytes(file);
    ASSERT_TRUE(d.load.Ok());
    ASSERT_EQ(d.pixels.code, CodecCode::kIncomplete);
    const std::vector<std::uint8_t> want = Expected(c, 5, 20);
    const std::int64_t stride = codec_test::Stride(24, 5);
    int whole = 0, zero = 0;
    // Each row must be either entirely right or entirely zero. A row left at 0x55 or only partly
    // written counts as neither, and fails the sum below.
    for (int r = 0; r < 20; ++r) {
        const auto row = d.rows.begin() + r * stride;
        if (std::equal(row, row + stride, want.begin() + r * stride))
            ++whole;
        else if (std::all_of(row, row + stride, [](std::uint8_t v) { return v == 0; }))
            ++zero;
    }
    EXPECT_EQ(whole + zero, 20);
    EXPECT_GT(whole, 0);
    EXPECT_GT(zero, 0);
    // Rows arrive from the top: the top row is there, the bottom one is not.
    EXPECT_TRUE(std::equal(d.rows.end() - stride, d.rows.end(), want.end() - stride));
}

TEST(PngDecoder, RefusesBrokenAndOversizedFiles) {
    const PngCase grey{"grey 8", PNG_COLOR_TYPE_GRAY, 8, 0, false};
    std::vector<std::uint8_t> file = MakePng(grey, 4, 4);
    // Only the first eight bytes remain, too few for a header, so the load reports kCorrupt.
    file.resize(8);
    EXPECT_EQ(DecodeBytes(file).load.code, CodecCode::kCorrupt);

    EXPECT_EQ(DecodeBytes(MakePng(grey, 30001, 1)).load.code, CodecCode::kTooLarge);
    const PngCase rgb{"RGB 8", PNG_COLOR_TYPE_RGB, 8, 0, false};
    platform::ImageInfo info;
    // 20000 x 20000 x 3 bytes is above a gigabyte: refused from the header alone.
    std::vector<std::uint8_t> big = MakePng(rgb, 20000, 1);
    big[20] = 0;  // IHDR height 20000 (0x4E20), big-endian at bytes 20..23
    big[21] = 0;
    big[22] = 0x4E;
    big[23] = 0x20;
    // IHDR's type and data start at byte 12 (8 signature bytes plus the 4-byte length), and 4+13 =
    // 17 bytes end at 29, where the big-endian CRC is stored.
    const std::uint32_t crc = Crc32(big.data() + 12, 17);  // chunk type and data
    for (int k = 0; k < 4; ++k) big[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    platform::MemorySource source(big);
    // The file holds data for only one row, so this refusal has to come from the header.
    EXPECT_EQ(platform::ReadPngInfo(source, info).code, CodecCode::kTooLarge);
}

}  // namespace
