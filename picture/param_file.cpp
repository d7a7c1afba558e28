/*
 * Reads, checks and repairs parameter records. ParseParamFile overlays the first 140 bytes on a
 * fresh record. It refuses a bad scale, print scale or finder field, then notes any bytes past the
 * record and runs MendParamRecord before it copies the record into `out`. LimitParamValues repairs
 * the same conditions in place, using defaults and clamping instead of refusing. Within decides
 * whether a changed field is reported, by whether the field lies among the bytes actually present.
 */
#include "picture/param_file.h"

#include <algorithm>
#include <cmath>

#include "platform/messages.h"
#include "platform/text.h"

namespace {

// isfinite is needed beside the comparison: an infinity passes v > 0, while NaN fails both tests.
bool UsablePositive(float v) {
    return std::isfinite(v) && v > 0.0f;
}

// Whether the field lies wholly within the first `present` bytes of the file.
template <typename M>
bool Within(M ParamRecord::*field, std::size_t present) {
    // For example, a 4-byte field at offset 72 counts only when present >= 76; with present 0
    // (LimitParamValues' default) no field counts.
    return platform::FieldOffset(field) + sizeof(M) <= present;
}

}  // namespace

platform::Status ParseParamFile(std::span<const std::uint8_t> bytes, ParamRecord& out,
                                std::optional<std::uint64_t> fileSize) {
    const std::uint64_t size = fileSize.value_or(bytes.size());
    // After this check OverlayParamRecord always receives a whole record's bytes.
    if (bytes.size() < static_cast<std::size_t>(kParamRecordSize))
        return platform::Fail(platform::msg::ShorterThan(kParamRecordSize));
    // The record is built in a local copy, so `out` is untouched by every refusal below; it is
    // assigned only at the end.
    ParamRecord p;
    OverlayParamRecord(p, bytes.first(kParamRecordSize));
    // Calibrated values are divided by the scale: a file that would divide by zero is refused.
    if (p.nScalePixels < 1 || !UsablePositive(p.fScaleValue))
        return platform::Fail(platform::msg::kBadScale);
    if (!UsablePositive(p.fPrintScale)) return platform::Fail(platform::msg::kBadPrintScale);
    // Fields are checked in kParamLimits order, and only the first one out of range is reported.
    for (const ParamLimit& limit : kParamLimits) {
        const std::int32_t v = p.*limit.field;
        if (v < limit.lo || v > limit.hi)
            return platform::Fail(platform::msg::OutOfRange(limit.name, v, limit.lo, limit.hi));
    }
    platform::ReadNotes notes;
    // For example, a 150-byte file gives 10 bytes past the end.
    notes.Add(platform::msg::kBytesPastEndIgnored,
              static_cast<std::int64_t>(size - kParamRecordSize));
    // The default `present` of 140 lets every mended field count for the notes.
    MendParamRecord(p, notes);
    out = p;
    return platform::Noted(notes);
}

void MendParamRecord(ParamRecord& p, platform::ReadNotes& notes, std::size_t present) {
    platform::TextMends texts;
    platform::MendFixedText(p.szScaleUnit, texts);
    if (Within(&ParamRecord::szScaleUnit, present)) notes.Add(texts);
    int colours = 0;
    for (platform::ColorRef ParamRecord::*field :
         {&ParamRecord::clrFigure, &ParamRecord::clrFigureText}) {
        // A nonzero top byte is cleared, for example 0x01FF0000 becomes 0x00FF0000, but only
        // colours within `present` are counted.
        if (p.*field >> 24) {
            p.*field &= 0x00FFFFFFu;
            colours += Within(field, present) ? 1 : 0;
        }
    }
    notes.Add(platform::msg::kColourTopBytesZeroed, colours);
}

void LimitParamValues(ParamRecord& p, std::size_t present, platform::ReadNotes* notes) {
    auto note = [&](bool inFile, std::string item) {
        if (notes && inFile) notes->Add(std::move(item));
    };
    // Both scale fields are reset together when either is unusable, so the pair always forms the
    // 100 = 100 default.
    if (!UsablePositive(p.fScaleValue) || p.nScalePixels < 1) {
        note(Within(&ParamRecord::fScaleValue, present), platform::msg::kScaleReset);
        p.fScaleValue = 100.0f;
        p.nScalePixels = 100;
    }
    if (!UsablePositive(p.fPrintScale)) {
        note(Within(&ParamRecord::fPrintScale, present), platform::msg::kPrintScaleReset);
        p.fPrintScale = 1.0f;
    }
    int limited = 0;
    for (const ParamLimit& limit : kParamLimits) {
        // For example, a threshold step of 0 becomes 1 and is counted only when the field lies in
        // the file.
        const std::int32_t v = std::clamp(p.*limit.field, limit.lo, limit.hi);
        if (v == p.*limit.field) continue;
        p.*limit.field = v;
        limited += Within(limit.field, present) ? 1 : 0;
    }
    if (notes) notes->Add(platform::msg::kFinderFieldsLimited, limited);
}

std::string WithParExtension(std::string path) {
    return platform::WithExtension(std::move(path), ".par");
}
