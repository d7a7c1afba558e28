#include "picture/startup_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/global_state.h"
#include "picture/param_file.h"

namespace {

constexpr platform::ColorRef kColourList[25] = {
    platform::Rgb(10, 10, 10),    platform::Rgb(255, 0, 0),     platform::Rgb(0, 128, 0),
    platform::Rgb(0, 0, 255),     platform::Rgb(128, 0, 128),   platform::Rgb(254, 62, 62),
    platform::Rgb(34, 200, 44),   platform::Rgb(64, 64, 255),   platform::Rgb(155, 155, 0),
    platform::Rgb(0, 255, 255),   platform::Rgb(255, 0, 255),   platform::Rgb(128, 128, 128),
    platform::Rgb(255, 128, 128), platform::Rgb(128, 255, 128), platform::Rgb(128, 128, 255),
    platform::Rgb(255, 255, 32),  platform::Rgb(255, 32, 32),   platform::Rgb(32, 255, 32),
    platform::Rgb(32, 32, 255),   platform::Rgb(255, 255, 128), platform::Rgb(128, 255, 255),
    platform::Rgb(255, 128, 255), platform::Rgb(64, 32, 128),   platform::Rgb(128, 64, 32),
    platform::Rgb(32, 128, 64),
};
constexpr platform::ColorRef kSecondListAt15 = platform::Rgb(32, 32, 32);

bool UsablePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

std::string Below(const CGlobalState& g, const char* relative) {
    std::string dir(g.szProgramDir, strnlen(g.szProgramDir, sizeof g.szProgramDir));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + relative;
}

}  // namespace

std::string ParamFilePath(const CGlobalState& g) {
    return Below(g, "ParIm/param0.par");
}
std::string MaskFilePath(const CGlobalState& g) {
    return Below(g, "ParIm/maska1.msk");
}

platform::Status ReadParamFile(ParamRecord& params, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::Status st = platform::ReadFileBytes(path, bytes, kParamRecordSize);
    if (st) OverlayParamRecord(params, bytes);
    return st;
}

platform::Status WriteParamFile(const ParamRecord& params, const std::string& path) {
    const std::vector<std::uint8_t> bytes = SerializeParamRecord(params);
    return platform::WriteFileAtomic(path, bytes);
}

void ParseMaskTable(std::span<const std::uint8_t> bytes, MaskFilter* table) {
    std::vector<std::uint8_t> image(kMaskFileSize, 0);
    // An empty file may come with no storage at all: copy through the span, not memcpy.
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), image.size()), image.begin());
    platform::ByteReader r(image);
    for (int k = 0; k < kMaskFilterCount; ++k) platform::ReadRecord(r, table[k]);
}

std::vector<std::uint8_t> SerializeMaskTable(const MaskFilter* table) {
    platform::ByteWriter w;
    for (int k = 0; k < kMaskFilterCount; ++k) platform::WriteRecord(w, table[k]);
    return w.Take();
}

bool AllocMaskTable(CGlobalState& g) {
    return g.pMaskFilters.Allocate(kMaskFilterCount);
}

platform::Status ReadMaskFile(CGlobalState& g, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::Status st = platform::ReadFileBytes(path, bytes, kMaskFileSize);
    if (st && g.pMaskFilters.size() == kMaskFilterCount)
        ParseMaskTable(bytes, g.pMaskFilters.data());
    return st;
}

void FillColourTable(CGlobalState& g) {
    for (int i = 0; i < 25; ++i) {
        g.clrTable[i] = kColourList[i];
        g.clrTable[25 + i] = i == 15 ? kSecondListAt15 : kColourList[i];
    }
    for (int i = 50; i < kColourTableSize; ++i) g.clrTable[i] = 0;
}

void ApplyStartupRules(CGlobalState& g) {
    ParamRecord& p = g.params;
    p.bScaleUnits = 0;
    g.fLensZoom = 1.0f;
    if (!UsablePositive(p.fPrintScale)) p.fPrintScale = 1.0f;
    g.nLensHalfWidth = 300;
    g.nLensHalfHeight = 300;
    g.rgnPicture0.SetRect(0, 0, 1, 1);
    g.rgnPicture1.SetRect(0, 0, 1, 1);
    g.nAviFps = 15;
    g.bAviFromFrames = 0;
    FillColourTable(g);
    g.pseudoPalette.nIntervals = 16;
    if (!UsablePositive(p.fScaleValue) || p.nScalePixels < 1) {
        p.fScaleValue = 100.0f;
        p.nScalePixels = 100;
    }
    p.szScaleUnit[7] = 0;
    for (const ParamLimit& limit : kParamLimits)
        p.*limit.field = std::clamp(p.*limit.field, limit.lo, limit.hi);
}
