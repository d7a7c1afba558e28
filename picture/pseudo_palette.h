#pragma once
// PseudoPalette: the brightness scale cut into intervals with a colour each (.col record).

#include <cstdint>

#include "platform/dib.h"

constexpr int kPseudoPaletteFileSize = 2052;
constexpr int kPseudoMaxIntervals = 256;

struct PseudoPalette {
    std::int32_t nIntervals = 0;
    std::int32_t nWidth[kPseudoMaxIntervals] = {};
    platform::ColorRef clrInterval[kPseudoMaxIntervals] = {};
};
