// The program's own files (.par, .rct, .scl, .sca) damaged or made on purpose, read through the
// readers the commands call: each value the program cannot use is refused with a reason or
// mended with one note, never taken silently; and what the program writes after a mended read
// reads back without a note.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/objective_table_file.h"
#include "picture/param_file.h"
#include "picture/scale_table_file.h"
#include "platform/text.h"
#include "processing/object_filters.h"
#include "processing/object_list.h"
#include "processing/object_list_file.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Sound files of each kind; a case changes a few bytes of one.
Bytes SoundPar() {
    ParamRecord p;
    p.nScalePixels = 100;
    p.fScaleValue = 50.0f;
    platform::CopyFixed(p.szScaleUnit, "mkm");
    p.nThresholdStep = 10;
    p.nThresholdCount = 3;
    p.nAreaMin = 5;
    p.nAreaMax = 1000;
    p.nDelta = 4;
    p.nQ = 2;
    p.nManualObjWidth = 20;
    p.nManualObjHeight = 10;
    p.fPrintScale = 1.0f;
    return SerializeParamRecord(p);
}

Bytes SoundRct() {
    CObjRect r[2];
    for (int k = 0; k < 2; ++k) {
        r[k].x1 = 10 * k;
        r[k].x2 = 10 * k + 4;
        r[k].y1 = 3;
        r[k].y2 = 6;
        r[k].S1 = 9;
        r[k].S2 = 12;
        r[k].q = 1;
    }
    return SerializeRct(r);
}

Bytes SoundScl() {
    CScale0 rows[2];
    for (int k = 0; k < 2; ++k) {
        rows[k].nPixels = 100 + k;
        rows[k].fValue = 10.0f;
        platform::CopyFixed(rows[k].szUnit, "um");
        rows[k].w = 640;
        rows[k].h = 480;
        rows[k].nObjective = 10;
    }
    return SerializeScl(rows);
}

Bytes SoundSca() {
    ObjectiveTable t;
    platform::CopyFixed(t.szEyepiece, "eyepiece");
    platform::CopyFixed(t.szUnit, "um");
    t.nHundred = 100;
    t.nRows = 2;
    t.nColumns = 7;
    for (int r = 0; r < 2; ++r) {
        t.rows[r].w = 768;
        t.rows[r].h = 576;
        t.rows[r].fUnitsPerPixel[0] = 0.5f;
    }
    return SerializeSca(t);
}

// Offsets: .par fields; .rct record k at 4 + 44 k (S1 at +16, S2 at +20); .scl row k at
// 4 + 160 k (unit at +12, w at +20, h at +24, objective at +28); .sca texts at 0 and 256, row r
// at 532 + 72 r (w at +0, h at +4).
struct Case {
    const char* name;
    char kind;  // 'p' .par, 'r' .rct, 'l' .scl, 'a' .sca
    std::function<void(Bytes&)> damage;
    bool accepted;
    const char* message;  // the reason, or the note; empty: taken silently
};

const Case kCases[] = {
    {"par: sound", 'p', [](Bytes&) {}, true, ""},
    {"par: hand-placed width -100000", 'p', [](Bytes& b) { Put32(b, 128, -100000); }, false,
     "w -100000 вне пределов 0..2147483647"},
    {"par: hand-placed height -1", 'p', [](Bytes& b) { Put32(b, 132, -1); }, false,
     "h -1 вне пределов 0..2147483647"},
    {"par: q -5", 'p', [](Bytes& b) { Put32(b, 124, -5); }, false,
     "q -5 вне пределов 0..2147483647"},
    {"par: width and q 0", 'p', [](Bytes& b) { Put32(b, 128, 0), Put32(b, 124, 0); }, true, ""},

    {"rct: sound", 'r', [](Bytes&) {}, true, ""},
    {"rct: S1 -1", 'r', [](Bytes& b) { Put32(b, 4 + 44 + 16, -1); }, false,
     "Неверный файл объектов: объект 2: S1 < 0 или S2 < 0."},
    {"rct: S2 below 0", 'r', [](Bytes& b) { Put32(b, 4 + 20, INT32_MIN); }, false,
     "Неверный файл объектов: объект 1: S1 < 0 или S2 < 0."},
    {"rct: areas 0", 'r', [](Bytes& b) { Put32(b, 4 + 16, 0), Put32(b, 4 + 20, 0); }, true, ""},

    {"scl: sound", 'l', [](Bytes&) {}, true, ""},
    {"scl: width -640", 'l', [](Bytes& b) { Put32(b, 4 + 20, -640); }, true,
     "Строки с отрицательными w, h или объективом либо с текстом без завершающего нуля "
     "исправлены: 1."},
    {"scl: height and objective below 0 in one row, width in the other", 'l',
     [](Bytes& b) { Put32(b, 4 + 24, -1), Put32(b, 4 + 28, -10), Put32(b, 164 + 20, -5); }, true,
     "Строки с отрицательными w, h или объективом либо с текстом без завершающего нуля "
     "исправлены: 2."},
    {"scl: unit of 8 letters without its zero", 'l',
     [](Bytes& b) { std::memcpy(&b[4 + 12], "ABCDEFGH", 8); }, true,
     "Строки с отрицательными w, h или объективом либо с текстом без завершающего нуля "
     "исправлены: 1."},
    {"scl: a row of 0 pixels and a mended one", 'l',
     [](Bytes& b) { Put32(b, 4 + 4, 0), Put32(b, 164 + 20, -1); }, true,
     "Строки без пикселов или без числового значения пропущены: 1.\n"
     "Строки с отрицательными w, h или объективом либо с текстом без завершающего нуля "
     "исправлены: 1."},

    {"sca: sound", 'a', [](Bytes&) {}, true, ""},
    {"sca: row width -5", 'a', [](Bytes& b) { Put32(b, 532 + 72, -5); }, true,
     "Отрицательные w, h и тексты без завершающего нуля исправлены: 1."},
    {"sca: eyepiece of 256 letters and unit of 8", 'a',
     [](Bytes& b) { std::memset(&b[0], 'E', 256), std::memset(&b[256], 'U', 8); }, true,
     "Отрицательные w, h и тексты без завершающего нуля исправлены: 2."},
    {"sca: height below 0 and a value not a number", 'a',
     [](Bytes& b) { Put32(b, 532 + 4, -1), Put32(b, 532 + 8, 0x7FC00000); }, true,
     "Значения, не являющиеся числами, заменены нулями: 1.\n"
     "Отрицательные w, h и тексты без завершающего нуля исправлены: 1."},
};

// Reads the file as its command does; on success writes what was read as the program would
// save it, into `saved`.
platform::Status ReadAndSave(char kind, const std::string& path, Bytes& saved) {
    platform::Status st;
    switch (kind) {
        case 'p': {
            ParamRecord p;
            st = ParseParamFile(testing_support::ReadBytes(path), p);
            if (st) saved = SerializeParamRecord(p);
            break;
        }
        case 'r': {
            std::vector<CObjRect> recs;
            st = ReadRctFile(path, recs);
            if (st) saved = SerializeRct(recs);
            break;
        }
        case 'l': {
            std::vector<CScale0> rows;
            st = ReadSclFile(path, rows);
            if (st) saved = SerializeScl(rows);
            break;
        }
        default: {
            ObjectiveTable t;
            st = ReadScaFile(path, t);
            if (st) saved = SerializeSca(t);
            break;
        }
    }
    return st;
}

TEST(HostileOwnFiles, RefusedOrMendedWithOneNoteAndWhatIsSavedReadsBack) {
    testing_support::TempDir dir;
    const std::string path = (dir.Path() / "file").string();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.kind == 'p'   ? SoundPar()
                      : c.kind == 'r' ? SoundRct()
                      : c.kind == 'l' ? SoundScl()
                                      : SoundSca();
        c.damage(bytes);
        testing_support::WriteBytes(path, bytes);
        Bytes saved;
        const platform::Status st = ReadAndSave(c.kind, path, saved);
        EXPECT_EQ(static_cast<bool>(st), c.accepted);
        EXPECT_EQ(st.message, c.message);
        if (!st) continue;
        // Taken silently only as it stood; mended, it is saved mended and then reads back as saved.
        EXPECT_EQ(saved == bytes, *c.message == 0);
        testing_support::WriteBytes(path, saved);
        Bytes again;
        const platform::Status back = ReadAndSave(c.kind, path, again);
        EXPECT_TRUE(back);
        EXPECT_EQ(back.message, "");
        EXPECT_EQ(again, saved);
    }
}

// The values mended are those named: the rest of the row stays.
TEST(HostileOwnFiles, MendedFieldsBecomeZeroOrTerminatedAndOthersStay) {
    Bytes scl = SoundScl();
    Put32(scl, 4 + 20, -640);
    std::memcpy(&scl[4 + 12], "ABCDEFGH", 8);
    std::vector<CScale0> rows;
    ASSERT_TRUE(ParseScl(scl, rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].w, 0);
    EXPECT_EQ(rows[0].h, 480);
    EXPECT_EQ(rows[0].nObjective, 10);
    EXPECT_EQ(std::string(rows[0].szUnit), "ABCDEFG");
    EXPECT_EQ(rows[0].nPixels, 100);

    Bytes sca = SoundSca();
    Put32(sca, 532 + 72, -5);
    std::memset(&sca[256], 'U', 8);
    ObjectiveTable t;
    ASSERT_TRUE(ParseSca(sca, t));
    EXPECT_EQ(t.rows[1].w, 0);
    EXPECT_EQ(t.rows[1].h, 576);
    EXPECT_EQ(t.rows[1].fUnitsPerPixel[0], 0.5f);
    EXPECT_EQ(std::string(t.szUnit), "UUUUUUU");
    EXPECT_EQ(std::string(t.szEyepiece), "eyepiece");
}

// Merging overlapping objects adds their pixel counts: a sum past 32 bits stays at the largest
// count rather than turning negative, so the list saved after it reads back.
TEST(HostileOwnFiles, MergedAreasSaturateAndTheListSavedReadsBack) {
    CPicture0 pic;
    pic.nWidth = 100;
    pic.nHeight = 100;
    ASSERT_TRUE(AppendManualObject(pic, 10, 10, 30, 30));
    ASSERT_TRUE(AppendManualObject(pic, 20, 20, 40, 40));
    pic.pObjects[0].S1 = INT32_MAX - 5;
    pic.pObjects[1].S1 = 100;
    MergeOverlappingObjects(pic);
    ASSERT_EQ(pic.nObjects, 1);
    EXPECT_EQ(pic.pObjects[0].S1, INT32_MAX);
    EXPECT_EQ(pic.pObjects[0].S2, 30 * 30);
    std::vector<CObjRect> back;
    EXPECT_TRUE(ParseRct(SerializeRct(ObjectList(pic)), back));
}

}  // namespace
