#pragma once
// The values of the histogram page's six levels sliders (each 0..255), and the start values
// the page resets them to.

#include <cstdint>

// Slider positions at the start and after a reset.
struct LevelsSliderStart {
    static constexpr int kBrightness = 128;
    static constexpr int kInLow = 0;
    static constexpr int kInHigh = 255;
    static constexpr int kGamma = 128;
    static constexpr int kOutLow = 0;
    static constexpr int kOutHigh = 255;
};

// The brightness offset: position - 128.
std::int32_t BrightnessOfSlider(int position);

// The input levels stay apart, so the levels line always has a slope: In1 stops one below In2
// and In2 one above In1.
std::int32_t InLowOfSlider(int position, std::int32_t inHigh);
std::int32_t InHighOfSlider(int position, std::int32_t inLow);

// The gamma K: below the middle 128 / position (at most 10); from the middle up
// (255 - position) / 128 (at least 0.1), except the middle itself, which is 1 as at the start.
// Position 0 keeps the current K.
float GammaOfSlider(int position, float current);
