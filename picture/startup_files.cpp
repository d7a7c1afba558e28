/*
 * Locates the parameter and mask files below the program folder, reads them, and sets the start
 * values. Each reader takes at most the record's size, overlays or parses the bytes it got, and
 * gathers notes on a short file, trailing bytes and mended values. It then wraps the result so the
 * message names the file. ApplyStartupRules runs after the parameter record is read: it sets fixed
 * values, fills the colour table and ends with LimitParamValues. ReadMaskFile needs AllocMaskTable
 * to have sized the table first.
 */
#include "picture/startup_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "picture/global_state.h"
#include "picture/param_file.h"
#include "platform/messages.h"
#include "platform/read_notes.h"

namespace {

// The 25 base colours, which FillColourTable copies into both halves of its first 50 entries.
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

std::string Below(const CGlobalState& g, const char* relative) {
    // strnlen bounds the read when the folder name fills the array with no terminator.
    std::string dir(g.szProgramDir, strnlen(g.szProgramDir, sizeof g.szProgramDir));
    // Adds a separator only when one is missing; an empty folder leaves the relative path alone.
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
    if (!st) return st;
    // Only the bytes read are laid over the record, so a short file leaves its later fields as
    // they were.
    OverlayParamRecord(params, bytes);
    platform::ReadNotes notes;
    const auto size = static_cast<std::int64_t>(st.fileSize);
    // For a 100-byte file the short note is added and the past-end count is max(100 - 140, 0) = 0;
    // for a 150-byte file there is no short note and the count is 10.
    if (size < kParamRecordSize)
        notes.Add(platform::msg::ShortFileDefaults(size, kParamRecordSize));
    notes.Add(platform::msg::kBytesPastEndIgnored,
              std::max<std::int64_t>(size - kParamRecordSize, 0));
    // Both mending steps receive how many bytes the file gave, so they can tell fields it brought
    // from fields it left.
    MendParamRecord(params, notes, bytes.size());
    LimitParamValues(params, bytes.size(), &notes);
    return platform::NameOwnFile(platform::msg::OwnFile::kParams, path, platform::Noted(notes));
}

platform::Status WriteParamFile(const ParamRecord& params, const std::string& path) {
    const std::vector<std::uint8_t> bytes = SerializeParamRecord(params);
    return platform::WriteFileAtomic(path, bytes);
}

void ParseMaskTable(std::span<const std::uint8_t> bytes, MaskFilter* table) {
    // The zero-filled image has the full size, so a shorter file leaves later records or their
    // tails zero.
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

int ClearUnusableMasks(MaskFilter* table) {
    int cleared = 0;
    for (int k = 0; k < kMaskFilterCount; ++k) {
        MaskFilter& m = table[k];
        const bool finite =
            std::isfinite(m.fDivisor) &&
            std::all_of(m.fKernel, m.fKernel + 9, [](float v) { return std::isfinite(v); });
        if (finite) continue;
        m.fDivisor = 0.0f;
        std::fill(m.fKernel, m.fKernel + 9, 0.0f);
        ++cleared;
    }
    return cleared;
}

platform::Status ReadMaskFile(CGlobalState& g, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::Status st = platform::ReadFileBytes(path, bytes, kMaskFileSize);
    // Without a table of kMaskFilterCount records, the read status is returned and nothing is
    // parsed.
    if (!st || g.pMaskFilters.size() != kMaskFilterCount) return st;
    ParseMaskTable(bytes, g.pMaskFilters.data());
    platform::ReadNotes notes;
    const auto size = static_cast<std::int64_t>(st.fileSize);
    if (size < kMaskFileSize) notes.Add(platform::msg::ShortFileDefaults(size, kMaskFileSize));
    notes.Add(platform::msg::kBytesPastEndIgnored, std::max<std::int64_t>(size - kMaskFileSize, 0));
    notes.Add(platform::msg::kMasksCleared, ClearUnusableMasks(g.pMaskFilters.data()));
    return platform::NameOwnFile(platform::msg::OwnFile::kMask, path, platform::Noted(notes));
}

void FillColourTable(CGlobalState& g) {
    for (int i = 0; i < 25; ++i) {
        g.clrTable[i] = kColourList[i];
        // Entries 25..49 repeat the list, except that entry 40 (position 15 of the second copy)
        // gets kSecondListAt15.
        g.clrTable[25 + i] = i == 15 ? kSecondListAt15 : kColourList[i];
    }
    // Entries 50 up to kColourTableSize are zero.
    for (int i = 50; i < kColourTableSize; ++i) g.clrTable[i] = 0;
}

void ApplyStartupRules(CGlobalState& g) {
    ParamRecord& p = g.params;
    p.bScaleUnits = 0;
    g.fLensZoom = 1.0f;
    g.nLensHalfWidth = 300;
    g.nLensHalfHeight = 300;
    g.rgnPicture0.SetRect(0, 0, 1, 1);
    g.rgnPicture1.SetRect(0, 0, 1, 1);
    g.nAviFps = 15;
    g.bAviFromFrames = 0;
    FillColourTable(g);
    g.pseudoPalette.nIntervals = 16;
    // Ends the unit text at its eighth byte at the latest.
    p.szScaleUnit[7] = 0;
    LimitParamValues(p);
}
