#include <gif_lib.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>

#include "codec_test_util.h"
#include "platform/messages.h"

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

// One frame of width x height at (left, top) on a canvas, with the global table of 4 colours
// (or a local one of 8) and the given background index; and a second frame when asked.
struct PlacedGif {
    int canvasWidth, canvasHeight, left, top, width, height;
    bool interlaced = false;
    bool localTable = false;
    int background = 3;
    bool secondFrame = false;  // a second frame of the canvas's size after it
};

std::vector<std::uint8_t> MakePlacedGif(const PlacedGif& p) {
    std::vector<std::uint8_t> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendGif, &err);
    EGifSetGifVersion(gif, true);
    GifColorType global[4], local[8];
    for (int i = 0; i < 4; ++i) global[i] = GifColour(i, 0);
    for (int i = 0; i < 8; ++i) local[i] = GifColour(i, 1);
    ColorMapObject* globalMap = GifMakeMapObject(4, global);
    ColorMapObject* localMap = GifMakeMapObject(8, local);
    EGifPutScreenDesc(gif, p.canvasWidth, p.canvasHeight, 8, p.background, globalMap);
    EGifPutImageDesc(gif, p.left, p.top, p.width, p.height, p.interlaced,
                     p.localTable ? localMap : nullptr);
    const int colours = p.localTable ? 8 : 4;
    std::vector<GifPixelType> line(p.width);
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (p.interlaced ? 4 : 1); ++pass)
        for (int y = p.interlaced ? starts[pass] : 0; y < p.height;
             y += p.interlaced ? steps[pass] : 1) {
            for (int x = 0; x < p.width; ++x) line[x] = GifIndex(x, y, colours, 0);
            EGifPutLine(gif, line.data(), p.width);
        }
    if (p.secondFrame) {
        // It names a table of its own: giflib's writer loses the first frame's table copy when
        // the next frame has none.
        line.resize(p.canvasWidth);
        EGifPutImageDesc(gif, 0, 0, p.canvasWidth, p.canvasHeight, false, globalMap);
        for (int y = 0; y < p.canvasHeight; ++y) {
            for (int x = 0; x < p.canvasWidth; ++x) line[x] = GifIndex(x, y, 4, 1);
            EGifPutLine(gif, line.data(), p.canvasWidth);
        }
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(globalMap);
    GifFreeMapObject(localMap);
    return out;
}

// Two frames of the canvas's size; the first with a local table of 8 colours when asked, else
// the global one of 4.
std::vector<std::uint8_t> MakeGif(int width, int height, bool interlaced, bool localTable) {
    return MakePlacedGif({width, height, 0, 0, width, height, interlaced, localTable, 0, true});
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
                ASSERT_TRUE(d.load.Ok()) << d.load.message;
                ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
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
    ASSERT_TRUE(d.load.Ok()) << d.load.message;
    ASSERT_EQ(d.pixels.code, CodecCode::kIncomplete);
    const std::vector<std::uint8_t> want = ExpectedGif(200, 200, 4);
    EXPECT_TRUE(std::equal(d.rows.end() - 200, d.rows.end(), want.end() - 200));  // top line
    EXPECT_TRUE(std::all_of(d.rows.begin(), d.rows.begin() + 200, [](auto v) { return v == 0; }));
}

// The canvas rows bottom-up: the background, the frame at its place, zero padding.
std::vector<std::uint8_t> ExpectedPlacedGif(const PlacedGif& p) {
    const std::int64_t stride = codec_test::Stride(8, p.canvasWidth);
    const auto background = static_cast<std::uint8_t>(p.localTable ? 0 : p.background);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(stride * p.canvasHeight), 0);
    for (int top = 0; top < p.canvasHeight; ++top) {
        std::uint8_t* row = out.data() + (p.canvasHeight - 1 - top) * stride;
        for (int x = 0; x < p.canvasWidth; ++x) {
            const bool inFrame =
                x >= p.left && x < p.left + p.width && top >= p.top && top < p.top + p.height;
            row[x] =
                inFrame ? GifIndex(x - p.left, top - p.top, p.localTable ? 8 : 4, 0) : background;
        }
    }
    return out;
}

TEST(GifDecoder, FrameIsPlacedOnItsCanvas) {
    const PlacedGif cases[] = {
        {9, 6, 2, 1, 5, 3},
        {9, 6, 2, 1, 5, 3, true},
        {9, 6, 4, 3, 5, 3, false, true},        // a local table: the background is 0
        {10, 20, 0, 0, 10, 11, true},           // frame at the top
        {7, 13, 6, 12, 1, 1},                   // one pixel at the far corner
        {3, 9, 0, 4, 3, 5, false, false, 200},  // a background beyond the table: 0, and told
    };
    for (const PlacedGif& p : cases) {
        SCOPED_TRACE(testing::Message() << p.canvasWidth << " x " << p.canvasHeight << ", frame "
                                        << p.width << " x " << p.height << " at " << p.left << ", "
                                        << p.top << (p.interlaced ? " interlaced" : ""));
        const codec_test::Decoded d = DecodeBytes(MakePlacedGif(p));
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        const std::string told =
            p.background >= 4 ? platform::msg::GifBackgroundPastTable(p.background, 4) : "";
        EXPECT_EQ(d.pixels.code, told.empty() ? CodecCode::kOk : CodecCode::kIncomplete);
        EXPECT_EQ(d.pixels.message, told);
        ASSERT_EQ(d.info.width, p.canvasWidth);
        ASSERT_EQ(d.info.height, p.canvasHeight);
        PlacedGif want = p;
        if (p.background >= 4) want.background = 0;
        EXPECT_EQ(d.rows, ExpectedPlacedGif(want));
    }
}

// A screen that cannot hold the frame, or would be almost all background, is damaged: the
// frame alone is the picture, and the operator is told the screen was left out.
TEST(GifDecoder, DamagedScreenSizeGivesTheFrameAlone) {
    const struct {
        PlacedGif p;
        std::string told;
    } cases[] = {
        {{4, 6, 2, 1, 5, 3}, platform::msg::GifFrameOffScreen(2, 1, 5, 3, 4, 6)},  // too wide
        {{9, 3, 2, 1, 5, 3}, platform::msg::GifFrameOffScreen(2, 1, 5, 3, 9, 3)},  // below
        // 25 M pixels of background around 64
        {{5000, 5000, 0, 0, 8, 8}, platform::msg::GifScreenMostlyEmpty(5000, 5000, 8, 8)},
    };
    for (const auto& [p, told] : cases) {
        const codec_test::Decoded d = DecodeBytes(MakePlacedGif(p));
        ASSERT_TRUE(d.load.Ok()) << d.load.message;
        EXPECT_EQ(d.pixels.code, CodecCode::kIncomplete);
        EXPECT_EQ(d.pixels.message, told);
        EXPECT_EQ(d.info.width, p.width);
        EXPECT_EQ(d.info.height, p.height);
        EXPECT_EQ(d.rows, ExpectedGif(p.width, p.height, 4));
    }
}

TEST(GifDecoder, CutPlacedFrameKeepsItsBackground) {
    const PlacedGif p{300, 260, 50, 30, 200, 200};
    std::vector<std::uint8_t> file = MakePlacedGif(p);
    file.resize(file.size() / 2);  // giflib reads whole data sub-blocks of 255 bytes
    const codec_test::Decoded d = DecodeBytes(file);
    ASSERT_TRUE(d.load.Ok()) << d.load.message;
    ASSERT_EQ(d.pixels.code, CodecCode::kIncomplete) << d.pixels.message;
    ASSERT_EQ(d.info.width, 300);
    ASSERT_EQ(d.info.height, 260);
    const std::vector<std::uint8_t> want = ExpectedPlacedGif(p);
    const std::int64_t stride = codec_test::Stride(8, 300);
    const auto rowFromTop = [&](const std::vector<std::uint8_t>& rows, int top) {
        return std::vector<std::uint8_t>(rows.begin() + (259 - top) * stride,
                                         rows.begin() + (260 - top) * stride);
    };
    EXPECT_EQ(rowFromTop(d.rows, 0), rowFromTop(want, 0));    // above the frame
    EXPECT_EQ(rowFromTop(d.rows, 30), rowFromTop(want, 30));  // the frame's first line
    // The frame's last line did not arrive: zero inside the frame, background around it.
    std::vector<std::uint8_t> last = rowFromTop(want, 229);
    std::fill(last.begin() + 50, last.begin() + 250, 0);
    EXPECT_EQ(rowFromTop(d.rows, 229), last);
    EXPECT_EQ(rowFromTop(d.rows, 259), rowFromTop(want, 259));  // below the frame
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
            ASSERT_TRUE(d.load.Ok()) << d.load.message;
            ASSERT_TRUE(d.pixels.Ok()) << d.pixels.message;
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
