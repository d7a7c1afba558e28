#include <gif_lib.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "codec_test_util.h"

namespace {

using codec_test::DecodeBytes;
using platform::CodecCode;

// ---- GIF ----

int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::uint8_t GifIndex(int x, int top, int colours, int frame) {
    // Irregular enough that LZW cannot squeeze a frame into one data sub-block.
    return static_cast<std::uint8_t>((x * x * 7 + top * 13 + x * top + frame) % colours);
}

GifColorType GifColour(int i, int frame) {
    return GifColorType{static_cast<GifByteType>(i * 40 + frame),
                        static_cast<GifByteType>(200 - i * 20), static_cast<GifByteType>(i * 7)};
}

// Two frames; the first with a local table of 8 colours when asked, else the global one of 4.
std::vector<std::uint8_t> MakeGif(int width, int height, bool interlaced, bool localTable) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &err);
    EGifSetGifVersion(gif, true);
    GifColorType global[4], local[8];
    for (int i = 0; i < 4; ++i) global[i] = GifColour(i, 0);
    for (int i = 0; i < 8; ++i) local[i] = GifColour(i, 1);
    ColorMapObject* globalMap = GifMakeMapObject(4, global);
    ColorMapObject* localMap = GifMakeMapObject(8, local);
    EGifPutScreenDesc(gif, width, height, 8, 0, globalMap);
    const int colours = localTable ? 8 : 4;
    EGifPutImageDesc(gif, 0, 0, width, height, interlaced, localTable ? localMap : nullptr);
    std::vector<GifPixelType> line(width);
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int top = interlaced ? starts[pass] : 0; top < height;
             top += interlaced ? steps[pass] : 1) {
            for (int x = 0; x < width; ++x) line[x] = GifIndex(x, top, colours, 0);
            EGifPutLine(gif, line.data(), width);
        }
    // The second frame names a table of its own: giflib's writer loses the first frame's
    // table copy when the next frame has none.
    EGifPutImageDesc(gif, 0, 0, width, height, false, globalMap);
    for (int top = 0; top < height; ++top) {
        for (int x = 0; x < width; ++x) line[x] = GifIndex(x, top, 4, 1);
        EGifPutLine(gif, line.data(), width);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(globalMap);
    GifFreeMapObject(localMap);
    return out;
}

std::vector<std::uint8_t> ExpectedGif(int width, int height, int colours) {
    const std::int64_t stride = codec_test::Stride(8, width);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * height), 0);
    for (int top = 0; top < height; ++top)
        for (int x = 0; x < width; ++x)
            out[(height - 1 - top) * stride + x] = GifIndex(x, top, colours, 0);
    return out;
}

TEST(GifDecoder, FirstFrameWithItsColourTable) {
    for (bool interlaced : {false, true}) {
        for (bool localTable : {false, true}) {
            for (int width : {1, 2, 3, 5}) {
                SCOPED_TRACE(testing::Message() << "interlaced " << interlaced << ", local "
                                                << localTable << ", width " << width);
                const codec_test::Decoded d =
                    DecodeBytes(MakeGif(width, 11, interlaced, localTable));
                ASSERT_TRUE(d.load.Ok()) << d.load.detail;
                ASSERT_TRUE(d.pixels.Ok()) << d.pixels.detail;
                EXPECT_EQ(d.info.bits, 8);
                const int colours = localTable ? 8 : 4;
                EXPECT_EQ(d.rows, ExpectedGif(width, 11, colours));
                EXPECT_EQ(d.info.paletteEntries, colours);
                for (int i = 0; i < colours; ++i) {
                    const GifColorType c = GifColour(i, localTable ? 1 : 0);
                    EXPECT_EQ(d.info.palette[i].rgbRed, c.Red);
                    EXPECT_EQ(d.info.palette[i].rgbGreen, c.Green);
                    EXPECT_EQ(d.info.palette[i].rgbBlue, c.Blue);
                }
            }
        }
    }
}

TEST(GifDecoder, CutFileKeepsTheLinesThatArrived) {
    // Large enough for several data sub-blocks: giflib reads whole sub-blocks.
    std::vector<std::uint8_t> file = MakeGif(200, 200, false, false);
    file.resize(file.size() / 4);
    const codec_test::Decoded d = DecodeBytes(file);
    ASSERT_TRUE(d.load.Ok()) << d.load.detail;
    ASSERT_EQ(d.pixels.code, CodecCode::kIncomplete);
    const std::vector<std::uint8_t> want = ExpectedGif(200, 200, 4);
    EXPECT_TRUE(std::equal(d.rows.end() - 200, d.rows.end(), want.end() - 200));  // top line
    EXPECT_TRUE(std::all_of(d.rows.begin(), d.rows.begin() + 200, [](auto v) { return v == 0; }));
}

// ---- JPEG ----

// A JPEG encoded by TurboJPEG, and the rows its own decoder gives, turned bottom-up.
struct JpegFixture {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> rows;
};

JpegFixture MakeJpeg(int width, int height, bool grey) {
    const int channels = grey ? 1 : 3;
    std::vector<std::uint8_t> src(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 29 + 7);
    tjhandle c = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    tjCompress2(c, src.data(), width, 0, height, grey ? TJPF_GRAY : TJPF_BGR, &jpeg, &size,
                grey ? TJSAMP_GRAY : TJSAMP_420, 90, 0);
    JpegFixture f;
    f.file.assign(jpeg, jpeg + size);
    tjFree(jpeg);
    tjDestroy(c);
    std::vector<std::uint8_t> topDown(src.size());
    tjhandle d = tjInitDecompress();
    tjDecompress2(d, f.file.data(), size, topDown.data(), width, 0, height,
                  grey ? TJPF_GRAY : TJPF_BGR, 0);
    tjDestroy(d);
    const std::int64_t stride = codec_test::Stride(8 * channels, width);
    f.rows.assign(static_cast<std::size_t>(stride * height), 0);
    for (int top = 0; top < height; ++top)
        std::copy_n(topDown.begin() + static_cast<std::size_t>(top) * width * channels,
                    width * channels, f.rows.begin() + (height - 1 - top) * stride);
    return f;
}

TEST(JpegDecoder, GivesTheLibraryPixelsBottomUp) {
    for (bool grey : {false, true}) {
        for (int width : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << (grey ? "grey" : "colour") << ", width " << width);
            const JpegFixture f = MakeJpeg(width, 7, grey);
            const codec_test::Decoded d = DecodeBytes(f.file);
            ASSERT_TRUE(d.load.Ok()) << d.load.detail;
            ASSERT_TRUE(d.pixels.Ok()) << d.pixels.detail;
            EXPECT_EQ(d.info.bits, grey ? 8 : 24);
            EXPECT_EQ(d.rows, f.rows);
            if (grey) {
                EXPECT_TRUE(platform::IsGreyRamp(d.info.palette));
            }
        }
    }
}

TEST(JpegDecoder, CutFileIsLoadedAndReported) {
    JpegFixture f = MakeJpeg(64, 64, false);
    f.file.resize(f.file.size() * 2 / 3);
    const codec_test::Decoded d = DecodeBytes(f.file);
    ASSERT_TRUE(d.load.Ok());
    EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
}

TEST(JpegDecoder, RefusesABrokenHeader) {
    std::vector<std::uint8_t> junk = {0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02, 0x03};
    EXPECT_EQ(DecodeBytes(junk).load.code, CodecCode::kCorrupt);
    EXPECT_EQ(DecodeBytes({'x', 'y', 'z'}).load.code, CodecCode::kUnknownFormat);
}

}  // namespace
