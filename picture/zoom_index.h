#pragma once
// The seven zoom steps and their index (zoom command = 32020 + index).

#include <cstdint>

#include "picture/picture0.h"

constexpr int kZoomSteps = 7;
constexpr float kZoomValues[kZoomSteps] = {1.0f, 0.5f, 0.25f, 0.1f, 0.05f, 2.0f, 4.0f};

// Index of a picture zoom by exact comparison with the 32-bit float steps; any other zoom is 0.
constexpr int ZoomToIndex(float zoom) {
    for (int i = 0; i < kZoomSteps; ++i)
        if (zoom == kZoomValues[i]) return i;
    return 0;
}
inline int ZoomToIndex(const CPicture0& pic) {
    return ZoomToIndex(pic.fZoom);
}

// Screen pixels per picture pixel at zoom 1 and above: the whole part of the zoom (1, 2 or 4 for
// the steps), limited so that a foreign zoom value cannot overflow the drawing geometry.
constexpr int Magnification(float zoom) {
    return zoom >= 16.0f ? 16 : zoom >= 1.0f ? static_cast<int>(zoom) : 1;
}
