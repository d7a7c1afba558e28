#pragma once
// Sound files of each of the program's own kinds, small enough to damage by hand, and where
// their fields lie: the hostile-file cases change a few bytes of one. Each is written by the
// program's own writer or shipped with it, so a sound file reads back as it stands.

#include <cstdint>
#include <cstring>
#include <vector>

#include "picture/fig_io.h"
#include "picture/idfx_file.h"
#include "picture/objective_table_file.h"
#include "picture/param_file.h"
#include "picture/pseudo_palette_file.h"
#include "picture/scale_table_file.h"
#include "picture/snapshot_file.h"
#include "picture/startup_files.h"
#include "platform/dib.h"
#include "platform/text.h"
#include "processing/object_list_file.h"
#include "test_support.h"

namespace testing_support {

using OwnBytes = std::vector<std::uint8_t>;

inline void Put32(OwnBytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutFloat(OwnBytes& b, std::size_t at, float v) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    Put32(b, at, bits);
}
inline void PutText(OwnBytes& b, std::size_t at, const char* text, std::size_t n) {
    std::memcpy(&b[at], text, n);
}

// The scale and figure colours of the fixtures (and of the shipped parameter file): a program
// whose current scale and colours are these reads a sound .idfx and writes it back to the same
// bytes.
constexpr std::int32_t kOwnScalePixels = 100;
constexpr float kOwnScaleValue = 100.0f;
constexpr platform::ColorRef kOwnFigureColour = platform::Rgb(255, 0, 0);
constexpr platform::ColorRef kOwnFigureTextColour = platform::Rgb(255, 255, 0);

// Where the fields lie.
namespace own {
// .par
constexpr std::size_t kParColour = 72, kParTextColour = 76, kParUnits = 80, kParPixels = 84,
                      kParValue = 88, kParUnit = 92, kParStart = 100, kParStep = 104,
                      kParCount = 108, kParAreaMin = 112, kParAreaMax = 116, kParDelta = 120,
                      kParQ = 124, kParWidth = 128, kParHeight = 132, kParPrint = 136;
// .idfx: the header, the 8-bit 6 x 4 picture's rows (stride 8), the first figure (a rectangle)
// and the second (a polyline of three points) after it.
constexpr std::size_t kIdfxBits = 8, kIdfxScale = 12, kIdfxFigCount = 24, kIdfxWidth = 0,
                      kIdfxHeight = 4, kIdfxRows = 172, kIdfxFig1 = 172 + 8 * 4,
                      kIdfxFig2 = kIdfxFig1 + kFigRecordSize;
constexpr std::size_t kFigText = platform::FieldOffset(&CFig::szText),
                      kFigArea = platform::FieldOffset(&CFig::fArea), kFigPoints = 468;
// .sav: the header, then the 24-bit 5 x 3 picture's rows (stride 16).
constexpr std::size_t kSavBits = 8, kSavZoom = 20;
// .rct: object k at 4 + 44 k.
constexpr std::size_t kRctQ = 28, kRctS1 = 16;
// .scl: row k at 4 + 160 k.
constexpr std::size_t kSclPixels = 4, kSclValue = 8, kSclUnit = 12, kSclW = 20, kSclH = 24,
                      kSclObjective = 28;
// .sca: the texts, the counts, row r at 532 + 72 r (values at +8).
constexpr std::size_t kScaUnit = 256, kScaHundred = 264, kScaRows = 268, kScaColumns = 272,
                      kScaRow = 532;
// .col: the count, widths at 4 + 4 i, colours at 1028 + 4 i.
constexpr std::size_t kColWidths = 4, kColColours = 1028;
// .msk: record k at 200 k, its divisor at +32 and kernel at +36.
constexpr std::size_t kMskDivisor = 32, kMskKernel = 36;
}  // namespace own

// The parameter file and mask table the program ships.
inline OwnBytes SoundPar() {
    return ReadBytes(SourceDir() + "/res/ParIm/param0.par");
}
inline OwnBytes SoundMsk() {
    return ReadBytes(SourceDir() + "/res/ParIm/maska1.msk");
}

inline OwnBytes SoundIdfx() {
    CPicture0 pic;
    pic.nWidth = 6;
    pic.nHeight = 4;
    pic.nBpp = 8;
    pic.nScalePixels = kOwnScalePixels;
    pic.fScaleValue = kOwnScaleValue;
    pic.bCalibrated = 1;
    pic.pBits.Allocate(8 * 4);
    for (std::size_t i = 0; i < pic.pBits.size(); ++i)
        pic.pBits[i] = static_cast<std::uint8_t>(i * 7);
    CFig box;
    box.nType = kFigRectangle;
    box.nX1 = 1, box.nY1 = 1, box.nX2 = 4, box.nY2 = 3;
    box.nWidth = 3, box.nHeight = 2;
    box.fPerimeter = 10.0f, box.fArea = 6.0f;
    platform::SetFixedUtf8(box.szText, "поле");
    CFig line;
    line.nType = kFigPolyline;
    line.nPoints = 3;
    line.pPoints.Allocate(3);
    line.pPoints[0] = {0, 0}, line.pPoints[1] = {5, 3}, line.pPoints[2] = {2, 1};
    for (CFig* f : {&box, &line}) {
        f->clrLine = kOwnFigureColour;
        f->clrText = kOwnFigureTextColour;
    }
    pic.figs.push_back(std::move(box));
    pic.figs.push_back(std::move(line));
    OwnBytes out;
    SerializeIdfx(pic, out);
    return out;
}

inline OwnBytes SoundSav() {
    CPicture0 pic;
    pic.nWidth = 5;
    pic.nHeight = 3;
    pic.nBpp = 24;
    pic.fZoom = 1.0f;
    pic.pBits.Allocate(16 * 3);
    for (std::size_t i = 0; i < pic.pBits.size(); ++i)
        pic.pBits[i] = static_cast<std::uint8_t>(i * 13 + (i % 16 >= 15 ? 0 : 1));
    for (std::size_t row = 0; row < 3; ++row) pic.pBits[row * 16 + 15] = 0;  // row padding
    OwnBytes out;
    SerializeSnapshot(pic, out);
    return out;
}

inline OwnBytes SoundRct() {
    CObjRect r[2];
    for (int k = 0; k < 2; ++k) {
        r[k].x1 = 10 * k + 1;
        r[k].x2 = 10 * k + 5;
        r[k].y1 = 3;
        r[k].y2 = 6;
        r[k].S1 = 9;
        r[k].S2 = 12;
        r[k].q = 1;
        r[k].Lim = 100;
    }
    return SerializeRct(r);
}

inline OwnBytes SoundScl() {
    CScale0 rows[2];
    for (int k = 0; k < 2; ++k) {
        rows[k].nPixels = 100 + k;
        rows[k].fValue = 10.5f;
        platform::SetFixedUtf8(rows[k].szUnit, "мкм");
        rows[k].w = 640;
        rows[k].h = 480;
        rows[k].nObjective = 10;
    }
    return SerializeScl(rows);
}

inline OwnBytes SoundSca() {
    ObjectiveTable t;
    platform::SetFixedUtf8(t.szEyepiece, "окуляр");
    platform::SetFixedUtf8(t.szUnit, "мкм");
    t.nHundred = 100;
    t.nRows = 2;
    t.nColumns = 7;
    for (int r = 0; r < 2; ++r) {
        t.rows[r].w = 768;
        t.rows[r].h = 576;
        t.rows[r].fUnitsPerPixel[0] = 0.5f;
        t.rows[r].fUnitsPerPixel[6] = 0.25f;
    }
    return SerializeSca(t);
}

inline OwnBytes SoundCol() {
    PseudoPalette p;
    p.nIntervals = 4;
    for (int i = 0; i < 4; ++i) {
        p.nWidth[i] = 128;
        p.clrInterval[i] = platform::Rgb(60 * i, 255 - 60 * i, 7);
    }
    return SerializeCol(p);
}

}  // namespace testing_support
