#pragma once
// LevelsParams: brightness, input and output levels, gamma and ROI flag of the levels view.

#include <cstdint>

struct LevelsParams {
    std::int32_t brightness = 0;
    std::int32_t inLow = 0;
    std::int32_t inHigh = 0;
    std::int32_t outLow = 0;
    std::int32_t outHigh = 0;
    float gamma = 0;
    std::int32_t useRoi = 0;
};
