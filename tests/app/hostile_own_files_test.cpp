// The program's own files, damaged or made on purpose, each through the road the operator's
// command takes in the running program (the document's open commands, the panels' buttons, the
// start-up step, the snapshot restore). One rule for every reader: a file is taken as it
// stands, or refused with a reason naming the file and nothing changes, or taken with one note
// naming the file and what was mended or left out. What the program saves afterwards through the
// road's own save reads back without a note, and a file taken without a note saves back to its
// own bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app_harness.h"
#include "panels/page2b.h"
#include "panels/page3.h"
#include "panels/page5.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "processing/object_list.h"
#include "support/own_files.h"

namespace {

namespace fs = std::filesystem;
namespace own = testing_support::own;
using platform::msg::OwnFile;
using testing_support::OwnBytes;
using testing_support::Put32;
using testing_support::PutFloat;
using testing_support::PutText;

// Each value is one way a file of the program's own formats enters the running program. Kind maps
// a road to the file format named in messages, ReadPath and SavePath place its files, and Read and
// Save drive the matching command. kOpenParams and kStartupParams read the same format, but their
// cases differ: the operator's open refuses a bad scale, while start-up resets it and reports a
// note.
enum class Road {
    kOpenParams,     // "Открыть файл параметров ..."
    // Read through LoadStartupState from startFolder_/ParIm into a fresh CGlobalState, with no
    // chooser involved.
    kStartupParams,  // ParIm/param0.par at start-up
    // Read by the same LoadStartupState call as param0.par, so a mask case needs param0.par sound
    // to get exactly one note.
    kStartupMask,    // ParIm/maska1.msk at start-up
    kIdfx,           // "Открыть *.idfx ..."
    // The path comes from SnapshotFilePath for the current picture, so Prepare must have added
    // that picture first.
    kSnapshot,       // a picture's snapshot restored (Par/picNN.sav)
    kObjects,        // the object page's "Закрузить" (.rct)
    kScales,         // the calibration page's first "Загрузить" (.scl)
    kObjectives,     // its second "Загрузить" (.sca)
    kPalette,        // the pseudo-colour page's "Открыть" (.col)
};

// Taken as it stands (kTakenRewritten: and saved with what the format leaves undefined written
// as the program writes it), mended with one note, or refused.
enum class Outcome { kTaken, kTakenRewritten, kMended, kRefused };

// One row of the table: damage edits the sound bytes of its road, outcome selects which checks the
// test runs, and detail completes the expected BadFile or FileMended message.
struct Case {
    const char* name;
    Road road;
    // Receives a fresh copy from Sound(road) and may truncate it, grow it or overwrite fields at
    // own:: offsets. The sound rows pass a lambda that does nothing.
    std::function<void(OwnBytes&)> damage;
    Outcome outcome;
    // Left empty for kTaken and kTakenRewritten, where no message is expected and the text is
    // never used.
    std::string detail;  // the refusal's reason, or the note's items
};

// Written over float fields to poison them; PutFloat stores the value at a byte offset.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Growing appends fill bytes, nonzero by default, and shrinking drops bytes from the end. For
// example, the 140-byte sound parameter file resized to 4096 gains 3956 bytes, the count that "par
// of a later, longer record" expects to be ignored.
void Resize(OwnBytes& b, std::size_t n, std::uint8_t fill = 0xEE) {
    b.resize(n, fill);
}

// Joins note items with "; " and puts no separator before the first item, so {"a1", "b2"} gives
// "a1; b2". An empty list gives "".
std::string Items(std::initializer_list<std::string> items) {
    std::string text;
    // The conditional yields a const char*, and adding the std::string item builds the next piece.
    for (const std::string& item : items) text += (text.empty() ? "" : "; ") + item;
    return text;
}

// Appends the decimal count to a message prefix, so N(m::kBytesPastEndIgnored, 3) is that prefix
// followed by "3", the form each counted note item takes.
std::string N(const char* what, int n) {
    return what + std::to_string(n);
}

namespace m = platform::msg;

// The table is built once, on the first call, as a function-local static, and every later call
// returns the same vector. Rows are grouped by road, and each group opens with a "sound" row that
// checks the untouched fixture is taken silently and saves back to its own bytes.
const std::vector<Case>& Cases() {
    using O = Outcome;
    using R = Road;
    // Used by the sound rows, which leave the fixture bytes as Sound returned them.
    const auto none = [](OwnBytes&) {};
    static const std::vector<Case> cases = {
        // ---- a parameter file opened by the operator ----
        {"par sound", R::kOpenParams, none, O::kTaken, ""},
        {"par empty", R::kOpenParams, [](OwnBytes& b) { b.clear(); }, O::kRefused,
         m::ShorterThan(140)},
        {"par one byte short", R::kOpenParams, [](OwnBytes& b) { b.pop_back(); }, O::kRefused,
         m::ShorterThan(140)},
        {"par one byte more", R::kOpenParams, [](OwnBytes& b) { Resize(b, 141); }, O::kMended,
         N(m::kBytesPastEndIgnored, 1)},
        {"par of a later, longer record", R::kOpenParams, [](OwnBytes& b) { Resize(b, 4096); },
         O::kMended, N(m::kBytesPastEndIgnored, 3956)},
        {"par scale of 0 pixels", R::kOpenParams, [](OwnBytes& b) { Put32(b, own::kParPixels, 0); },
         O::kRefused, m::kBadScale},
        {"par scale of -1 pixels", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParPixels, -1); }, O::kRefused, m::kBadScale},
        {"par scale value NaN", R::kOpenParams,
         [](OwnBytes& b) { PutFloat(b, own::kParValue, kNaN); }, O::kRefused, m::kBadScale},
        {"par scale value infinite", R::kOpenParams,
         [](OwnBytes& b) { PutFloat(b, own::kParValue, kInf); }, O::kRefused, m::kBadScale},
        {"par scale value negative", R::kOpenParams,
         [](OwnBytes& b) { PutFloat(b, own::kParValue, -5.0f); }, O::kRefused, m::kBadScale},
        {"par print scale NaN", R::kOpenParams,
         [](OwnBytes& b) { PutFloat(b, own::kParPrint, kNaN); }, O::kRefused, m::kBadPrintScale},
        {"par print scale minus infinity", R::kOpenParams,
         [](OwnBytes& b) { PutFloat(b, own::kParPrint, -kInf); }, O::kRefused,
         m::kBadPrintScale},
        {"par print scale 0", R::kOpenParams, [](OwnBytes& b) { PutFloat(b, own::kParPrint, 0); },
         O::kRefused, m::kBadPrintScale},
        {"par huge threshold count", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParCount, INT32_MAX); }, O::kRefused,
         "число порогов 2147483647 вне пределов 0..255"},
        {"par threshold step 0", R::kOpenParams, [](OwnBytes& b) { Put32(b, own::kParStep, 0); },
         O::kRefused, "шаг порога 0 вне пределов 1..255"},
        {"par Smin -2", R::kOpenParams, [](OwnBytes& b) { Put32(b, own::kParAreaMin, -2); },
         O::kRefused, "Smin -2 вне пределов -1..2147483647"},
        {"par negative Smax", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParAreaMax, INT32_MIN); }, O::kRefused,
         "Smax -2147483648 вне пределов 0..2147483647"},
        {"par negative q", R::kOpenParams, [](OwnBytes& b) { Put32(b, own::kParQ, -5); },
         O::kRefused, "q -5 вне пределов 0..2147483647"},
        {"par negative hand-placed width", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParWidth, -100000); }, O::kRefused,
         "w -100000 вне пределов 0..2147483647"},
        {"par negative hand-placed height", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParHeight, -1); }, O::kRefused,
         "h -1 вне пределов 0..2147483647"},
        {"par unit without its zero", R::kOpenParams,
         [](OwnBytes& b) { PutText(b, own::kParUnit, "ABCDEFGH", 8); }, O::kMended,
         N(m::kUnterminatedTextsCut, 1)},
        {"par unit with a byte outside CP1251", R::kOpenParams,
         [](OwnBytes& b) { PutText(b, own::kParUnit, "m\x98m", 4); }, O::kMended,
         N(m::kNon1251Replaced, 1)},
        {"par figure colours with a fourth byte", R::kOpenParams,
         [](OwnBytes& b) { b[own::kParColour + 3] = 1, b[own::kParTextColour + 3] = 0xFF; },
         O::kMended, N(m::kColourTopBytesZeroed, 2)},
        {"par three bytes more and a unit without its zero", R::kOpenParams,
         [](OwnBytes& b) { PutText(b, own::kParUnit, "ABCDEFGH", 8), Resize(b, 143); },
         O::kMended, Items({N(m::kBytesPastEndIgnored, 3), N(m::kUnterminatedTextsCut, 1)})},
        {"par reserved bytes of any value", R::kOpenParams,
         [](OwnBytes& b) {
             // Writes 18 NaN floats at offsets 0, 4, …, 68, covering the first 72 bytes. The row
             // expects kTaken, so the read must not interpret those bytes and the save must write
             // them back unchanged.
             for (std::size_t i = 0; i < 72; i += 4) PutFloat(b, i, kNaN);
         },
         O::kTaken, ""},
        {"par bytes after the unit's zero", R::kOpenParams,
         [](OwnBytes& b) { PutText(b, own::kParUnit, "mm\0XYZW\0", 8); }, O::kTaken, ""},
        {"par width and q 0", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParWidth, 0), Put32(b, own::kParQ, 0); }, O::kTaken,
         ""},
        {"par any first threshold and Delta", R::kOpenParams,
         [](OwnBytes& b) { Put32(b, own::kParStart, -7), Put32(b, own::kParDelta, INT32_MIN); },
         O::kTaken, ""},

        // ---- the start-up parameter file ----
        {"param0 sound", R::kStartupParams, none, O::kTaken, ""},
        {"param0 empty", R::kStartupParams, [](OwnBytes& b) { b.clear(); }, O::kMended,
         m::ShortFileDefaults(0, 140)},
        {"param0 short of its finder fields", R::kStartupParams,
         [](OwnBytes& b) { b.resize(100); }, O::kMended, m::ShortFileDefaults(100, 140)},
        {"param0 one byte more", R::kStartupParams, [](OwnBytes& b) { Resize(b, 141); },
         O::kMended, N(m::kBytesPastEndIgnored, 1)},
        {"param0 scale NaN", R::kStartupParams,
         [](OwnBytes& b) { PutFloat(b, own::kParValue, kNaN); }, O::kMended, m::kScaleReset},
        {"param0 scale of 0 pixels", R::kStartupParams,
         [](OwnBytes& b) { Put32(b, own::kParPixels, 0); }, O::kMended, m::kScaleReset},
        {"param0 print scale negative", R::kStartupParams,
         [](OwnBytes& b) { PutFloat(b, own::kParPrint, -1.0f); }, O::kMended,
         m::kPrintScaleReset},
        {"param0 finder fields out of their limits", R::kStartupParams,
         [](OwnBytes& b) { Put32(b, own::kParCount, 1000), Put32(b, own::kParStep, 0); },
         O::kMended, N(m::kFinderFieldsLimited, 2)},
        {"param0 unit without its zero", R::kStartupParams,
         [](OwnBytes& b) { PutText(b, own::kParUnit, "ABCDEFGH", 8); }, O::kMended,
         N(m::kUnterminatedTextsCut, 1)},
        {"param0 units flag, reset at every start", R::kStartupParams,
         [](OwnBytes& b) { Put32(b, own::kParUnits, 1); }, O::kTakenRewritten, ""},
        {"param0 figure colour with a fourth byte", R::kStartupParams,
         [](OwnBytes& b) { b[own::kParColour + 3] = 2; }, O::kMended,
         N(m::kColourTopBytesZeroed, 1)},

        // ---- the start-up mask table ----
        {"mask sound", R::kStartupMask, none, O::kTaken, ""},
        {"mask empty", R::kStartupMask, [](OwnBytes& b) { b.clear(); }, O::kMended,
         m::ShortFileDefaults(0, 20000)},
        {"mask one byte short", R::kStartupMask, [](OwnBytes& b) { b.pop_back(); }, O::kMended,
         m::ShortFileDefaults(19999, 20000)},
        {"mask one byte more", R::kStartupMask, [](OwnBytes& b) { Resize(b, 20001); },
         O::kMended, N(m::kBytesPastEndIgnored, 1)},
        {"mask kernel NaN", R::kStartupMask,
         [](OwnBytes& b) { PutFloat(b, 200 * 3 + own::kMskKernel + 8, kNaN); }, O::kMended,
         N(m::kMasksCleared, 1)},
        {"mask divisor and kernel infinite", R::kStartupMask,
         [](OwnBytes& b) {
             // Damages the divisor of the mask at offset 0 and a kernel value of the mask 200
             // bytes further on. Two masks are hit, so the note counts 2.
             PutFloat(b, own::kMskDivisor, kInf), PutFloat(b, 200 + own::kMskKernel, -kInf);
         },
         O::kMended, N(m::kMasksCleared, 2)},
        {"mask divisor 0 and a huge kernel", R::kStartupMask,
         [](OwnBytes& b) { PutFloat(b, own::kMskDivisor, 0), PutFloat(b, own::kMskKernel, 1e30f); },
         O::kTaken, ""},

        // ---- a picture with its figures ----
        {"idfx sound", R::kIdfx, none, O::kTaken, ""},
        {"idfx header cut", R::kIdfx, [](OwnBytes& b) { b.resize(171); }, O::kRefused,
         m::ShorterThanHeader(172)},
        {"idfx 16 bits", R::kIdfx, [](OwnBytes& b) { Put32(b, own::kIdfxBits, 16); }, O::kRefused,
         m::BadColourDepth(16)},
        {"idfx width 0", R::kIdfx, [](OwnBytes& b) { Put32(b, own::kIdfxWidth, 0); }, O::kRefused,
         m::BadPictureSize(0, 4)},
        {"idfx negative height", R::kIdfx, [](OwnBytes& b) { Put32(b, own::kIdfxHeight, -4); },
         O::kRefused, m::BadPictureSize(6, -4)},
        {"idfx huge width", R::kIdfx, [](OwnBytes& b) { Put32(b, own::kIdfxWidth, 1 << 30); },
         O::kRefused, m::BadPictureSize(1 << 30, 4)},
        {"idfx rows cut", R::kIdfx, [](OwnBytes& b) { b.resize(190); }, O::kRefused,
         m::BytesNeeded(m::kForPicture, 172 + 32, 190)},
        {"idfx negative figure count", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFigCount, -1); }, O::kRefused,
         m::FiguresDoNotFit(-1)},
        {"idfx huge figure count", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFigCount, 1 << 28); }, O::kRefused,
         m::FiguresDoNotFit(1 << 28)},
        {"idfx huge point count", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFig2 + own::kFigPoints, 1 << 29); }, O::kRefused,
         m::FigureAt(2) + m::PointsDoNotFit(1 << 29)},
        {"idfx negative point count", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFig1 + own::kFigPoints, -1); }, O::kRefused,
         m::FigureAt(1) + m::PointsDoNotFit(-1)},
        {"idfx cut inside the last points", R::kIdfx, [](OwnBytes& b) { b.pop_back(); },
         O::kRefused, m::FigureAt(2) + m::PointsDoNotFit(3)},
        {"idfx scale NaN", R::kIdfx, [](OwnBytes& b) { PutFloat(b, own::kIdfxScale, kNaN); },
         O::kMended, m::kHeaderScaleNotNumber},
        {"idfx scale infinite", R::kIdfx, [](OwnBytes& b) { PutFloat(b, own::kIdfxScale, kInf); },
         O::kMended, m::kHeaderScaleNotNumber},
        {"idfx figure area NaN", R::kIdfx,
         [](OwnBytes& b) { PutFloat(b, own::kIdfxFig1 + own::kFigArea, kNaN); }, O::kMended,
         N(m::kNonNumericSizesZeroed, 1)},
        {"idfx figure text without its zero", R::kIdfx,
         [](OwnBytes& b) { std::fill_n(&b[own::kIdfxFig1 + own::kFigText], 260, 'T'); },
         O::kMended, N(m::kUnterminatedTextsCut, 1)},
        {"idfx figure text with bytes outside CP1251", R::kIdfx,
         [](OwnBytes& b) { PutText(b, own::kIdfxFig2 + own::kFigText, "\x98\x98", 2); },
         O::kMended, N(m::kNon1251Replaced, 2)},
        {"idfx figure of an unknown type", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFig1, 77); }, O::kMended,
         N(m::kUnknownFiguresDropped, 1)},
        {"idfx a point far outside", R::kIdfx,
         [](OwnBytes& b) { Put32(b, own::kIdfxFig2 + kFigRecordSize, INT32_MIN); }, O::kMended,
         N(m::kFarFiguresMoved, 1)},
        {"idfx bytes after the last figure", R::kIdfx, [](OwnBytes& b) { Resize(b, b.size() + 5); },
         O::kMended, N(m::kBytesPastEndIgnored, 5)},
        {"idfx reserved header bytes", R::kIdfx,
         [](OwnBytes& b) { std::fill_n(&b[28], 144, 0xAB); }, O::kTakenRewritten, ""},

        // ---- a picture's snapshot ----
        {"sav sound", R::kSnapshot, none, O::kTaken, ""},
        {"sav header cut", R::kSnapshot, [](OwnBytes& b) { b.resize(23); }, O::kRefused,
         m::ShorterThanHeader(24)},
        {"sav 32 bits", R::kSnapshot, [](OwnBytes& b) { Put32(b, own::kSavBits, 32); },
         O::kRefused, m::BadColourDepth(32)},
        {"sav negative width", R::kSnapshot, [](OwnBytes& b) { Put32(b, 0, -5); }, O::kRefused,
         m::BadPictureSize(-5, 3)},
        {"sav zoom NaN", R::kSnapshot, [](OwnBytes& b) { PutFloat(b, own::kSavZoom, kNaN); },
         O::kRefused, m::kBadViewZoom},
        {"sav zoom 3", R::kSnapshot, [](OwnBytes& b) { PutFloat(b, own::kSavZoom, 3.0f); },
         O::kRefused, m::kBadViewZoom},
        {"sav rows cut", R::kSnapshot, [](OwnBytes& b) { b.pop_back(); }, O::kRefused,
         m::BytesNeeded(m::kForPicture, 24 + 48, 24 + 47)},
        {"sav view position", R::kSnapshot, [](OwnBytes& b) { Put32(b, 12, 100), Put32(b, 16, -7); },
         O::kTakenRewritten, ""},
        {"sav bytes after the rows", R::kSnapshot, [](OwnBytes& b) { Resize(b, b.size() + 7); },
         O::kMended, N(m::kBytesPastEndIgnored, 7)},

        // ---- an object list ----
        {"rct sound", R::kObjects, none, O::kTaken, ""},
        {"rct empty", R::kObjects, [](OwnBytes& b) { b.clear(); }, O::kRefused, m::ShorterThan(4)},
        {"rct negative count", R::kObjects, [](OwnBytes& b) { Put32(b, 0, -1); }, O::kRefused,
         m::OutOfRange(m::kObjectCount, -1, 0, 50000)},
        {"rct huge count", R::kObjects, [](OwnBytes& b) { Put32(b, 0, 50001); }, O::kRefused,
         m::OutOfRange(m::kObjectCount, 50001, 0, 50000)},
        {"rct count past the records", R::kObjects, [](OwnBytes& b) { Put32(b, 0, 3); },
         O::kRefused, m::BytesNeeded(m::ForObjects(3), 4 + 132, 4 + 88)},
        {"rct bytes after the records", R::kObjects, [](OwnBytes& b) { Resize(b, b.size() + 1); },
         O::kRefused, m::BytesNeeded(m::ForObjects(2), 4 + 88, 4 + 89)},
        {"rct inverted box", R::kObjects, [](OwnBytes& b) { Put32(b, 4 + 4, -100); }, O::kRefused,
         m::ObjectBoxInverted(1)},
        {"rct negative area", R::kObjects,
         [](OwnBytes& b) { Put32(b, 4 + 44 + own::kRctS1, -1); }, O::kRefused,
         m::ObjectAreaNegative(2)},
        {"rct areas 0", R::kObjects,
         [](OwnBytes& b) { Put32(b, 4 + own::kRctS1, 0), Put32(b, 4 + own::kRctS1 + 4, 0); },
         O::kTaken, ""},
        {"rct negative coincidence count", R::kObjects,
         [](OwnBytes& b) { Put32(b, 4 + own::kRctQ, -3); }, O::kMended,
         N(m::kNegativeCountsZeroed, 1)},
        {"rct an object outside the picture", R::kObjects,
         [](OwnBytes& b) { Put32(b, 4 + 44, 500), Put32(b, 4 + 44 + 4, 600); }, O::kMended,
         N(m::kObjectsOutsideDropped, 1)},

        // ---- a scale table ----
        {"scl sound", R::kScales, none, O::kTaken, ""},
        {"scl empty", R::kScales, [](OwnBytes& b) { b.clear(); }, O::kRefused, m::ShorterThan(4)},
        {"scl huge count", R::kScales, [](OwnBytes& b) { Put32(b, 0, INT32_MAX); }, O::kRefused,
         m::OutOfRange(m::kRowCount, INT32_MAX, 0, 65536)},
        {"scl short row", R::kScales, [](OwnBytes& b) { b.pop_back(); }, O::kRefused,
         m::BytesNeeded(m::ForRows(2), 324, 323)},
        {"scl bytes after the rows", R::kScales, [](OwnBytes& b) { Resize(b, 400); }, O::kRefused,
         m::BytesNeeded(m::ForRows(2), 324, 400)},
        {"scl a row of 0 pixels", R::kScales, [](OwnBytes& b) { Put32(b, 4 + own::kSclPixels, 0); },
         O::kMended, N(m::kScaleRowsDropped, 1)},
        {"scl a value NaN", R::kScales, [](OwnBytes& b) { PutFloat(b, 4 + own::kSclValue, kNaN); },
         O::kMended, N(m::kScaleRowsDropped, 1)},
        {"scl a value infinite", R::kScales,
         [](OwnBytes& b) { PutFloat(b, 164 + own::kSclValue, -kInf); }, O::kMended,
         N(m::kScaleRowsDropped, 1)},
        {"scl negative sizes and objective", R::kScales,
         [](OwnBytes& b) {
             // Two fields of the row at offset 4 and one field of the row at offset 164 are made
             // negative. The expected count is 3, so the note counts fields, not rows.
             Put32(b, 4 + own::kSclW, -640), Put32(b, 4 + own::kSclH, -1),
                 Put32(b, 164 + own::kSclObjective, -10);
         },
         O::kMended, N(m::kNegativeScaleSizesZeroed, 3)},
        {"scl a row of 0 pixels and a negative width in the other", R::kScales,
         [](OwnBytes& b) { Put32(b, 4 + own::kSclPixels, 0), Put32(b, 164 + own::kSclW, -1); },
         O::kMended, Items({N(m::kScaleRowsDropped, 1), N(m::kNegativeScaleSizesZeroed, 1)})},
        {"scl unit without its zero", R::kScales,
         [](OwnBytes& b) { PutText(b, 4 + own::kSclUnit, "ABCDEFGH", 8); }, O::kMended,
         N(m::kUnterminatedTextsCut, 1)},
        {"scl unit with a byte outside CP1251", R::kScales,
         [](OwnBytes& b) { PutText(b, 164 + own::kSclUnit, "\x98", 1); }, O::kMended,
         N(m::kNon1251Replaced, 1)},
        {"scl a value of 0", R::kScales, [](OwnBytes& b) { PutFloat(b, 4 + own::kSclValue, 0); },
         O::kTaken, ""},

        // ---- an objective table ----
        {"sca sound", R::kObjectives, none, O::kTaken, ""},
        {"sca short", R::kObjectives, [](OwnBytes& b) { b.pop_back(); }, O::kRefused,
         m::FileSizeMustBe(1971, 1972)},
        {"sca long", R::kObjectives, [](OwnBytes& b) { Resize(b, 1973); }, O::kRefused,
         m::FileSizeMustBe(1973, 1972)},
        {"sca 21 rows", R::kObjectives, [](OwnBytes& b) { Put32(b, own::kScaRows, 21); },
         O::kRefused, m::OutOfRange(m::kRowCount, 21, 0, 20)},
        {"sca 8 columns", R::kObjectives, [](OwnBytes& b) { Put32(b, own::kScaColumns, 8); },
         O::kRefused, m::OutOfRange(m::kColumnCount, 8, 0, 7)},
        {"sca 3 columns", R::kObjectives, [](OwnBytes& b) { Put32(b, own::kScaColumns, 3); },
         O::kMended, m::ColumnCountSet(3, 7)},
        {"sca the hundred field 0", R::kObjectives,
         [](OwnBytes& b) { Put32(b, own::kScaHundred, 0); }, O::kMended, m::HundredSet(0)},
        {"sca values NaN and infinite", R::kObjectives,
         [](OwnBytes& b) {
             // One non-number is written in the row at kScaRow and one 72 bytes further on. The
             // note counts 2, one for each value zeroed.
             PutFloat(b, own::kScaRow + 8, kNaN), PutFloat(b, own::kScaRow + 72 + 12, kInf);
         },
         O::kMended, N(m::kNonNumbersZeroed, 2)},
        {"sca a negative value", R::kObjectives,
         [](OwnBytes& b) { PutFloat(b, own::kScaRow + 8 + 4 * 6, -0.25f); }, O::kMended,
         N(m::kNegativeValuesZeroed, 1)},
        {"sca negative width", R::kObjectives, [](OwnBytes& b) { Put32(b, own::kScaRow + 72, -5); },
         O::kMended, N(m::kNegativeSidesZeroed, 1)},
        {"sca texts without their zeros", R::kObjectives,
         [](OwnBytes& b) { std::fill_n(&b[0], 256, 'E'), std::fill_n(&b[own::kScaUnit], 8, 'U'); },
         O::kMended, N(m::kUnterminatedTextsCut, 2)},
        {"sca eyepiece with a byte outside CP1251", R::kObjectives,
         [](OwnBytes& b) { b[1] = 0x98; }, O::kMended, N(m::kNon1251Replaced, 1)},

        // ---- a pseudo-colour palette ----
        {"col sound", R::kPalette, none, O::kTaken, ""},
        {"col short", R::kPalette, [](OwnBytes& b) { b.pop_back(); }, O::kRefused,
         m::FileSizeMustBe(2051, 2052)},
        {"col long", R::kPalette, [](OwnBytes& b) { Resize(b, 4096); }, O::kRefused,
         m::FileSizeMustBe(4096, 2052)},
        {"col count 0", R::kPalette, [](OwnBytes& b) { Put32(b, 0, 0); }, O::kRefused,
         m::OutOfRange(m::kIntervalCount, 0, 1, 256)},
        {"col huge count", R::kPalette, [](OwnBytes& b) { Put32(b, 0, 1 << 30); }, O::kRefused,
         m::OutOfRange(m::kIntervalCount, 1 << 30, 1, 256)},
        {"col negative width", R::kPalette, [](OwnBytes& b) { Put32(b, own::kColWidths + 8, -1); },
         O::kRefused, m::NegativeIntervalWidth(2, -1)},
        {"col colours with a fourth byte", R::kPalette,
         [](OwnBytes& b) { b[own::kColColours + 3] = 0xFF, b[own::kColColours + 4 * 200 + 3] = 1; },
         O::kMended, N(m::kColourTopBytesZeroed, 2)},
        {"col widths past the bar", R::kPalette,
         [](OwnBytes& b) { Put32(b, own::kColWidths, INT32_MAX); }, O::kTaken, ""},
    };
    // Returns a reference to the static, which stays valid for the whole run.
    return cases;
}

// gtest builds a new fixture for each TEST_F, but the cases inside one test share its harness. For
// that reason Prepare resets what earlier cases may have changed.
class OwnFileRoads : public ::testing::Test {
  protected:
    // Runs before each test, and an ASSERT failure here ends that test. The Par folder must exist
    // before a snapshot path is written, and ParIm before Prepare writes the start-up files.
    void SetUp() override {
        ASSERT_TRUE(h.Started());
        fs::create_directories(h.Folder() / "Par");
        fs::create_directories(startFolder_ / "ParIm");
        // The command makes the frame open its image-functions window. The qobject_cast gives null
        // if that window is not a CParam1, and the ASSERT stops the test before Page2b is called
        // through a null pointer.
        h.Router().Send(platform::kCmdImageFunctions);
        auto* functions = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
        ASSERT_NE(functions, nullptr);
        // Kept because the palette road opens and saves through this page and no other.
        palettePage_ = functions->Page2b();
    }

    // Shorthand for the harness's global state, which most roads read into.
    CGlobalState& G() { return h.G(); }

    // The format that the expected BadFile and FileMended messages name. Both parameter roads
    // share kParams.
    static OwnFile Kind(Road road) {
        switch (road) {
            case Road::kOpenParams:
            case Road::kStartupParams:
                return OwnFile::kParams;
            case Road::kStartupMask:
                return OwnFile::kMask;
            case Road::kIdfx:
                return OwnFile::kIdfx;
            case Road::kSnapshot:
                return OwnFile::kSnapshot;
            case Road::kObjects:
                return OwnFile::kObjects;
            case Road::kScales:
                return OwnFile::kScales;
            case Road::kObjectives:
                return OwnFile::kObjectives;
            case Road::kPalette:
                return OwnFile::kPalette;
        }
        // Reached only if road holds none of the listed enumerators.
        return OwnFile::kParams;
    }

    // A fresh well-formed file for the road. Both parameter roads start from the same SoundPar
    // bytes, and the cases treat them as 140 bytes long.
    static OwnBytes Sound(Road road) {
        switch (road) {
            case Road::kOpenParams:
            case Road::kStartupParams:
                return testing_support::SoundPar();
            case Road::kStartupMask:
                return testing_support::SoundMsk();
            case Road::kIdfx:
                return testing_support::SoundIdfx();
            case Road::kSnapshot:
                return testing_support::SoundSav();
            case Road::kObjects:
                return testing_support::SoundRct();
            case Road::kScales:
                return testing_support::SoundScl();
            case Road::kObjectives:
                return testing_support::SoundSca();
            case Road::kPalette:
                return testing_support::SoundCol();
        }
        // Reached only for a value outside the enumerators, and gives an empty file.
        return {};
    }

    // Where the road reads its file, and where its save writes.
    std::string ReadPath(Road road) {
        // The start-up roads use fixed names because LoadStartupState is given only the folder.
        // The snapshot road uses the current picture's snapshot path. Every chooser road reads
        // hostile.own, which is handed to the command through ui.files.
        switch (road) {
            case Road::kStartupParams:
                return (startFolder_ / "ParIm" / "param0.par").string();
            case Road::kStartupMask:
                return (startFolder_ / "ParIm" / "maska1.msk").string();
            case Road::kSnapshot:
                return SnapshotFilePath(h.G(), h.G().nCurPicture);
            default:
                return (h.Folder() / "hostile.own").string();
        }
    }
    // Chooser roads save to a separate saved.* file, so the damaged file stays in place and the
    // saved bytes can be compared with it. Start-up and snapshot saves write where they read, so
    // those cases fall through to ReadPath.
    std::string SavePath(Road road) {
        switch (road) {
            case Road::kOpenParams:
                return (h.Folder() / "saved.par").string();
            case Road::kIdfx:
                return (h.Folder() / "saved.idfx").string();
            case Road::kObjects:
                return (h.Folder() / "saved.rct").string();
            case Road::kScales:
                return (h.Folder() / "saved.scl").string();
            case Road::kObjectives:
                return (h.Folder() / "saved.sca").string();
            case Road::kPalette:
                return (h.Folder() / "saved.col").string();
            case Road::kStartupParams:
            case Road::kStartupMask:
            case Road::kSnapshot:
                break;
        }
        return ReadPath(road);
    }

    // The program as each case finds it: the fixtures' current scale and colours, one picture
    // for the pages that work on one, and the start-up files sound.
    void Prepare(Road road) {
        // Removes the pictures an earlier case left, so the idfx picture count and the current
        // picture start the same for every case.
        h.Doc().DeleteAllPictures();
        // Restores the fixtures' scale and colours, which an earlier parameter open may have
        // replaced.
        G().params.nScalePixels = testing_support::kOwnScalePixels;
        G().params.fScaleValue = testing_support::kOwnScaleValue;
        G().params.clrFigure = testing_support::kOwnFigureColour;
        G().params.clrFigureText = testing_support::kOwnFigureTextColour;
        if (road == Road::kSnapshot) {
            // The snapshot cases expect this picture's header to report height 3 and its rows to
            // take 48 bytes after a 24-byte header.
            h.AddPicture(24, 5, 3);
            // Set on the current picture, the one that RestoreCurrentPicture and
            // SaveCurrentPicture act on.
            G().pPictures[G().nCurPicture].nSnapshotMark = G().nCurPicture + 100;
        } else if (road == Road::kObjects) {
            // The object page loads into and saves from the current picture, which State reads
            // through ObjectList.
            h.AddPicture(8, 64, 48);
        }
        // Both start-up files are rewritten sound for every case. A case on either start-up road
        // loads both files, and an earlier case or SaveParamsAtExit may have left damaged or
        // rewritten bytes there.
        testing_support::WriteBytes(startFolder_ / "ParIm" / "param0.par",
                                    testing_support::SoundPar());
        testing_support::WriteBytes(startFolder_ / "ParIm" / "maska1.msk",
                                    testing_support::SoundMsk());
    }

    // What the road's reading changes, as bytes.
    OwnBytes State(Road road) {
        // Captures, as bytes, everything the road's read can change, so "nothing changed" becomes
        // a byte comparison.
        CGlobalState& g = G();
        switch (road) {
            case Road::kOpenParams:
                return SerializeParamRecord(g.params);
            case Road::kStartupParams:
                // Gives empty bytes while start_ is null, which is its state before a start-up
                // read.
                return start_ ? SerializeParamRecord(start_->params) : OwnBytes{};
            case Road::kStartupMask:
                return start_ ? SerializeMaskTable(start_->pMaskFilters.data()) : OwnBytes{};
            case Road::kIdfx: {
                OwnBytes out;
                // Serialises the last picture and appends the picture count, so an open that
                // wrongly adds a picture, or adds none, changes the bytes.
                if (g.nPictures > 0) SerializeIdfx(g.pPictures[g.nPictures - 1], out);
                out.push_back(static_cast<std::uint8_t>(g.nPictures));
                return out;
            }
            case Road::kSnapshot: {
                OwnBytes out;
                // The snapshot road restores into the current picture only.
                SerializeSnapshot(g.pPictures[g.nCurPicture], out);
                return out;
            }
            case Road::kObjects:
                return SerializeRct(ObjectList(g.pPictures[g.nCurPicture]));
            case Road::kScales:
                // A negative nScales is clamped to 0, which gives an empty span instead of a huge
                // size.
                return SerializeScl(std::span<const CScale0>(
                    g.pScales, static_cast<std::size_t>(std::max(g.nScales, 0))));
            case Road::kObjectives: {
                // The page counts its rows again whenever it reads its grid back.
                ObjectiveTable t = g.objectiveTable;
                // Only the copy is zeroed, and g.objectiveTable keeps its own count.
                t.nRows = 0;
                return SerializeSca(t);
            }
            case Road::kPalette:
                // The palette held by the global state, which the pseudo-colour page loads into.
                return SerializeCol(g.pseudoPalette);
        }
        return {};
    }

    // Reads the road's file as the program does; returns what the operator was told.
    std::vector<std::string> Read(Road road) {
        // Clears both queues so that only this read's messages come back. Each chooser road queues
        // its path, and after the command the queue must be empty, which shows the command took
        // the path from the chooser.
        platform::ScriptedUi& ui = h.Ui();
        ui.messages.clear();
        ui.files.clear();
        const std::string path = ReadPath(road);
        switch (road) {
            case Road::kOpenParams:
                ui.files.push_back(path);
                h.Doc().OnOpenParams();
                break;
            case Road::kStartupParams:
            case Road::kStartupMask:
                // A new state for each start-up read. Its outcome is kept because SaveParamsAtExit
                // needs it.
                start_ = std::make_unique<CGlobalState>();
                // Reads both start-up files from startFolder_. The test expects this load's notes
                // to appear among ui.messages.
                startOutcome_ = LoadStartupState(*start_, startFolder_.string());
                break;
            case Road::kIdfx:
                ui.files.push_back(path);
                h.Doc().OnOpenIdfx();
                break;
            case Road::kSnapshot: {
                // No command shows the restore's status: it is what the operator would be told.
                const platform::Status st = RestoreCurrentPicture(G());
                // An empty message means the restore had nothing to report.
                if (!st.message.empty()) ui.messages.push_back(st.message);
                break;
            }
            case Road::kObjects:
                ui.files.push_back(path);
                h.Frame().Page3()->OnLoadObjects();
                break;
            case Road::kScales:
                ui.files.push_back(path);
                h.Frame().Page5()->OnLoadScaleTable();
                break;
            case Road::kObjectives:
                ui.files.push_back(path);
                h.Frame().Page5()->OnLoadObjectiveTable();
                break;
            case Road::kPalette:
                ui.files.push_back(path);
                palettePage_->OnOpenPalette();
                break;
        }
        EXPECT_TRUE(ui.files.empty());  // the chooser was asked
        return ui.messages;
    }

    // Saves what was read through the road's own save.
    void Save(Road road) {
        platform::ScriptedUi& ui = h.Ui();
        ui.messages.clear();
        ui.files.clear();
        const std::string path = SavePath(road);
        // Removes the target first, so a save that writes nothing leaves no earlier file behind
        // for ReadBytes to find.
        fs::remove(path);
        switch (road) {
            case Road::kOpenParams:
                ui.files.push_back(path);
                h.Doc().OnSaveParams();
                break;
            case Road::kStartupParams:
                // Writes param0.par from the loaded state, guided by the outcome of that same
                // load.
                EXPECT_TRUE(SaveParamsAtExit(*start_, startOutcome_));
                break;
            case Road::kStartupMask:
                // The program never writes its mask table; the table it holds, as a file.
                testing_support::WriteBytes(path, SerializeMaskTable(start_->pMaskFilters.data()));
                break;
            case Road::kIdfx:
                ui.files.push_back(path);
                h.Doc().OnSaveIdfx();
                break;
            case Road::kSnapshot:
                // Writes the current picture to its snapshot path, which is also where the restore
                // reads.
                EXPECT_TRUE(SaveCurrentPicture(G()));
                break;
            case Road::kObjects:
                ui.files.push_back(path);
                h.Frame().Page3()->OnSaveObjects();
                break;
            case Road::kScales:
                ui.files.push_back(path);
                h.Frame().Page5()->OnSaveScaleTable();
                break;
            case Road::kObjectives:
                ui.files.push_back(path);
                h.Frame().Page5()->OnSaveObjectiveTable();
                break;
            case Road::kPalette:
                ui.files.push_back(path);
                palettePage_->OnSavePalette();
                break;
        }
        EXPECT_TRUE(ui.files.empty());  // the chooser was asked
        // gtest evaluates the streamed front() only when the expectation fails, so it is never
        // called on an empty vector.
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    }

    // The saved file where the road reads it.
    void ReadSavedNext(Road road) {
        // For roads that save where they read, the saved file is already in place.
        if (SavePath(road) == ReadPath(road)) return;
        testing_support::WriteBytes(ReadPath(road), testing_support::ReadBytes(SavePath(road)));
        // The first open left one picture, since Prepare deleted all of them. Deleting again lets
        // the second open end with the count at 1, so State matches held.
        if (road == Road::kIdfx) h.Doc().DeleteAllPictures();
    }

    // Declared before startFolder_, so it is constructed first, and startFolder_'s initializer can
    // call h.Folder().
    AppHarness h;
    fs::path startFolder_ = h.Folder() / "start";
    // Stays null until a start-up read. The tests reset it before such a read so that "before" is
    // empty.
    std::unique_ptr<CGlobalState> start_;
    StartupOutcome startOutcome_;
    // Set in SetUp from the image-functions window.
    CPage2b* palettePage_ = nullptr;
};

// For each row: write the damaged file, read it through the road, and check the messages. A
// refused file must leave the state unchanged. Any other file is saved, must keep the state
// unchanged through the save, and must read back silently to the same state.
TEST_F(OwnFileRoads, EachFileIsTakenRefusedOrMendedWithOneNoteAndWhatIsSavedReadsBack) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Prepare(c.road);
        OwnBytes bytes = Sound(c.road);
        c.damage(bytes);
        const std::string path = ReadPath(c.road);
        testing_support::WriteBytes(path, bytes);
        // Makes "before" empty bytes for the start-up roads, and the next Read builds a new state.
        if (c.road == Road::kStartupParams || c.road == Road::kStartupMask) start_.reset();
        const OwnBytes before = State(c.road);

        const std::vector<std::string> told = Read(c.road);
        const OwnFile kind = Kind(c.road);
        // Path form used to name the file inside the expected messages.
        const m::Path named(path);
        if (c.outcome == Outcome::kTaken || c.outcome == Outcome::kTakenRewritten) {
            // A file taken as it stands, or rewritten, gives no message. front() is evaluated only
            // when the expectation fails.
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            EXPECT_EQ(told.size(), 1u);
            // Moves to the next row without indexing told, and skips the save checks on a state
            // that is already wrong.
            if (told.size() != 1) continue;
            EXPECT_EQ(told[0], c.outcome == Outcome::kRefused
                                   ? m::BadFile(kind, named, c.detail)
                                   : m::FileMended(kind, named, c.detail));
        }
        // A refusal ends the row, since nothing was taken that could be saved.
        if (c.outcome == Outcome::kRefused) {
            // Start-up reads always build a fresh state, so these roads have no earlier state to
            // keep.
            if (c.road != Road::kStartupParams && c.road != Road::kStartupMask) {
                EXPECT_EQ(State(c.road), before);
            }
            continue;
        }
        // What the read produced. The save must not change it.
        const OwnBytes read = State(c.road);
        Save(c.road);
        // What the program holds after its save: what it read, nothing lost on the way.
        const OwnBytes held = State(c.road);
        EXPECT_EQ(held, read);
        const OwnBytes saved = testing_support::ReadBytes(SavePath(c.road));
        // Taken as it stood, a file saves back to its own bytes; mended, it saves mended.
        EXPECT_EQ(saved == bytes, c.outcome == Outcome::kTaken);
        ReadSavedNext(c.road);
        const std::vector<std::string> again = Read(c.road);
        // The program's own output must read back with no note, and to the same state.
        EXPECT_TRUE(again.empty()) << again.front();
        EXPECT_EQ(State(c.road), held);
    }
}

// Whatever stands in the file's place that is not a regular file is refused at once, with the
// reason and the file named, and nothing changes: a FIFO is not opened (opening one waits for a
// writer), a device not read.
TEST_F(OwnFileRoads, WhatIsNotARegularFileIsRefusedAtOnce) {
    using testing_support::NotRegular;
    // Runs every road against every kind of non-regular file.
    for (const Road road :
         {Road::kOpenParams, Road::kStartupParams, Road::kStartupMask, Road::kIdfx, Road::kSnapshot,
          Road::kObjects, Road::kScales, Road::kObjectives, Road::kPalette}) {
        for (const NotRegular kind : testing_support::kEveryNotRegular) {
            SCOPED_TRACE(ReadPath(road) + ", " + testing_support::NotRegularName(kind));
            Prepare(road);
            const std::string path = ReadPath(road);
            // Replaces the file the road would read with something that is not a regular file.
            testing_support::MakeNotRegular(path, kind);
            // As in the first test, leaves "before" empty for the start-up roads.
            if (road == Road::kStartupParams || road == Road::kStartupMask) start_.reset();
            const OwnBytes before = State(road);
            std::vector<std::string> told;
            // The read runs inside WaitedOnFifo. The expectation that it returns false requires
            // the read not to wait on a FIFO at the path.
            EXPECT_FALSE(testing_support::WaitedOnFifo({path}, [&] { told = Read(road); }));
            // remove_all also clears a folder, so the next Prepare or MakeNotRegular can use the
            // path.
            fs::remove_all(path);  // the next case's files are written there
            EXPECT_EQ(told.size(), 1u);
            if (told.size() != 1) continue;
            // The message must contain the path directly after a line break.
            EXPECT_NE(told[0].find("\n" + path), std::string::npos) << told[0];
            // A folder must get its own reason, and every other kind the general not-regular
            // reason.
            EXPECT_NE(
                told[0].find(kind == NotRegular::kFolder ? m::kIsAFolder : m::kNotRegularFile),
                std::string::npos)
                << told[0];
            // As in the first test, start-up roads build a fresh state and are not compared.
            if (road != Road::kStartupParams && road != Road::kStartupMask) {
                EXPECT_EQ(State(road), before);
            }
        }
    }
}

}  // namespace
