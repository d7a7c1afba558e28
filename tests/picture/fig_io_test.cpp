/*
 * Checks the binary figure format. A record has a fixed size whatever its point count, and its
 * nPoints pairs of 32-bit x and y follow it. ReadFig refuses short or impossible input and leaves
 * the figure passed in unchanged. FlattenFigures packs all of a picture's figures into
 * FiguresState's byte buffer, next to the picture's current figure and scale.
 */
#include "picture/fig_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "picture/fig_flatten.h"
#include "picture/state/figures_state.h"
#include "platform/text.h"

namespace {

// Reads through memcpy, so offsets need no alignment.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t off) {
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + off, 4);  // the test machine is little-endian, like the files
    return v;
}

float F32At(const std::vector<std::uint8_t>& b, std::size_t off) {
    float v = 0;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

// A text figure with each field set to a distinct value, so a field written at the wrong offset
// shows. The points are (100 + i, -100 - i), with room for two more.
CFig SampleFig(int points) {
    CFig f;
    f.nType = kFigText;
    f.nX1 = 1;
    f.nY1 = -2;
    f.nX2 = 3;
    f.nY2 = 4;
    f.nWidth = 5;
    f.nHeight = 6;
    platform::CopyFixed(f.szText, "\xD2\xE5\xEA\xF1\xF2");  // CP1251 "Текст"
    f.bSelected = 1;
    f.bHidden = 1;
    f.bNoLabels = 1;
    f.clrLine = 0x00112233;
    f.clrText = 0x00445566;
    f.fPerimeter = 1.5f;
    f.fArea = 2.5f;
    f.fPerimeterCal = 3.5f;
    f.fAreaCal = 4.5f;
    f.fWidthCal = 5.5f;
    f.fHeightCal = 6.5f;
    f.nPoints = points;
    f.pPoints.Allocate(static_cast<std::size_t>(points) + 2);
    for (int i = 0; i < points; ++i) f.pPoints[i] = {100 + i, -100 - i};
    return f;
}

TEST(FigRecord, LayoutIsByteExact) {
    const CFig f = SampleFig(2);
    platform::ByteWriter w;
    WriteFigRecord(w, f);
    const std::vector<std::uint8_t>& b = w.Data();
    // 476 bytes whatever the point count: seven ints from offset 0, a text field from 28 to 288,
    // six ints from 288, six floats from 312, zeros up to 468, then the point count and a zero.
    ASSERT_EQ(b.size(), 476u);
    const struct {
        std::size_t offset;
        std::int32_t value;
    } ints[] = {{0, kFigText},     {4, 1},   {8, -2},  {12, 3},  {16, 4},  {20, 5},
                {24, 6},           {288, 1}, {292, 0}, {296, 1}, {300, 1}, {304, 0x00112233},
                {308, 0x00445566}, {468, 2}, {472, 0}};
    for (const auto& c : ints) EXPECT_EQ(I32At(b, c.offset), c.value) << "offset " << c.offset;
    const float floats[] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(F32At(b, 312 + 4 * i), floats[i]) << i;
    EXPECT_EQ(std::memcmp(b.data() + 28, "\xD2\xE5\xEA\xF1\xF2\0", 6), 0);
    // The text is NUL-terminated and the rest of its field is zero-filled.
    for (std::size_t i = 34; i < 288; ++i) ASSERT_EQ(b[i], 0) << i;
    for (std::size_t i = 336; i < 468; ++i) ASSERT_EQ(b[i], 0) << i;
}

TEST(FigRecord, RoundTripsWithPoints) {
    const CFig f = SampleFig(3);
    platform::ByteWriter w;
    WriteFigRecord(w, f);
    WriteFigPoints(w, f);
    // Three points of two 4-byte ints add 24 bytes after the record.
    ASSERT_EQ(w.Size(), 476u + 24u);
    platform::ByteReader r(w.Data());
    CFig back;
    ASSERT_TRUE(ReadFig(r, back));
    EXPECT_EQ(r.Remaining(), 0u);
    platform::ByteWriter again;
    WriteFigRecord(again, back);
    WriteFigPoints(again, back);
    // Writing the figure that was read back gives the same bytes.
    EXPECT_EQ(again.Data(), w.Data());
    EXPECT_EQ(back.pPoints.size(), 5u);  // two points of room
    EXPECT_EQ(back.pPoints[2].x, 102);
    EXPECT_EQ(back.pPoints[2].y, -102);
}

TEST(FigRecord, RefusesShortRecordsAndImpossibleCounts) {
    const CFig f = SampleFig(3);
    platform::ByteWriter w;
    WriteFigRecord(w, f);
    WriteFigPoints(w, f);
    std::vector<std::uint8_t> bytes = w.Take();

    CFig keep = SampleFig(1);
    // 400 bytes end inside the record.
    const std::vector<std::uint8_t> shortRecord(bytes.begin(), bytes.begin() + 400);
    platform::ByteReader r1(shortRecord);
    EXPECT_FALSE(ReadFig(r1, keep));
    // One byte short of the last point.
    const std::vector<std::uint8_t> shortPoints(bytes.begin(), bytes.end() - 1);
    platform::ByteReader r2(shortPoints);
    EXPECT_FALSE(ReadFig(r2, keep));
    std::vector<std::uint8_t> negative = bytes;
    // Byte 471 is the top byte of the point count stored at 468.
    negative[471] = 0x80;  // count < 0
    platform::ByteReader r3(negative);
    EXPECT_FALSE(ReadFig(r3, keep));
    std::vector<std::uint8_t> huge = bytes;
    // A positive count larger than the remaining data is refused as well.
    huge[471] = 0x7F;  // two billion points in 24 bytes
    platform::ByteReader r4(huge);
    EXPECT_FALSE(ReadFig(r4, keep));
    // The figure handed in is untouched by a failed read.
    EXPECT_EQ(keep.nPoints, 1);
    EXPECT_EQ(keep.pPoints[0].x, 100);
}

// Two 476-byte records plus 5 x 8 and 4 x 8 bytes of points: 952 + 40 + 32 = 1024.
TEST(FlattenFigures, TwoFiguresOfFiveAndFourPointsTake1024Bytes) {
    auto g = std::make_unique<FiguresState>();
    CPicture0 pic;
    pic.figs.push_back(SampleFig(5));
    pic.figs.push_back(SampleFig(4));
    pic.nCurFig = 1;
    pic.bCalibrated = 1;
    pic.nScalePixels = 200;
    pic.fScaleValue = 50.0f;
    g->pStoredFigs.Allocate(7);  // a previous set is replaced
    ASSERT_TRUE(FlattenFigures(*g, pic));
    ASSERT_EQ(g->pStoredFigs.size(), 1024u);
    EXPECT_EQ(g->nStoredFigs, 2);
    EXPECT_EQ(g->nStoredCurFig, 1);
    EXPECT_EQ(g->bStoredCalibrated, 1);
    EXPECT_EQ(g->nStoredScalePixels, 200);
    EXPECT_EQ(g->fStoredScaleValue, 50.0f);

    // The buffer reads back as consecutive records with nothing left over.
    platform::ByteReader r(std::span<const std::uint8_t>(g->pStoredFigs.data(), 1024));
    CFig a, b;
    ASSERT_TRUE(ReadFig(r, a));
    ASSERT_TRUE(ReadFig(r, b));
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_EQ(a.nPoints, 5);
    EXPECT_EQ(b.nPoints, 4);
    EXPECT_EQ(b.pPoints[3].x, 103);
}

}  // namespace
