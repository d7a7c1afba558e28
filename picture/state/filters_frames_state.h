#pragma once
// The fragment hit, the stopwatch, the frame folder and its names, the filters, the zoom and the
// alignment work. A part of the state block (picture/global_state.h).

#include <cstdint>

#include "picture/mask_filter.h"
#include "picture/work_areas.h"
#include "platform/owned_array.h"

constexpr int kMaxFrames = 4096;
constexpr int kFrameNameSize = 64;

struct FiltersFramesState {
    std::int32_t nFragmentHit = 0;
    std::int64_t nTimerStart = 0;  // monotonic milliseconds
    char szFramesDir[256] = {};
    FftWork fftWork;
    platform::OwnedArray<MaskFilter> pMaskFilters;  // kMaskFilterCount records
    std::int32_t nPanelScroll = 0;
    std::int32_t nZoomIndex = 0;
    AlignWork alignWork;
    AlignMarker alignMarker;
    std::int32_t nFrames = 0;
    char szFrameNames[kMaxFrames][kFrameNameSize] = {};
};

// Appends a frame name (at most 63 bytes kept); false when the list already holds kMaxFrames.
bool AppendFrameName(FiltersFramesState& g, const char* name);
