#pragma once
// Frame-list playback and frame processing. A part of the state block (picture/global_state.h).

#include <cstdint>

struct FramePlaybackState {
    std::int32_t bFrameList = 0;
    std::int32_t bFramesRunning = 0;
    std::int32_t bFrameProcessing = 0;
    std::int32_t nCurFrame = 0;
    std::int32_t nFrameP1 = 0, nFrameP2 = 0;
    float fFrameP1 = 0, fFrameP2 = 0;
    std::int32_t nFrameProcess = 0;
};
