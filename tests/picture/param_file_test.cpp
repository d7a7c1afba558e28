/*
 * Checks the byte layout of the 140-byte parameter record, how files shorter or longer than that
 * fill a record, how the mask-filter table is read from cut input, and how parameter files opened
 * by the operator are checked before use. Sample gives every field its own value, so a field
 * stored at the wrong offset shows up. SerializeParamRecord is the reference: records are compared
 * by their serialised bytes, which covers the reserved bytes and float bit patterns as well.
 * ParseParamFile must either take a whole valid record or leave its destination exactly as it was.
 */
#include "picture/param_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "picture/startup_files.h"
#include "platform/text.h"
#include "support/test_support.h"

namespace {

// The reserved bytes run 1 to 72, so b[0] and b[71] mark the first and last reserved byte; the
// other fields all differ, so two fields swapped in the layout would fail the offset checks.
ParamRecord Sample() {
    ParamRecord p;
    for (int i = 0; i < 72; ++i) p.reserved[i] = static_cast<std::uint8_t>(i + 1);
    p.clrFigure = 0x00112233;
    p.clrFigureText = 0x00445566;
    p.bScaleUnits = 1;
    p.nScalePixels = 250;
    p.fScaleValue = 12.5f;
    platform::SetFixedUtf8(p.szScaleUnit, "мкм");
    p.nThresholdStart = 10;
    p.nThresholdStep = 20;
    p.nThresholdCount = 30;
    p.nAreaMin = 40;
    p.nAreaMax = 50;
    p.nDelta = 60;
    p.nQ = 70;
    p.nManualObjWidth = 80;
    p.nManualObjHeight = 90;
    p.fPrintScale = 2.0f;
    return p;
}

// Layout as checked: reserved 0..71, the two colours at 72 and 76, bScaleUnits 80, nScalePixels
// 84, fScaleValue 88, the unit name in 92..99, thresholds from 100, nManualObjHeight 132 and
// fPrintScale 136, ending at 140.
TEST(ParamRecord, SerialisesFieldsAtTheirOffsets) {
    const std::vector<std::uint8_t> b = SerializeParamRecord(Sample());
    ASSERT_EQ(b.size(), 140u);
    // memcpy reads the four bytes at any offset without an unaligned int32 access.
    auto i32 = [&](int off) {
        std::int32_t v;
        std::memcpy(&v, &b[off], 4);
        return v;
    };
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[71], 72);
    EXPECT_EQ(i32(72), 0x00112233);
    EXPECT_EQ(i32(76), 0x00445566);
    EXPECT_EQ(i32(80), 1);
    EXPECT_EQ(i32(84), 250);
    EXPECT_EQ(i32(88), 0x41480000);  // 12.5f
    EXPECT_EQ(b[92], 0xEC);          // м in CP1251
    // The three-letter unit takes bytes 92..94 at one byte per letter, so byte 95 is its
    // terminator.
    EXPECT_EQ(b[95], 0);
    EXPECT_EQ(i32(100), 10);
    EXPECT_EQ(i32(132), 90);
    EXPECT_EQ(i32(136), 0x40000000);  // 2.0f
}

// The first 92 bytes end with fScaleValue (88..91), so the unit name at 92 keeps its zero default
// and every later field keeps whatever the record already held.
TEST(ParamRecord, ShortFileFillsOnlyItsLeadingBytes) {
    const std::vector<std::uint8_t> full = SerializeParamRecord(Sample());
    ParamRecord p;
    p.nThresholdStart = -5;  // start values the short file does not reach
    p.fPrintScale = 7.0f;
    OverlayParamRecord(p, std::span(full).first(92));
    EXPECT_EQ(p.nScalePixels, 250);
    EXPECT_EQ(p.fScaleValue, 12.5f);
    EXPECT_EQ(p.szScaleUnit[0], 0);
    EXPECT_EQ(p.nThresholdStart, -5);
    EXPECT_EQ(p.fPrintScale, 7.0f);
}

// A file written by WriteParamFile is exactly 140 bytes and reads back identical, reserved bytes
// included.
TEST(ParamFile, WriteThenReadRoundTripsAndKeepsReservedBytes) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "p.par").string();
    ASSERT_TRUE(WriteParamFile(Sample(), path));
    EXPECT_EQ(testing_support::ReadBytes(path).size(), 140u);
    ParamRecord back;
    ASSERT_TRUE(ReadParamFile(back, path));
    EXPECT_EQ(SerializeParamRecord(back), SerializeParamRecord(Sample()));

    // A longer file contributes its first 140 bytes.
    std::vector<unsigned char> longer = SerializeParamRecord(Sample());
    // The 260 bytes of 0xEE past the record must be ignored, so the record still serialises equal
    // to Sample.
    longer.resize(400, 0xEE);
    testing_support::WriteBytes(dir.Path() / "long.par", longer);
    ParamRecord fromLong;
    ASSERT_TRUE(ReadParamFile(fromLong, (dir.Path() / "long.par").string()));
    EXPECT_EQ(SerializeParamRecord(fromLong), SerializeParamRecord(Sample()));
}

// Reading an empty input still writes the whole table: the preset divisor of 5 becomes 0, and the
// table then serialises to kMaskFileSize zero bytes.
TEST(MaskTable, AnEmptyFileGivesTheZeroTable) {
    std::vector<MaskFilter> table(kMaskFilterCount);
    table[3].fDivisor = 5.0f;
    ParseMaskTable({}, table.data());
    EXPECT_EQ(table[3].fDivisor, 0.0f);
    EXPECT_EQ(SerializeMaskTable(table.data()), std::vector<std::uint8_t>(kMaskFileSize, 0));
}

// Two equal filters serialise to 20000 bytes with record 1 starting at byte 200. Keeping 240 bytes
// leaves record 0 whole and the first 40 bytes of record 1, which reach its divisor and first
// kernel entry but not the second. Every field past the cut, and the preset 3 in record 5, comes
// back as 0 rather than keeping its old value.
TEST(MaskTable, ShortFileLeavesTheRestZero) {
    std::vector<MaskFilter> table(kMaskFilterCount);
    MaskFilter m;
    m.fDivisor = 9.0f;
    for (float& k : m.fKernel) k = 1.0f;
    m.head[0] = 0x5A;
    table[0] = m;
    table[1] = m;
    std::vector<std::uint8_t> bytes = SerializeMaskTable(table.data());
    ASSERT_EQ(bytes.size(), 20000u);
    bytes.resize(200 + 40);  // record 1 cut inside its kernel
    std::vector<MaskFilter> back(kMaskFilterCount);
    back[5].fDivisor = 3.0f;
    ParseMaskTable(bytes, back.data());
    EXPECT_EQ(back[0].fDivisor, 9.0f);
    EXPECT_EQ(back[0].fKernel[8], 1.0f);
    EXPECT_EQ(back[0].head[0], 0x5A);
    EXPECT_EQ(back[1].fDivisor, 9.0f);
    EXPECT_EQ(back[1].fKernel[0], 1.0f);
    EXPECT_EQ(back[1].fKernel[1], 0.0f);
    EXPECT_EQ(back[5].fDivisor, 0.0f);
}

}  // namespace

// ---- parameter files opened and saved by the operator ----

namespace {

// A valid record is taken whole, and extra bytes after 140 are ignored. Each bad input must give a
// false Status with a non-empty message.
TEST(ParamCommandFile, TakesAWholeRecordAndRefusesOneThatCannotBeUsed) {
    const std::vector<std::uint8_t> sound = SerializeParamRecord(Sample());
    ParamRecord p;
    ASSERT_TRUE(ParseParamFile(sound, p));
    EXPECT_EQ(SerializeParamRecord(p), sound);

    std::vector<std::uint8_t> longer = sound;
    longer.resize(300, 0xEE);
    ParamRecord q;
    ASSERT_TRUE(ParseParamFile(longer, q));
    EXPECT_EQ(SerializeParamRecord(q), sound);

    // Copies the valid record and overwrites the four bytes at off with the bit pattern of v,
    // which may be an int32 or a float.
    auto with = [&](std::size_t off, auto v) {
        std::vector<std::uint8_t> b = sound;
        std::memcpy(&b[off], &v, 4);
        return b;
    };
    const std::pair<const char*, std::vector<std::uint8_t>> bad[] = {
        {"empty", {}},
        {"short", std::vector<std::uint8_t>(sound.begin(), sound.begin() + 139)},
        {"0 pixels", with(84, std::int32_t{0})},
        {"negative pixels", with(84, std::int32_t{-5})},
        {"value 0", with(88, 0.0f)},
        {"value NaN", with(88, std::nanf(""))},
        {"value infinite", with(88, HUGE_VALF)},
        {"print scale 0", with(136, 0.0f)},
    };
    // r starts as a full record with the marker 4242; finding the marker unchanged after a refusal
    // shows the refused file wrote nothing into r, not even in part.
    for (const auto& [what, bytes] : bad) {
        ParamRecord r = Sample();
        r.nThresholdStart = 4242;
        const platform::Status st = ParseParamFile(bytes, r);
        EXPECT_FALSE(st) << what;
        EXPECT_FALSE(st.message.empty()) << what;
        EXPECT_EQ(r.nThresholdStart, 4242) << what;
    }
}

// A series searches at most 255 thresholds with a step of at least 1; areas below -1 (objects
// are kept when Smin < S2) or a negative Smax keep nothing.
TEST(ParamCommandFile, RefusesFinderFieldsOutsideTheirLimits) {
    // A pointer to member lets each case change one int32 field; why holds the exact message
    // expected, or an empty string when the value must be accepted.
    struct Case {
        std::int32_t ParamRecord::*field;
        std::int32_t value;
        const char* why;  // empty: accepted
    };
    const Case cases[] = {
        {&ParamRecord::nThresholdCount, INT32_MAX, "число порогов 2147483647 вне пределов 0..255"},
        {&ParamRecord::nThresholdCount, 256, "число порогов 256 вне пределов 0..255"},
        {&ParamRecord::nThresholdCount, -1, "число порогов -1 вне пределов 0..255"},
        {&ParamRecord::nThresholdCount, 0, ""},
        {&ParamRecord::nThresholdCount, 255, ""},
        {&ParamRecord::nThresholdStep, 0, "шаг порога 0 вне пределов 1..255"},
        {&ParamRecord::nThresholdStep, -20, "шаг порога -20 вне пределов 1..255"},
        {&ParamRecord::nThresholdStep, 1, ""},
        {&ParamRecord::nAreaMin, -2, "Smin -2 вне пределов -1..2147483647"},
        {&ParamRecord::nAreaMin, -1, ""},
        {&ParamRecord::nAreaMax, -1, "Smax -1 вне пределов 0..2147483647"},
    };
    // Each case starts from the valid Sample and changes one field, so accepting or refusing
    // depends on that field alone; *c.why == 0 means acceptance is expected.
    for (const Case& c : cases) {
        ParamRecord bad = Sample();
        bad.*c.field = c.value;
        ParamRecord r = Sample();
        r.nThresholdStart = 4242;
        const platform::Status st = ParseParamFile(SerializeParamRecord(bad), r);
        EXPECT_EQ(static_cast<bool>(st), *c.why == 0) << c.why;
        if (*c.why) {
            EXPECT_EQ(st.message, c.why);
            EXPECT_EQ(r.nThresholdStart, 4242);
        }
    }
}

// Filling all eight unit bytes 92..99 with 'x' leaves no terminator in the file; the parser keeps
// seven characters so the last slot holds the terminator.
TEST(ParamCommandFile, UnitNameStaysTerminated) {
    std::vector<std::uint8_t> b = SerializeParamRecord(Sample());
    for (int i = 92; i < 100; ++i) b[i] = 'x';
    ParamRecord p;
    ASSERT_TRUE(ParseParamFile(b, p));
    EXPECT_EQ(platform::FixedView(p.szScaleUnit), "xxxxxxx");
}

// The cases show that a name ending in a dot and three characters is kept as typed, while no
// extension, or one of one or four characters, gets ".par" appended. Cyrillic letters count as one
// character each, not as two UTF-8 bytes.
TEST(ParamCommandFile, SaveNameRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"/d/set", "/d/set.par"},
        {"/d/set.txt", "/d/set.txt"},
        {"/d/set.par", "/d/set.par"},
        {"/d/s.bmp1", "/d/s.bmp1.par"},
        {"ab", "ab.par"},
        // Characters are counted, not bytes of the UTF-8 name.
        {"/d/набор.пар", "/d/набор.пар"},
        {"/d/набор", "/d/набор.par"},
        {"/d/яя.п", "/d/яя.п.par"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(WithParExtension(in), out) << in;
}

}  // namespace
