#pragma once
// PseudoPalette: the brightness scale cut into intervals with a colour each (.col record).

#include <cstdint>

#include "platform/dib.h"

constexpr int kPseudoPaletteFileSize = 2052;
constexpr int kPseudoMaxIntervals = 256;
// The bar is 512 units long, two per brightness level.
constexpr std::int32_t kPaletteBarUnits = 512;

struct PseudoPalette {
    std::int32_t nIntervals = 0;
    std::int32_t nWidth[kPseudoMaxIntervals] = {};
    platform::ColorRef clrInterval[kPseudoMaxIntervals] = {};
};

// True when the interval count lies in 1..256; any other count describes no interval.
inline bool PaletteCountUsable(const PseudoPalette& p) {
    return p.nIntervals >= 1 && p.nIntervals <= kPseudoMaxIntervals;
}
