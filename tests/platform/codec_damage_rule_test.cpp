// One rule for damaged pixel data in every format: a file whose header is whole opens with what
// arrived and the rest filled, reported as incomplete or damaged, however little arrived; pixels
// that name a colour past the file's own table, and what a header makes the reader leave out or
// make up, are reported the same way.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "codec_test_util.h"
#include "platform/binio.h"
#include "platform/codec/codec_status.h"
#include "platform/messages.h"
#include "support/bmp_builder.h"
#include "support/damaged_pictures.h"

namespace {

using platform::CodecCode;
using platform::PictureFormat;
using Bytes = std::vector<std::uint8_t>;

std::uint8_t Noise(std::uint32_t& seed) {
    return static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
}

Bytes Encoded(PictureFormat format, int width, int height) {
    Bytes rows(static_cast<std::size_t>(platform::DibStride(24, width) * height));
    std::uint32_t seed = 3;
    for (auto& b : rows) b = Noise(seed);
    Bytes out;
    EXPECT_TRUE(platform::EncodePicture(
                    format, platform::EncodeInput{rows.data(), rows.size(), width, height, 24}, out)
                    .Ok());
    return out;
}

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A GIF with a global table of `colours` entries whose lines (width x height) hold `line`.
Bytes Gif(int colours, int width, int height, const std::vector<GifPixelType>& line) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &err);
    std::vector<GifColorType> table(static_cast<std::size_t>(colours));
    for (int i = 0; i < colours; ++i)
        table[i] = GifColorType{static_cast<GifByteType>(i * 16), 7, 9};
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    EGifPutScreenDesc(gif, width, height, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    std::vector<GifPixelType> row = line;
    for (int y = 0; y < height; ++y) EGifPutLine(gif, row.data(), width);
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

Bytes NoiseGif(int width, int height) {
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    std::uint32_t seed = 5;
    for (auto& p : line) p = Noise(seed) & 3;
    return Gif(4, width, height, line);
}

// Every strip of a TIFF written by the codec layer pointed past the end of the file.
Bytes TiffWithoutStrips(Bytes file) {
    const auto u16 = [&](std::size_t at) { return file[at] | (file[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16));
    };
    const std::uint32_t ifd = u32(4);
    for (int e = 0; e < u16(ifd); ++e) {
        const std::size_t entry = ifd + 2 + 12 * e;
        if (u16(entry) != 273) continue;
        const std::uint32_t count = u32(entry + 4);
        const std::size_t at = count == 1 ? entry + 8 : u32(entry + 8);
        for (std::uint32_t i = 0; i < count; ++i) std::memset(&file[at + 4 * i], 0x70, 4);
    }
    return file;
}

// Where the first scan's data starts.
std::size_t JpegScanStart(const Bytes& f) {
    for (std::size_t i = 2; i + 3 < f.size(); ++i)
        if (f[i] == 0xFF && f[i + 1] == 0xDA) return i + 2 + ((f[i + 2] << 8) | f[i + 3]);
    return f.size();
}

Bytes Cut(Bytes f, std::size_t size) {
    f.resize(size);
    return f;
}

TEST(DamageRule, CutFilesOpenFilledHoweverLittleArrived) {
    const Bytes bmp = Encoded(PictureFormat::kBmp, 64, 64);
    const Bytes png = Encoded(PictureFormat::kPng, 64, 64);
    const Bytes jpeg = Encoded(PictureFormat::kJpeg, 64, 64);
    testing_support::BmpSpec farPixels;
    farPixels.width = 4;
    farPixels.height = 4;
    farPixels.bits = 8;
    farPixels.offBitsAdjust = 100000;
    const struct {
        const char* name;
        Bytes file;
        bool nothingArrived;
    } cases[] = {
        {"BMP, two bytes of its first row", Cut(bmp, 54 + 2), false},
        {"BMP, pixels beyond the file", Cut(testing_support::BuildBmp(farPixels), 14 + 40 + 1024),
         true},
        {"BMP, half", Cut(bmp, bmp.size() / 2), false},
        // giflib reads whole data blocks of 255 bytes: the first is cut.
        {"GIF, inside its first data block", Cut(NoiseGif(64, 64), 13 + 12 + 10 + 1 + 100), true},
        {"GIF, half", Cut(NoiseGif(64, 64), NoiseGif(64, 64).size() / 2), false},
        // libpng reads its data 8 KB at a time: the first read is cut.
        {"PNG, inside its first read", Cut(png, 8 + 25 + 8 + 100), true},
        {"PNG, most of it", Cut(png, png.size() * 9 / 10), false},
        {"TIFF, no strip in the file", TiffWithoutStrips(Encoded(PictureFormat::kTiff, 64, 64)),
         true},
        {"JPEG, inside its first scan", Cut(jpeg, JpegScanStart(jpeg) + 20), false},
        {"JPEG, half", Cut(jpeg, jpeg.size() / 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const codec_test::Decoded d = codec_test::DecodeBytes(c.file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete) << d.pixels.message;
        // The decode buffer starts as 0x55: the filled picture is all zero.
        if (c.nothingArrived) {
            EXPECT_TRUE(std::all_of(d.rows.begin(), d.rows.end(), [](auto v) { return v == 0; }));
        }
    }
}

// One 8-bit row of palette indexes with a table of `colours` entries.
Bytes PalettePng(int colours, const std::vector<std::uint8_t>& row) {
    const auto width = static_cast<std::uint32_t>(row.size());
    return testing_support::ShortPng(PNG_COLOR_TYPE_PALETTE, 8, false, width, 1, 1, colours, &row);
}

// A GIF whose table has 4 entries but whose data holds numbers up to 15: written with a table
// of 16, which is then cut to its first 4 entries.
Bytes GifWithShortTable(const std::vector<GifPixelType>& line) {
    Bytes f = Gif(16, static_cast<int>(line.size()), 1, line);
    f[10] = static_cast<std::uint8_t>((f[10] & ~7) | 1);  // 2^(1 + 1) entries
    f.erase(f.begin() + 13 + 4 * 3, f.begin() + 13 + 16 * 3);
    return f;
}

TEST(DamageRule, ColourNumbersPastTheTableAreReported) {
    std::vector<std::uint8_t> numbers(16);
    for (int i = 0; i < 16; ++i) numbers[i] = static_cast<std::uint8_t>(i);
    const std::vector<GifPixelType> gifLine(numbers.begin(), numbers.end());
    const struct {
        const char* name;
        Bytes file;
        const char* detail;
        CodecCode code;
    } cases[] = {
        {"PNG", PalettePng(4, numbers), "у 12 точек", CodecCode::kIncomplete},
        {"GIF", GifWithShortTable(gifLine), "у 12 точек", CodecCode::kIncomplete},
        {"PNG with a full table", PalettePng(16, numbers), "", CodecCode::kOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const codec_test::Decoded d = codec_test::DecodeBytes(c.file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, c.code) << d.pixels.message;
        EXPECT_NE(d.pixels.message.find(c.detail), std::string::npos) << d.pixels.message;
        // The numbers stay as the file gives them; the entries past the table are zero (black).
        EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), d.rows.begin()));
        for (int i = d.info.paletteEntries; i < 256; ++i)
            EXPECT_EQ(
                d.info.palette[i].rgbRed + d.info.palette[i].rgbGreen + d.info.palette[i].rgbBlue,
                0);
    }
}

}  // namespace

namespace {

// A header whose reading leaves something out (a GIF frame off its screen: the screen; strip
// entries past those the picture has) or makes something up (a grey table for a GIF without
// one, colour 0 for a background past the table) is damage as well: the picture opens with every
// pixel the file holds, and the operator is told what was left out or made up.
TEST(DamageRule, WhatTheHeaderLeftOutOrMadeUpIsReported) {
    using testing_support::MadeUpOrLeftOutPictures;
    using testing_support::SmallGif;
    using testing_support::WithGifBackground;
    const codec_test::Decoded gif = codec_test::DecodeBytes(SmallGif());
    const codec_test::Decoded tiff = codec_test::DecodeBytes(testing_support::StripCountTiff(1));
    const codec_test::Decoded band = codec_test::DecodeBytes(SmallGif(8, 4));
    for (const codec_test::Decoded* sound : {&gif, &tiff, &band})
        ASSERT_EQ(sound->pixels.code, CodecCode::kOk) << sound->pixels.message;
    const struct {
        std::string told;
        const codec_test::Decoded& sound;  // the same picture from a sound file
    } cases[] = {
        {platform::msg::GifFrameOffScreen(8, 8, 16, 16, 16, 16), gif},
        {platform::msg::kGifNoColourTable, gif},
        {platform::msg::GifBackgroundPastTable(9, 4), band},
        {platform::msg::TiffExtraStrips(100000000, 1, false), tiff},
    };
    const std::vector<testing_support::DamagedPicture> pictures = MadeUpOrLeftOutPictures();
    ASSERT_EQ(pictures.size(), std::size(cases));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].name);
        const codec_test::Decoded d = codec_test::DecodeBytes(pictures[i].bytes);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
        EXPECT_EQ(d.pixels.message, cases[i].told);
        EXPECT_EQ(platform::CodecStatusText(d.pixels),
                  std::string(platform::msg::kPictureIncomplete) + "\n" + cases[i].told);
        // Nothing the file holds is lost: the pixels are those of the sound file.
        EXPECT_EQ(d.info.width, 16);
        EXPECT_EQ(d.info.height, 16);
        EXPECT_EQ(d.rows, cases[i].sound.rows);
    }
    // The table made up is the grey ramp.
    const codec_test::Decoded grey = codec_test::DecodeBytes(pictures[1].bytes);
    EXPECT_TRUE(platform::IsGreyRamp(grey.info.palette));
    // The background made up is colour 0: rows 0-3 and 12-15 (bottom-up rows 12-15 and 0-3) of
    // the band picture, whose frame rows hold the pattern.
    const std::int64_t stride = band.info.Stride();
    for (int top = 0; top < 16; ++top) {
        const std::uint8_t* row = band.rows.data() + (15 - top) * stride;
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(row[x], top < 4 || top >= 12 ? 0 : (x * 3 + top - 4) % 4) << x << ", " << top;
    }
    // A background past the table that no pixel shows (the frame covers the screen) is harmless.
    const codec_test::Decoded unseen = codec_test::DecodeBytes(WithGifBackground(SmallGif(), 9));
    EXPECT_EQ(unseen.pixels.code, CodecCode::kOk) << unseen.pixels.message;
    EXPECT_EQ(unseen.rows, gif.rows);
}

}  // namespace
