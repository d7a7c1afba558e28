#pragma once
// Threshold operations: the picture's levels become black (0) or white (255) by comparison with
// one or two thresholds. They work in place on the processing rectangle (or the whole picture
// when useRect is 0). A bit count a routine does not handle leaves the picture unchanged.

#include <cstdint>

#include "picture/picture0.h"

// v > threshold becomes 255, else 0. 24 bits: each byte in the RGB view, only the viewed
// channel's byte in a channel view, nothing in the grey view.
void ThresholdPicture(CPicture0& pic, std::int32_t threshold, std::int32_t useRect);

// low < v < high (both exclusive) becomes 255, else 0. Channels as for ThresholdPicture.
void ThresholdBand(CPicture0& pic, std::int32_t low, std::int32_t high, std::int32_t useRect);

// 8 bits: levels above the threshold become 240; the others stay.
void MarkAboveThreshold(CPicture0& pic, std::int32_t threshold, std::int32_t useRect);

// 24 bits: a pixel whose red, green and blue each lie strictly between their bounds becomes
// black, every other pixel white.
void ThresholdColourBox(CPicture0& pic, std::int32_t rLow, std::int32_t rHigh, std::int32_t gLow,
                        std::int32_t gHigh, std::int32_t bLow, std::int32_t bHigh,
                        std::int32_t useRect);

// 24 bits: black where red / green (32-bit float) exceeds the ratio and green > 30, else white.
void ThresholdRedGreenRatio(CPicture0& pic, float ratio, std::int32_t useRect);

// 8 bits, whole picture: the background is the picture with its rows smoothed by running means
// of width 32; v becomes 0 when v <= background (background below 201) or v <= threshold
// (background 201 or more), else 255. False when scratch memory cannot be had (no change).
bool ThresholdRowBackground(CPicture0& pic, std::int32_t threshold);
