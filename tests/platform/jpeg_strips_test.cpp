// JPEG in strips: the writer's strips joined by restart markers decode to the very pixels one
// TurboJPEG pass gives, and the layer's decoder, which splits files with whole-row restart
// intervals over threads, gives the pixels and the status one pass gives, damaged files too.
#include "platform/codec/jpeg_strips.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "codec_test_util.h"
#include "platform/codec/jpeg_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Shape {
    int width, height, bits;
};

// Sizes below and above the split, odd widths and heights that end in part of an MCU row.
const Shape kShapes[] = {
    {17, 5, 8},      {31, 9, 24},     {2100, 1100, 24}, {2049, 1201, 24},
    {1700, 1300, 8}, {1111, 2047, 8}, {4000, 700, 24},
};

Bytes Rows(const Shape& s) {
    const std::int64_t stride = platform::DibStride(s.bits, s.width);
    Bytes rows(static_cast<std::size_t>(stride * s.height), 0);
    std::uint32_t seed = 99;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width * s.bits / 8; ++x) {
            seed = seed * 1664525u + 1013904223u;
            rows[static_cast<std::size_t>(y * stride + x)] =
                static_cast<std::uint8_t>((x / 3 + 2 * y) / 9 + (seed >> 27));
        }
    return rows;
}

int Format(int bits) {
    return bits == 8 ? TJPF_GRAY : TJPF_BGR;
}

// The file one TurboJPEG call makes of the rows, with the layer's settings: 4:4:4 (grey alone),
// quality 95, the accurate DCT.
Bytes OnePass(const Shape& s, const Bytes& rows) {
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int rc =
        tjCompress2(h, rows.data(), s.width, static_cast<int>(platform::DibStride(s.bits, s.width)),
                    s.height, Format(s.bits), &jpeg, &size, s.bits == 8 ? TJSAMP_GRAY : TJSAMP_444,
                    95, TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT);
    Bytes out;
    if (rc == 0) out.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(h);
    return out;
}

// The file decoded by one TurboJPEG call; rc says how it went (0, or -1 with a warning too).
Bytes DecodeOnePass(const Bytes& file, const Shape& s, int& rc) {
    const std::int64_t stride = platform::DibStride(s.bits, s.width);
    Bytes out(static_cast<std::size_t>(stride * s.height), 0);
    tjhandle h = tjInitDecompress();
    rc = tjDecompress2(h, file.data(), static_cast<unsigned long>(file.size()), out.data(), s.width,
                       static_cast<int>(stride), s.height, Format(s.bits),
                       TJFLAG_BOTTOMUP | TJFLAG_LIMITSCANS);
    tjDestroy(h);
    return out;
}

std::string Name(const Shape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bits);
}

TEST(JpegStrips, WrittenStripsDecodeToThePixelsOfOnePass) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(Name(s));
        const Bytes rows = Rows(s);
        platform::RgbQuad grey[256];
        platform::FillGreyRamp(grey);
        Bytes ours;
        ASSERT_TRUE(platform::EncodeJpeg(platform::EncodeInput{rows.data(), rows.size(), s.width,
                                                               s.height, s.bits, grey},
                                         ours)
                        .Ok());
        int rcOurs = 0, rcOne = 0;
        const Bytes mine = DecodeOnePass(ours, s, rcOurs);
        const Bytes theirs = DecodeOnePass(OnePass(s, rows), s, rcOne);
        ASSERT_EQ(rcOurs, 0) << "the joined file is not clean";
        ASSERT_EQ(rcOne, 0);
        EXPECT_TRUE(mine == theirs);
    }
}

// Files with restart markers every MCU row (several intervals to a strip, renumbered), every
// 7 MCUs (not whole rows: one pass) and our own: the layer gives one pass's pixels.
TEST(JpegStrips, LayerDecodesAsOnePassDoes) {
    for (const char* restart : {"1", "7B", ""}) {
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(Name(s) + " restart " + restart);
            const Bytes rows = Rows(s);
            Bytes file;
            if (*restart) {
                ::setenv("TJ_RESTART", restart, 1);
                file = OnePass(s, rows);
                ::unsetenv("TJ_RESTART");
            } else {
                platform::RgbQuad grey[256];
                platform::FillGreyRamp(grey);
                ASSERT_TRUE(
                    platform::EncodeJpeg(platform::EncodeInput{rows.data(), rows.size(), s.width,
                                                               s.height, s.bits, grey},
                                         file)
                        .Ok());
            }
            int rc = 0;
            const Bytes expected = DecodeOnePass(file, s, rc);
            ASSERT_EQ(rc, 0);
            const codec_test::Decoded d = codec_test::DecodeBytes(file);
            ASSERT_TRUE(d.load.Ok()) << d.load.message;
            EXPECT_TRUE(d.pixels.Ok()) << d.pixels.message;
            EXPECT_TRUE(d.rows == expected);
            // Split files are decoded in strips, not handed back to one pass.
            const bool split = std::string(restart) == "1"
                                   ? s.height > 8
                                   : !*restart && std::int64_t{s.width} * s.height > 2 << 20;
            Bytes strips(expected.size(), 0);  // row padding is left to the caller
            platform::MemorySource source(file);
            EXPECT_EQ(
                platform::DecodeJpegStrips(source, s.width, s.height, Format(s.bits), strips.data(),
                                           platform::DibStride(s.bits, s.width)),
                split);
            if (split) EXPECT_TRUE(strips == expected);
        }
    }
}

// A file cut inside its coded data, or with a restart marker out of its place, is decoded in
// one pass: the same pixels and the same word on what is wrong.
TEST(JpegStrips, DamagedFilesGetOnePassAnswer) {
    const Shape s{2100, 1100, 24};
    const Bytes rows = Rows(s);
    platform::RgbQuad grey[256];
    platform::FillGreyRamp(grey);
    Bytes whole;
    ASSERT_TRUE(
        platform::EncodeJpeg(
            platform::EncodeInput{rows.data(), rows.size(), s.width, s.height, 24, grey}, whole)
            .Ok());
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4));
    Bytes swapped = whole;
    for (std::size_t i = whole.size() / 2; i + 1 < swapped.size(); ++i)
        if (swapped[i] == 0xFF && swapped[i + 1] >= 0xD0 && swapped[i + 1] <= 0xD7) {
            swapped[i + 1] = static_cast<std::uint8_t>(0xD0 + (swapped[i + 1] - 0xD0 + 3) % 8);
            break;
        }
    ASSERT_NE(swapped, whole) << "no restart marker in the second half";
    for (const Bytes* file : {&cut, &swapped}) {
        int rc = 0;
        const Bytes expected = DecodeOnePass(*file, s, rc);
        EXPECT_NE(rc, 0);
        const codec_test::Decoded d = codec_test::DecodeBytes(*file);
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, platform::CodecCode::kIncomplete) << d.pixels.message;
        EXPECT_TRUE(d.rows == expected);
    }
}

}  // namespace
