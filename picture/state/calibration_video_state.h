#pragma once
// The calibration table, the camera and the video-file engine. A part of the state block
// (picture/global_state.h).

#include <cstdint>

#include "picture/objective_table.h"
#include "picture/state/engine_handle.h"

struct CalibrationVideoState {
    ObjectiveTable objectiveTable;
    std::int32_t nObjectiveRow = 0, nObjectiveCol = 0;
    float fLineLength = 0;
    float fUnitsPerPixel = 0;
    std::int32_t bShowScale = 0;
    std::int32_t bCameraRunning = 0;
    std::int32_t nKeepX0 = 0, nKeepY0 = 0;
    std::int32_t nRecordSeconds = 0;
    std::int32_t bRecording = 0;
    std::int32_t bVideoOpen = 0;
    std::int32_t bVideoPlaying = 0;
    EngineHandle videoGraph;
    // Kept in its place: the engine has no playback of its own, so nothing sets it.
    std::int32_t bVideoCanSeek = 0;
    std::int32_t nVideoSeconds = 0;
    std::int32_t nVideoFrames = 0;
    std::int32_t nVideoFrame = 0;
    EngineHandle hActiveMovieWnd;
};
