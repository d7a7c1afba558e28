// A picture's header is checked against what its file can hold before a picture of that size
// is made: tiny damaged files are refused when they are loaded (no buffer of their claimed size
// is ever asked for), highly compressed large pictures still load exactly.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>

#include "codec_test_util.h"
#include "support/damaged_pictures.h"
#include "support/test_support.h"

namespace {

using platform::CodecCode;
using platform::PictureFormat;

TEST(PictureClaims, TinyDamagedFilesAreRefusedWhenLoaded) {
    for (const testing_support::DamagedPicture& p : testing_support::DamagedPictures()) {
        SCOPED_TRACE(p.name);
        ASSERT_LT(p.bytes.size(), 32u * 1024);
        platform::CodecSession session;
        const platform::Status st = session.LoadBytes(p.bytes);
        EXPECT_EQ(st.code, CodecCode::kCorrupt) << st.message;
        EXPECT_FALSE(session.HasImage());
        EXPECT_NE(st.message.find("не может поместиться"), std::string::npos) << st.message;
    }
}

// Fax coding can hold a blank 30000 x 30000 page in 4 KB: such a file is read through a row
// at a time before the picture is made, and refused when its data breaks off early.
TEST(PictureClaims, FaxCodedJunkIsReadThroughBeforeThePictureIsMade) {
    platform::CodecSession session;
    const platform::Status st =
        session.LoadBytes(testing_support::DamagedTiff(COMPRESSION_CCITTFAX4, 1, 0, 4000));
    EXPECT_EQ(st.code, CodecCode::kCorrupt);
    EXPECT_NE(st.message.find("обрываются на строке"), std::string::npos) << st.message;
    EXPECT_FALSE(session.HasImage());
}

// Arithmetic coding can hold a blank 18000 x 18000 picture in a hundred bytes, so its bound
// says little: such a file is decoded once at an eighth of its size at load, and refused when
// its data ends before its end marker; a progressive one is refused outright.
TEST(PictureClaims, ArithmeticJpegBeyondHuffmanIsReadThroughWhenLoaded) {
    using testing_support::CodedJpeg;
    using testing_support::WithoutEndMarker;
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        CodecCode code;
        const char* reason;
    } cases[] = {
        {"colour", WithoutEndMarker(CodedJpeg(true, false, false, 18000, 18000)),
         CodecCode::kCorrupt, "обрываются"},
        {"grey", WithoutEndMarker(CodedJpeg(true, false, true, 30000, 30000)), CodecCode::kCorrupt,
         "обрываются"},
        {"progressive", CodedJpeg(true, true, false, 18000, 18000), CodecCode::kUnsupported,
         "прогрессивный"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::CodecSession session;
        const platform::Status st = session.LoadBytes(c.file);
        EXPECT_EQ(st.code, c.code) << st.message;
        EXPECT_NE(st.message.find(c.reason), std::string::npos) << st.message;
        EXPECT_FALSE(session.HasImage());
    }
}

// A file cut inside its rows still loads with the rest filled, but only while it holds at least
// half of them (above the size where refusing saves anything).
TEST(PictureClaims, PlainRowsMayLackAtMostHalf) {
    testing_support::BmpSpec s;
    s.width = 2000;
    s.height = 1000;
    s.bits = 8;
    const struct {
        int rows;
        CodecCode load;
    } cases[] = {{1000, CodecCode::kOk}, {500, CodecCode::kOk}, {499, CodecCode::kCorrupt}};
    for (const auto& c : cases) {
        s.maxRows = c.rows;
        const codec_test::Decoded d = codec_test::DecodeBytes(testing_support::BuildBmp(s));
        EXPECT_EQ(d.load.code, c.load) << c.rows;
        if (d.load.Ok()) {
            EXPECT_EQ(d.pixels.code, c.rows == 1000 ? CodecCode::kOk : CodecCode::kIncomplete);
        }
    }
    // Small pictures are filled however little of them the file holds.
    s.width = 1000;
    s.maxRows = 1;
    EXPECT_EQ(codec_test::DecodeBytes(testing_support::BuildBmp(s)).pixels.code,
              CodecCode::kIncomplete);
}

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::vector<std::uint8_t> BlankGif(int width, int height) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &err);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, width, height, 1, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> line(width, 0);
    for (int y = 0; y < height; ++y) EGifPutLine(gif, line.data(), width);
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

// A blank TIFF written by libtiff in one of its compressions.
std::vector<std::uint8_t> BlankTiff(int width, int height, std::uint16_t compression,
                                    std::uint16_t bits,
                                    std::uint16_t orientation = ORIENTATION_TOPLEFT,
                                    bool tiled = false) {
    testing_support::TempDir dir;
    const std::string path = dir.Str() + "/blank.tif";
    TIFF* t = TIFFOpen(path.c_str(), "w");
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(t, TIFFTAG_ZIPQUALITY, 9);
    TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
    if (tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 256);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 256);
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(t)), 0);
        for (int y = 0; y < height; y += 256)
            for (int x = 0; x < width; x += 256) TIFFWriteTile(t, tile.data(), x, y, 0, 0);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
        std::vector<std::uint8_t> line((static_cast<std::size_t>(width) * bits + 7) / 8, 0);
        for (int y = 0; y < height; ++y) TIFFWriteScanline(t, line.data(), y, 0);
    }
    TIFFClose(t);
    return testing_support::ReadBytes(path);
}

// Blank pictures compress about as far as their formats go; each must still load, exactly.
TEST(PictureClaims, HighlyCompressedLargePicturesStillLoadExactly) {
    const int w = 2048, h = 1024;
    const struct {
        const char* name;
        std::vector<std::uint8_t> file;
        int bits;
    } cases[] = {
        {"PNG grey", testing_support::EncodedBlank(PictureFormat::kPng, 8, w, h), 8},
        {"PNG colour", testing_support::EncodedBlank(PictureFormat::kPng, 24, w, h), 24},
        {"JPEG grey", testing_support::EncodedBlank(PictureFormat::kJpeg, 8, w, h), 8},
        {"JPEG colour", testing_support::EncodedBlank(PictureFormat::kJpeg, 24, w, h), 24},
        // Beyond what Huffman coding could hold: read through at an eighth before it is made.
        {"JPEG arithmetic",
         testing_support::LibJpegFile(std::vector<std::uint8_t>(std::size_t{w} * h * 3, 0), w, h,
                                      false, true, false),
         24},
        {"GIF", BlankGif(w, h), 8},
        {"TIFF LZW", BlankTiff(w, h, COMPRESSION_LZW, 8), 8},
        {"TIFF deflate", BlankTiff(w, h, COMPRESSION_ADOBE_DEFLATE, 8), 8},
        {"TIFF PackBits", BlankTiff(w, h, COMPRESSION_PACKBITS, 8), 8},
        {"TIFF G4", BlankTiff(w, h, COMPRESSION_CCITTFAX4, 1), 8},
        {"TIFF JPEG", BlankTiff(w, h, COMPRESSION_JPEG, 8), 8},
        // Read through before the picture is made, by rows, by the RGBA reader, by tiles.
        {"TIFF ZSTD", BlankTiff(w, h, COMPRESSION_ZSTD, 8), 8},
        {"TIFF LZMA bottom-up", BlankTiff(w, h, COMPRESSION_LZMA, 8, ORIENTATION_BOTLEFT), 24},
        {"TIFF ZSTD tiled", BlankTiff(w, h, COMPRESSION_ZSTD, 8, ORIENTATION_TOPLEFT, true), 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.file.size() << " bytes");
        const codec_test::Decoded d = codec_test::DecodeBytes(c.file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
        EXPECT_EQ(d.info.width, w);
        EXPECT_EQ(d.info.height, h);
        EXPECT_EQ(d.info.bits, c.bits);
        // Lossless formats give zero; JPEG one flat level.
        const std::uint8_t level = std::strstr(c.name, "JPEG") ? d.rows[0] : 0;
        EXPECT_TRUE(std::all_of(d.rows.begin(), d.rows.end(), [&](auto v) { return v == level; }));
    }
}

}  // namespace
