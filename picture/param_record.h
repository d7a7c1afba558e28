#pragma once
// ParamRecord: the settings saved as a .par file and read at start-up (140 bytes).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/dib.h"
#include "platform/record_layout.h"

constexpr int kParamRecordSize = 140;

struct ParamRecord {
    std::uint8_t reserved[72] = {};  // carried through as read
    platform::ColorRef clrFigure = 0;
    platform::ColorRef clrFigureText = 0;
    std::int32_t bScaleUnits = 0;
    std::int32_t nScalePixels = 0;
    float fScaleValue = 0;
    char szScaleUnit[8] = {};
    std::int32_t nThresholdStart = 0;
    std::int32_t nThresholdStep = 0;
    std::int32_t nThresholdCount = 0;
    std::int32_t nAreaMin = 0;
    std::int32_t nAreaMax = 0;
    std::int32_t nDelta = 0;
    std::int32_t nQ = 0;
    std::int32_t nManualObjWidth = 0;
    std::int32_t nManualObjHeight = 0;
    float fPrintScale = 0;
};

// The file form, in file order: the one list the reader, the writer and their checks use.
template <>
struct platform::RecordLayout<ParamRecord> {
    static constexpr auto fields =
        std::tuple{&ParamRecord::reserved,        &ParamRecord::clrFigure,
                   &ParamRecord::clrFigureText,   &ParamRecord::bScaleUnits,
                   &ParamRecord::nScalePixels,    &ParamRecord::fScaleValue,
                   &ParamRecord::szScaleUnit,     &ParamRecord::nThresholdStart,
                   &ParamRecord::nThresholdStep,  &ParamRecord::nThresholdCount,
                   &ParamRecord::nAreaMin,        &ParamRecord::nAreaMax,
                   &ParamRecord::nDelta,          &ParamRecord::nQ,
                   &ParamRecord::nManualObjWidth, &ParamRecord::nManualObjHeight,
                   &ParamRecord::fPrintScale};
};
static_assert(platform::RecordSize<ParamRecord>() == kParamRecordSize);

std::vector<std::uint8_t> SerializeParamRecord(const ParamRecord& p);
// Overlays the first min(bytes.size(), 140) bytes on the record's image: a shorter file fills
// only the leading fields, a longer one contributes its first 140 bytes.
void OverlayParamRecord(ParamRecord& p, std::span<const std::uint8_t> bytes);
