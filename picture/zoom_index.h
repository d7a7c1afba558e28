#pragma once
// The seven zoom steps and their index (zoom command = 32020 + index).

#include <cstdint>

constexpr int kZoomSteps = 7;
constexpr float kZoomValues[kZoomSteps] = {1.0f, 0.5f, 0.25f, 0.1f, 0.05f, 2.0f, 4.0f};

// Index of a picture zoom by exact comparison with the 32-bit float steps; any other zoom is 0.
constexpr int ZoomToIndex(float zoom) {
    for (int i = 0; i < kZoomSteps; ++i)
        if (zoom == kZoomValues[i]) return i;
    return 0;
}
