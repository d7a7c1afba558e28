/*
 * Converts slider positions into level values: a signed brightness offset, two input levels held
 * at least one apart, and a gamma factor that grows below the middle and shrinks above it, kept
 * within 0.1 to 10.
 */
#include "panels/levels_sliders.h"

#include <algorithm>

std::int32_t BrightnessOfSlider(int position) {
    return position - 128;
}

std::int32_t InLowOfSlider(int position, std::int32_t inHigh) {
    return std::min<std::int32_t>(position, inHigh - 1);
}

std::int32_t InHighOfSlider(int position, std::int32_t inLow) {
    return std::max<std::int32_t>(position, inLow + 1);
}

float GammaOfSlider(int position, float current) {
    if (position <= 0) return current;
    // (255 - 128) / 128 would leave the start position's K at 0.99.
    if (position == LevelsSliderStart::kGamma) return 1.0f;
    // For example 64 gives 2 and 10 gives 12.8, held at 10; on the other side 255 gives 0, held at
    // 0.1.
    if (position < 128) return std::min(128.0f / static_cast<float>(position), 10.0f);
    return std::max(static_cast<float>(255 - position) / 128.0f, 0.1f);
}
