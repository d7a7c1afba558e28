/*
 * Checks the TIFF decoder on files that libtiff writes. MakeTiff writes a TiffCase (photometric,
 * depth, samples per pixel, tiles or strips, planes, orientation, compression) from the Sample
 * pattern through a temporary file. Expected gives the bottom-up 8- or 24-bit rows the decoder
 * should produce, numbered in the order rows are written to the file. BreakStrips makes strips
 * unreadable by pointing their offsets past the end of a little-endian file, and Flipped reverses
 * row order for files stored bottom row first. The tests cover exact pixels for each layout,
 * strips read on threads, the RGBA reader's bands, how each reader stops at a failing strip, and
 * files that are refused.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include "codec_test_util.h"
#include "platform/codec/tiff_codec.h"
#include "support/test_support.h"

namespace {

using codec_test::DecodeBytes;
using platform::CodecCode;

// Unless a case sets them, files are stripped, contiguous, top-left and uncompressed.
struct TiffCase {
    const char* name;
    std::uint16_t photometric;
    std::uint16_t bps;
    std::uint16_t spp;
    bool tiled = false;
    bool separate = false;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    std::uint16_t compression = COMPRESSION_NONE;
};

// The mask keeps each sample below 2^bps. At bps 1, x=0, top=0, ch=0 gives 5 & 1 = 1.
unsigned Sample(const TiffCase& c, int x, int top, int ch) {
    if (c.bps == 16) return (x * 4099u + top * 257u + ch * 1000u + 77u) & 0xFFFFu;
    return (x * 37u + top * 11u + ch * 53u + 5u) & ((1u << c.bps) - 1u);
}

// One row of samples (all of them, or one plane) as libtiff takes it.
std::vector<std::uint8_t> PackRow(const TiffCase& c, int width, int top, int plane) {
    // A plane of 0 or more means one sample per pixel, taken from that plane's channel.
    const int spp = plane >= 0 ? 1 : c.spp;
    std::vector<std::uint8_t> row((static_cast<std::size_t>(width) * spp * c.bps + 7) / 8, 0);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < spp; ++k) {
            const int ch = plane >= 0 ? plane : k;
            const unsigned v = Sample(c, x, top, ch);
            const std::size_t s = static_cast<std::size_t>(x) * spp + k;
            if (c.bps == 16) {
                const auto v16 = static_cast<std::uint16_t>(v);
                // 16-bit samples go in host byte order, which is the order libtiff's writer takes
                // them in.
                std::memcpy(&row[2 * s], &v16, 2);
            } else if (c.bps == 8) {
                row[s] = static_cast<std::uint8_t>(v);
            } else {
                const std::size_t bit = s * c.bps;
                // The leftmost sample takes the high bits. At bps 4, sample 1 is shifted by 8-4-4
                // = 0.
                row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - c.bps - bit % 8));
            }
        }
    return row;
}

std::vector<std::uint8_t> MakeTiff(const TiffCase& c, int width, int height,
                                   std::uint32_t rowsPerStrip = 0) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/t.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, c.bps);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, c.spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, c.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, c.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, c.orientation);
    TIFFSetField(t, TIFFTAG_COMPRESSION, c.compression);
    // RGB with four samples and grey with two carry an extra sample, declared as unassociated
    // alpha.
    const bool hasExtra = (c.photometric == PHOTOMETRIC_RGB && c.spp == 4) ||
                          (c.photometric == PHOTOMETRIC_MINISBLACK && c.spp == 2);
    if (hasExtra) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // Space is reserved for three channels of 2^bps entries, 768 at bps 8, even when no colour map
    // is written.
    std::vector<std::uint16_t> map(3 << c.bps);
    if (c.photometric == PHOTOMETRIC_PALETTE) {
        const int n = 1 << c.bps;
        for (int i = 0; i < n; ++i) {
            // Map entries are 16-bit, and value*257 puts the 8-bit value into both bytes. For
            // example, i=60 gives 300 & 0xFF = 44, stored as 11308, whose high byte is 44.
            map[i] = static_cast<std::uint16_t>(((i * 5) & 0xFF) * 257);
            map[n + i] = static_cast<std::uint16_t>((255 - i) * 257);
            map[2 * n + i] = static_cast<std::uint16_t>(((i * 3) & 0xFF) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    // The picture fills one 16 x 16 tile at (0, 0), so tiled cases must stay within 16 pixels each
    // way. The tile's unused bytes stay zero.
    if (c.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        std::vector<std::uint8_t> tile(TIFFTileSize(t), 0);
        const std::size_t pixel = c.spp * c.bps / 8;
        for (int top = 0; top < height && top < 16; ++top) {
            const std::vector<std::uint8_t> row = PackRow(c, width, top, -1);
            // Tile rows are 16 pixels long. The pixel size is only right when bps is a multiple of
            // 8, as in the tiled RGB 8 case.
            std::memcpy(&tile[top * 16 * pixel], row.data(), row.size());
        }
        TIFFWriteTile(t, tile.data(), 0, 0, 0, 0);
    } else {
        // A rowsPerStrip of 0 stores the whole picture as one strip.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : height);
        const int planes = c.separate ? c.spp : 1;
        // With separate planes, every row of one plane is written before the next plane starts, as
        // libtiff's scanline writer requires for separate strips.
        for (int p = 0; p < planes; ++p)
            for (int top = 0; top < height; ++top) {
                std::vector<std::uint8_t> row = PackRow(c, width, top, c.separate ? p : -1);
                TIFFWriteScanline(t, row.data(), top, static_cast<std::uint16_t>(p));
            }
    }
    TIFFClose(t);
    return testing_support::ReadBytes(path);
}

std::vector<std::uint8_t> Expected(const TiffCase& c, int width, int height) {
    const bool colour = c.photometric == PHOTOMETRIC_RGB;
    const std::int64_t stride = codec_test::Stride(colour ? 24 : 8, width);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * height), 0);
    // Min-is-white is inverted after scaling. At bps 1 a sample of 1 scales to 255, which becomes
    // 0.
    const auto to8 = [&](unsigned v) -> std::uint8_t {
        if (c.photometric == PHOTOMETRIC_PALETTE) return static_cast<std::uint8_t>(v);
        unsigned g = c.bps == 16 ? v >> 8 : v * 255 / ((1u << c.bps) - 1u);
        if (c.photometric == PHOTOMETRIC_MINISWHITE) g = 255 - g;
        return static_cast<std::uint8_t>(g);
    };
    for (int top = 0; top < height; ++top) {
        std::uint8_t* row = out.data() + (height - 1 - top) * stride;
        for (int x = 0; x < width; ++x) {
            if (colour) {
                // k=0 reads channel 2, so bytes go blue, green, red. Channel 3, the alpha, is
                // never read.
                for (int k = 0; k < 3; ++k) row[3 * x + k] = to8(Sample(c, x, top, 2 - k));
            } else {
                row[x] = to8(Sample(c, x, top, 0));
            }
        }
    }
    return out;
}

TEST(TiffDecoder, EveryLayoutGivesExactPixels) {
    const TiffCase cases[] = {
        {"grey 8", PHOTOMETRIC_MINISBLACK, 8, 1},
        {"grey 16", PHOTOMETRIC_MINISBLACK, 16, 1},
        {"grey 4", PHOTOMETRIC_MINISBLACK, 4, 1},
        {"min-is-white 1", PHOTOMETRIC_MINISWHITE, 1, 1},
        {"min-is-white 8", PHOTOMETRIC_MINISWHITE, 8, 1},
        {"grey+alpha 8", PHOTOMETRIC_MINISBLACK, 8, 2},
        {"palette 8", PHOTOMETRIC_PALETTE, 8, 1},
        {"palette 4", PHOTOMETRIC_PALETTE, 4, 1},
        {"RGB 8", PHOTOMETRIC_RGB, 8, 3},
        {"RGB 16", PHOTOMETRIC_RGB, 16, 3},
        {"RGBA 8", PHOTOMETRIC_RGB, 8, 4},
        {"RGB 8 tiled", PHOTOMETRIC_RGB, 8, 3, true},
        {"RGB 8 in planes", PHOTOMETRIC_RGB, 8, 3, false, true},
    };
    for (const TiffCase& c : cases) {
        for (int width : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << width);
            // Three rows fit inside the single tile of the tiled case.
            const codec_test::Decoded d = DecodeBytes(MakeTiff(c, width, 3));
            ASSERT_TRUE(d.load.Ok()) << d.load.message;
            ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
            EXPECT_EQ(d.rows, Expected(c, width, 3));
            if (c.photometric == PHOTOMETRIC_PALETTE) {
                const int n = 1 << c.bps;
                EXPECT_EQ(d.info.paletteEntries, n);
                // Masking with 0xFF matches the wrap in the fixture's map, since (n-1)*5 passes
                // 255 at bps 8.
                EXPECT_EQ(d.info.palette[n - 1].rgbRed, ((n - 1) * 5) & 0xFF);
                EXPECT_EQ(d.info.palette[n - 1].rgbGreen, 255 - (n - 1));
                EXPECT_EQ(d.info.palette[n - 1].rgbBlue, ((n - 1) * 3) & 0xFF);
            } else if (d.info.bits == 8) {
                EXPECT_TRUE(platform::IsGreyRamp(d.info.palette));
            }
        }
    }
}

// Points strips [from, to) past the end of the file.
void BreakStrips(std::vector<std::uint8_t>& file, int from, int to) {
    // Only files starting with 'I' are handled, and u16 and u32 read bytes low first to match.
    ASSERT_EQ(file[0], 'I');
    const auto u16 = [&](std::size_t at) { return file[at] | (file[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16));
    };
    // The first IFD's offset is stored at byte 4.
    const std::uint32_t ifd = u32(4);
    std::uint32_t offsets = 0;
    // Directory entries are 12 bytes each and follow a 2-byte count.
    for (int e = 0; e < u16(ifd); ++e) {
        const std::size_t entry = ifd + 2 + 12 * e;
        // With more than one strip this field holds the file offset of the 4-byte offsets array,
        // and that array is what gets patched. Every caller here writes many strips.
        if (u16(entry) == TIFFTAG_STRIPOFFSETS) offsets = u32(entry + 8);
    }
    ASSERT_NE(offsets, 0u);
    for (int strip = from; strip < to; ++strip)
        for (int k = 0; k < 4; ++k) file[offsets + 4 * strip + k] = 0x70;
}

// The rows of a picture stored bottom row first: the expected rows in the other order.
std::vector<std::uint8_t> Flipped(const std::vector<std::uint8_t>& rows, std::int64_t stride) {
    std::vector<std::uint8_t> out(rows.size());
    // n is the number of rows. Row y is copied to the y-th position counted from the end.
    const std::size_t n = rows.size() / static_cast<std::size_t>(stride);
    for (std::size_t y = 0; y < n; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(y * stride), stride,
                    out.end() - static_cast<std::ptrdiff_t>((y + 1) * stride));
    return out;
}

// Strips that point past the end of the file: the rows before them are exact, theirs zero.
TEST(TiffDecoder, MissingStripsGiveZeroRowsAndSaySo) {
    const TiffCase c{"grey 8", PHOTOMETRIC_MINISBLACK, 8, 1};
    // With one row per strip, strips 10 to 19 hold file rows 10 to 19. Those are the bottom ten
    // picture rows, at the start of the bottom-up buffer.
    std::vector<std::uint8_t> file = MakeTiff(c, 5, 20, 1);
    BreakStrips(file, 10, 20);
    const codec_test::Decoded d = DecodeBytes(file);
    ASSERT_TRUE(d.load.Ok()) << d.load.message;
    EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
    std::vector<std::uint8_t> want = Expected(c, 5, 20);
    std::fill_n(want.begin(), 10 * codec_test::Stride(8, 5), 0);  // the bottom ten rows
    EXPECT_EQ(d.rows, want);
}

// Pictures of 4 MiB and more are read a run of strips per thread: every row lands in its
// place, converted as the reader in order converts it, whatever the coding and the strip
// height (a short last strip among them).
TEST(TiffDecoder, StripsReadOnThreadsGiveExactPixels) {
    struct Case {
        TiffCase layout;
        int width, height;
        std::uint32_t rowsPerStrip;
    };
    const auto coded = [](TiffCase c, std::uint16_t compression) {
        c.compression = compression;
        return c;
    };
    // Every picture comes to 4 MiB or more. RGB at 1501 x 1003 is 4503*1003 = 4,516,509 pixel
    // bytes. Most heights leave a short last strip: 1003 rows in strips of 7 end with a strip of
    // 2.
    const Case cases[] = {
        {coded({"RGB 8 LZW", PHOTOMETRIC_RGB, 8, 3}, COMPRESSION_LZW), 1501, 1003, 7},
        {coded({"grey 16 deflate", PHOTOMETRIC_MINISBLACK, 16, 1}, COMPRESSION_ADOBE_DEFLATE), 2203,
         2001, 16},
        {coded({"min-is-white 8 PackBits", PHOTOMETRIC_MINISWHITE, 8, 1}, COMPRESSION_PACKBITS),
         2203, 2001, 5},
        {{"palette 4", PHOTOMETRIC_PALETTE, 4, 1}, 2203, 2001, 3},
        {coded({"RGBA 8 LZW", PHOTOMETRIC_RGB, 8, 4}, COMPRESSION_LZW), 1501, 1003, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.name);
        const codec_test::Decoded d =
            DecodeBytes(MakeTiff(c.layout, c.width, c.height, c.rowsPerStrip));
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        // This check makes sure the threaded path was actually taken.
        ASSERT_GE(d.info.PixelBytes(), std::int64_t{4} << 20);
        ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
        // EXPECT_TRUE on == avoids dumping megabytes on failure.
        EXPECT_TRUE(d.rows == Expected(c.layout, c.width, c.height));
    }
}

// A strip in the middle that cannot be read: the rows before it are exact and every row from
// it on is zero, strips after it that could be read included, as the reader in order leaves
// them.
TEST(TiffDecoder, ThreadedStripsStopAtTheFirstStripThatFails) {
    const TiffCase c{"RGB 8 LZW",         PHOTOMETRIC_RGB, 8, 3, false, false,
                     ORIENTATION_TOPLEFT, COMPRESSION_LZW};
    // 1003 rows in strips of 10 give 101 strips, the last one 3 rows tall.
    const int width = 1501, height = 1003, rowsPerStrip = 10;
    // The broken strip is a middle one, the first one, and the short last one.
    for (const int broken : {50, 0, 100}) {
        SCOPED_TRACE(broken);
        std::vector<std::uint8_t> file = MakeTiff(c, width, height, rowsPerStrip);
        BreakStrips(file, broken, broken + 1);
        const codec_test::Decoded d = DecodeBytes(file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
        std::vector<std::uint8_t> want = Expected(c, width, height);
        const std::int64_t stride = codec_test::Stride(24, width);
        // Strip broken begins at file row broken*10, so the rows from there to the bottom of the
        // picture lie at the start of the buffer. For broken 50 that is 1003-500 = 503 rows, and
        // for broken 100 it is 3.
        std::fill_n(want.begin(), (height - broken * rowsPerStrip) * stride, 0);
        EXPECT_TRUE(d.rows == want);
    }
}

// Layouts that only the RGBA reader takes, large enough for several of its bands: every row
// lands in its place, whichever row the file stores first. Bands of several strips (2048 wide,
// strips of 100 rows: bands of 500), and of one strip taller than 4 MB of rows (4200 wide,
// strips of 300 rows), the last band short.
TEST(TiffDecoder, RgbaReaderBandsKeepEveryRowInPlace) {
    const int height = 1100;
    TiffCase bottomUp{"RGB 8 bottom-up", PHOTOMETRIC_RGB, 8, 3};
    bottomUp.orientation = ORIENTATION_BOTLEFT;
    const TiffCase planes{"RGB 8 in planes", PHOTOMETRIC_RGB, 8, 3, false, true};
    const struct {
        int width;
        std::uint32_t rowsPerStrip;
    } layouts[] = {{2048, 100}, {4200, 300}};
    for (const auto& l : layouts)
        for (const TiffCase& c : {bottomUp, planes}) {
            SCOPED_TRACE(testing::Message() << c.name << ", width " << l.width);
            const codec_test::Decoded d = DecodeBytes(MakeTiff(c, l.width, height, l.rowsPerStrip));
            ASSERT_TRUE(d.load.Ok()) << d.load.message;
            ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
            const std::vector<std::uint8_t> want = Expected(c, l.width, height);
            // With ORIENTATION_BOTLEFT the first row written is the picture's bottom row, so the
            // expected buffer is reversed.
            const bool flipped = c.orientation == ORIENTATION_BOTLEFT;
            EXPECT_TRUE(d.rows ==
                        (flipped ? Flipped(want, codec_test::Stride(24, l.width)) : want));
        }
}

// The RGBA reader stops at the first strip it cannot read and says so: the rows before it are
// exact and the rest zero (all of them when the first strip cannot be read).
TEST(TiffDecoder, RgbaReaderStopsAtTheFirstStripItCannotRead) {
    TiffCase c{"RGB 8 bottom-up", PHOTOMETRIC_RGB, 8, 3};
    c.orientation = ORIENTATION_BOTLEFT;
    const std::int64_t stride = codec_test::Stride(24, 5);
    // 10 breaks the upper half, 19 breaks only the last strip, and 0 breaks every strip.
    for (const int firstBroken : {10, 19, 0}) {
        SCOPED_TRACE(firstBroken);
        std::vector<std::uint8_t> file = MakeTiff(c, 5, 20, 1);
        BreakStrips(file, firstBroken, 20);
        const codec_test::Decoded d = DecodeBytes(file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
        // The file's first rows are the picture's bottom ones.
        std::vector<std::uint8_t> want = Flipped(Expected(c, 5, 20), stride);
        // After Flipped, buffer row r is file row r, so the rows from firstBroken onward are zero.
        std::fill(want.begin() + firstBroken * stride, want.end(), 0);
        EXPECT_EQ(d.rows, want);
    }
}

TEST(TiffDecoder, RefusesBrokenAndOversizedFiles) {
    const TiffCase c{"RGB 8", PHOTOMETRIC_RGB, 8, 3};
    std::vector<std::uint8_t> file = MakeTiff(c, 5, 3);
    // Six bytes are fewer than the 8-byte TIFF header, so the load reports kCorrupt.
    file.resize(6);
    EXPECT_EQ(DecodeBytes(file).load.code, CodecCode::kCorrupt);
    // The 30001-wide file is refused as too large, the same width the PNG test uses.
    EXPECT_EQ(DecodeBytes(MakeTiff(c, 30001, 1)).load.code, CodecCode::kTooLarge);
}

}  // namespace
