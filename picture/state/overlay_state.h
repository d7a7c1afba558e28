#pragma once
// The overlays, the magnifier and the histogram slots of the library routines. A part of the state
// block (picture/global_state.h).

#include <array>
#include <cstdint>

#include "platform/owned_array.h"
#include "platform/region.h"

constexpr int kHistSlots = 8;

struct OverlayState {
    platform::Region rgnLensClip;
    platform::Region rgnPicture0;
    platform::Region rgnPicture1;
    std::int32_t bTransparency = 0;
    std::int32_t bSubtraction = 0;
    float fBlendPercent = 0;
    std::int32_t nLensHalfWidth = 0;
    std::int32_t nLensHalfHeight = 0;
    std::int32_t nLensX = 0, nLensY = 0;
    std::int32_t nLensPicX = 0, nLensPicY = 0;
    float fLensZoom = 0;
    std::array<platform::OwnedArray<float>, kHistSlots> histSlots;
    std::int32_t histSlotLength[kHistSlots] = {};
};
