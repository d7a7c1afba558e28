#pragma once
// One intensity profile: the levels sampled along a horizontal or vertical line of a picture,
// with two captions (CP1251) describing the line. The record owns its samples.

#include <cstdint>

#include "platform/owned_array.h"

struct IntensityProfile {
    char szCaption1[64] = {};  // "x1 = ..  x2 = ..  y = .." or "x = ..  y1 = ..  y2 = .."
    char szCaption2[64] = {};  // "горизонталь" or "вертикаль"
    std::int32_t nSamples = 0;
    std::int32_t nX1 = 0, nX2 = 0, nY1 = 0, nY2 = 0;
    std::int32_t bInUse = 0;
    std::int32_t bHorizontal = 0;
    platform::OwnedArray<float> pSamples;
};
