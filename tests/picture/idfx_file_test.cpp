// .idfx files: the layout written, round trips, the file-name rule, and files the reader refuses
// without changing what it was given.
#include "picture/idfx_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "picture/fig_io.h"
#include "platform/text.h"
#include "support/figure_maker.h"
#include "support/picture_maker.h"

namespace {

using testing_support::MakePicture;

// Reads a 32-bit word at any byte offset; memcpy avoids an unaligned read.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t off) {
    std::int32_t v;
    std::memcpy(&v, &b[off], 4);
    return v;
}

// A 5 x 3 picture (stride 8 at 8 bits, 16 at 24) with a rectangle and a three-point polygon.
CPicture0 Sample(int bits) {
    // Pixel bytes are 10*y + x + 100*k, so each row, column and channel has its own value and a
    // shifted or flipped copy would show.
    CPicture0 pic = MakePicture(bits, 5, 3, [](int x, int y, int k) {
        return static_cast<std::uint8_t>(10 * y + x + 100 * k);
    });
    pic.fScaleValue = 12.5f;
    pic.bCalibrated = 1;
    pic.nScalePixels = 250;
    pic.figs.push_back(testing_support::BoxFigure(kFigRectangle, 1, 0, 4, 2, "абв"));
    pic.figs.push_back(testing_support::ContourFigure(kFigPolygon, {{0, 0}, {4, 0}, {2, 2}}));
    return pic;
}

std::vector<std::uint8_t> Bytes(const CPicture0& pic) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(SerializeIdfx(pic, out));
    return out;
}

// Layout traced for 5 by 3 at 24 bits: a 172-byte header, then 3 rows of 16 bytes (15 padded to a
// multiple of 4), then for each figure a 476-byte record followed by 8 bytes per point.
TEST(IdfxFile, WritesHeaderPixelsFiguresAndPointsAtTheirOffsets) {
    const CPicture0 pic = Sample(24);
    const std::vector<std::uint8_t> b = Bytes(pic);
    const std::size_t pixels = 16 * 3;
    const std::size_t n0 = static_cast<std::size_t>(pic.figs[0].nPoints);
    const std::size_t n1 = static_cast<std::size_t>(pic.figs[1].nPoints);
    ASSERT_GE(n1, 3u);
    const std::size_t fig2 = 172 + pixels + 476 + 8 * n0;
    ASSERT_EQ(b.size(), fig2 + 476 + 8 * n1);
    // Header words in order: width, height, bits, scale value as float bits, calibrated flag,
    // scale pixels and figure count; bytes 28 to 171 are zero.
    EXPECT_EQ(I32At(b, 0), 5);
    EXPECT_EQ(I32At(b, 4), 3);
    EXPECT_EQ(I32At(b, 8), 24);
    EXPECT_EQ(I32At(b, 12), 0x41480000);  // 12.5f
    EXPECT_EQ(I32At(b, 16), 1);
    EXPECT_EQ(I32At(b, 20), 250);
    EXPECT_EQ(I32At(b, 24), 2);
    for (std::size_t i = 28; i < 172; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 172, b.begin() + 172 + pixels),
              std::vector<std::uint8_t>(pic.pBits.begin(), pic.pBits.end()));
    // The first figure's bytes must be exactly what WriteFigRecord and WriteFigPoints produce.
    platform::ByteWriter rect;
    WriteFigRecord(rect, pic.figs[0]);
    WriteFigPoints(rect, pic.figs[0]);
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 172 + pixels, b.begin() + fig2), rect.Data());
    EXPECT_EQ(I32At(b, fig2), kFigPolygon);
    // Within a record the point count sits at offset 468 and the word at 472 is 0; points follow
    // at 476 as x then y, 4 bytes each.
    EXPECT_EQ(I32At(b, fig2 + 468), pic.figs[1].nPoints);
    EXPECT_EQ(I32At(b, fig2 + 472), 0);           // the point-list word carries no address
    EXPECT_EQ(I32At(b, fig2 + 476 + 8), 4);       // second point x
    EXPECT_EQ(I32At(b, fig2 + 476 + 16 + 4), 2);  // third point y
}

TEST(IdfxFile, ZeroFiguresIsHeaderAndRows) {
    CPicture0 pic = Sample(8);
    pic.figs.clear();
    // At 8 bits a 5-pixel row pads to 8 bytes, so 172 + 24 bytes with no figures.
    EXPECT_EQ(Bytes(pic).size(), 172u + 8u * 3u);
    CPicture0 empty;
    std::vector<std::uint8_t> out{1};
    // A picture with no pixels is refused, and the output vector keeps its one byte.
    EXPECT_FALSE(SerializeIdfx(empty, out));
    EXPECT_EQ(out.size(), 1u);
}

TEST(IdfxFile, RoundTripsPicturesAndFigures) {
    for (int bits : {8, 24}) {
        const CPicture0 pic = Sample(bits);
        const std::vector<std::uint8_t> b = Bytes(pic);
        platform::MemorySource src(b);
        IdfxContents c;
        ASSERT_TRUE(ReadIdfx(src, c)) << bits;
        EXPECT_EQ(c.nWidth, 5);
        EXPECT_EQ(c.nHeight, 3);
        EXPECT_EQ(c.nBpp, bits);
        EXPECT_EQ(c.fScaleValue, 12.5f);
        EXPECT_EQ(c.bCalibrated, 1);
        EXPECT_EQ(c.nScalePixels, 250);
        EXPECT_EQ(std::vector<std::uint8_t>(c.pixels.begin(), c.pixels.end()),
                  std::vector<std::uint8_t>(pic.pBits.begin(), pic.pBits.end()));
        ASSERT_EQ(c.figs.size(), 2u);
        EXPECT_EQ(platform::FixedUtf8(c.figs[0].szText), platform::FixedUtf8(pic.figs[0].szText));
        ASSERT_EQ(c.figs[1].nPoints, pic.figs[1].nPoints);
        EXPECT_EQ(c.figs[1].pPoints[1].x, 4);
        EXPECT_EQ(c.figs[1].pPoints[2].y, 2);
        // Written again, the same bytes.
        CPicture0 back;
        back.nWidth = c.nWidth;
        back.nHeight = c.nHeight;
        back.nBpp = c.nBpp;
        back.fScaleValue = c.fScaleValue;
        back.bCalibrated = c.bCalibrated;
        back.nScalePixels = c.nScalePixels;
        back.pBits = std::move(c.pixels);
        back.figs = std::move(c.figs);
        // Built back from what was read, the picture serializes to the same bytes, so reading
        // keeps every field the writer stores.
        EXPECT_EQ(Bytes(back), b);
    }
}

TEST(IdfxFile, ExtraBytesAfterTheFiguresAreIgnored) {
    std::vector<std::uint8_t> b = Bytes(Sample(8));
    // Seven stray bytes after the last figure are accepted: the figure count, not the file size,
    // decides where reading ends.
    b.resize(b.size() + 7, 0xEE);
    platform::MemorySource src(b);
    IdfxContents c;
    EXPECT_TRUE(ReadIdfx(src, c));
    EXPECT_EQ(c.figs.size(), 2u);
}

// Figures no drawing makes are mended on reading, and the reader says so once: an unknown type
// is dropped, a measure that is not a number becomes 0, a text without its end is cut, points
// far outside the picture come to one picture size from it.
TEST(IdfxFile, NonsenseFiguresAreMendedOrDroppedAndSaidOnce) {
    // Traced: figure 0 gets a NaN area, an infinite calibrated width and a text filling its whole
    // buffer with no end; figure 1, the polygon, gets points at the int32 extremes and nX2 at
    // 1000; figures 2 and 3, of types 10 and -1, are unknown.
    CPicture0 pic = Sample(8);  // 5 x 3
    pic.figs.push_back(testing_support::BoxFigure(kFigRectangle, 0, 0, 1, 1));
    pic.figs.push_back(testing_support::BoxFigure(kFigRectangle, 0, 0, 1, 1));
    pic.figs[0].fArea = std::numeric_limits<float>::quiet_NaN();
    pic.figs[0].fWidthCal = std::numeric_limits<float>::infinity();
    std::memset(pic.figs[0].szText, 'x', sizeof pic.figs[0].szText);
    pic.figs[1].pPoints[0].x = INT32_MIN;
    pic.figs[1].pPoints[2].y = INT32_MAX;
    pic.figs[1].nX2 = 1000;
    pic.figs[2].nType = 10;
    pic.figs[3].nType = -1;
    const std::vector<std::uint8_t> b = Bytes(pic);
    platform::MemorySource src(b);
    IdfxContents c;
    const platform::Status st = ReadIdfx(src, c);
    ASSERT_TRUE(st);
    // The counts: 2 figures dropped, 2 values zeroed (both in figure 0), 1 figure pulled in, 1
    // text cut.
    EXPECT_EQ(st.message,
              "фигур неизвестного типа пропущено: 2; нечисловых размеров фигур заменено нулями: "
              "2; фигур с точками далеко за изображением придвинуто к нему: 1; текстов без "
              "конца строки обрезано: 1");
    ASSERT_EQ(c.figs.size(), 2u);
    EXPECT_EQ(c.nFigs, 2);
    EXPECT_EQ(c.figs[0].fArea, 0.0f);
    EXPECT_EQ(c.figs[0].fWidthCal, 0.0f);
    // The text keeps all but its last byte, which becomes its end.
    EXPECT_EQ(std::strlen(c.figs[0].szText), 259u);
    // INT32_MIN x becomes -5, one width left of column 0; INT32_MAX y becomes 5, one height below
    // row 2; nX2 1000 becomes 9, one width right of column 4.
    EXPECT_EQ(c.figs[1].pPoints[0].x, -5);
    EXPECT_EQ(c.figs[1].pPoints[2].y, 5);
    EXPECT_EQ(c.figs[1].nX2, 9);
    EXPECT_EQ(c.figs[1].pPoints[1].x, 4);  // points within reach stay

    const std::vector<std::uint8_t> soundBytes = Bytes(Sample(24));
    platform::MemorySource sound(soundBytes);
    // A sound file reads with an empty message, even into contents filled by an earlier read.
    EXPECT_TRUE(ReadIdfx(sound, c).message.empty());
}

struct BadFile {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
};

void PutI32(std::vector<std::uint8_t>& b, std::size_t off, std::int32_t v) {
    std::memcpy(&b[off], &v, 4);
}

TEST(IdfxFile, RefusesDamagedFilesAndKeepsWhatItHad) {
    // Sample(8): rows at 172..196, the rectangle's record at 196 and its points, then the
    // polygon's record with its point count at 468 and its points.
    const CPicture0 sample = Sample(8);
    const std::size_t poly = 172 + 24 + 476 + 8 * static_cast<std::size_t>(sample.figs[0].nPoints);
    const std::int32_t polyPoints = sample.figs[1].nPoints;
    // Cases cover a missing or cut header, a 16-bit depth, sizes not positive or past the caps,
    // 30000 by 30000 at 24 bits for too many pixel bytes, rows cut short, a figure count negative,
    // beyond what the file holds or huge, a record cut at 400 of its 476 bytes, a point count
    // negative, one more than present or huge, and the last point byte missing.
    const BadFile cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header cut", [](auto& b) { b.resize(171); }},
        {"16 bits", [](auto& b) { PutI32(b, 8, 16); }},
        {"zero width", [](auto& b) { PutI32(b, 0, 0); }},
        {"negative height", [](auto& b) { PutI32(b, 4, -3); }},
        {"too wide", [](auto& b) { PutI32(b, 0, kMaxPictureSide + 1); }},
        {"too many bytes",
         [](auto& b) { PutI32(b, 0, 30000), PutI32(b, 4, 30000), PutI32(b, 8, 24); }},
        {"rows cut", [](auto& b) { b.resize(172 + 23); }},
        {"negative count", [](auto& b) { PutI32(b, 24, -1); }},
        {"count past the file", [](auto& b) { PutI32(b, 24, 3); }},
        {"huge count", [](auto& b) { PutI32(b, 24, 0x7FFFFFFF); }},
        {"record cut", [poly](auto& b) { b.resize(poly + 400); }},
        {"negative points", [poly](auto& b) { PutI32(b, poly + 468, -2); }},
        {"points past the file",
         [poly, polyPoints](auto& b) { PutI32(b, poly + 468, polyPoints + 1); }},
        {"huge points", [poly](auto& b) { PutI32(b, poly + 468, 0x7FFFFFFF); }},
        {"points cut", [](auto& b) { b.pop_back(); }},
    };
    const std::vector<std::uint8_t> sound = Bytes(sample);
    // The sound file ends right after the polygon's points, so dropping its last byte cuts a
    // point.
    ASSERT_EQ(sound.size(), poly + 476 + 8 * static_cast<std::size_t>(polyPoints));
    for (const BadFile& bad : cases) {
        std::vector<std::uint8_t> b = sound;
        bad.damage(b);
        platform::MemorySource src(b);
        IdfxContents c;
        // Contents are pre-filled with width 77 and one figure, so the test sees that a refusing
        // reader changes nothing.
        c.nWidth = 77;
        c.figs.resize(1);
        const platform::Status st = ReadIdfx(src, c);
        EXPECT_FALSE(st) << bad.what;
        EXPECT_FALSE(st.message.empty()) << bad.what;
        EXPECT_EQ(c.nWidth, 77) << bad.what;
        EXPECT_EQ(c.figs.size(), 1u) << bad.what;
    }
}

TEST(IdfxFile, SaveNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/pic", "/d/pic.idfx"},
        {"/d/pic.bmp", "/d/pic.bmp.idfx"},
        {"/d/pic.jpeg", "/d/pic.jpeg"},
        {"/d/pic.idfx", "/d/pic.idfx"},
        {"a", "a.idfx"},
        {"", ".idfx"},
        // Characters are counted, not bytes of the UTF-8 name.
        {"/d/снимок.тифф", "/d/снимок.тифф"},
        {"/d/снимок.бмп", "/d/снимок.бмп.idfx"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WithIdfxExtension(in), out) << in;
}

}  // namespace
