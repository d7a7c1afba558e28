#pragma once
// The levels and their preview, the file listing and the preview parameters. A part of the state
// block (picture/global_state.h).

#include <cstdint>

#include "picture/levels_params.h"
#include "picture/work_areas.h"

struct LevelsState {
    LevelsParams levels;
    std::int32_t bLevelsPreview = 0;
    FileListing fileList;
    std::int32_t nThreshold1 = 0;
    std::int32_t nAveraging = 0;
    std::int32_t nThreshold2 = 0;
    std::int32_t nDifferentiation = 0;
};
