#pragma once
// The text figure, the marked area, the frame channel, the pseudo-colour palette, the document's
// scale mirror and the camera stream flag. A part of the state block (picture/global_state.h).

#include <cstdint>

#include "picture/pseudo_palette.h"
#include "picture/scale0.h"

struct ScaleState {
    char szFigureText[256] = {};
    std::int32_t bMarkedArea = 0;
    std::int32_t nFrameChannel = 0;
    PseudoPalette pseudoPalette;
    CScale0 scaleWork;
    CScale0* pScales = nullptr;
    std::int32_t nScales = 0;
    std::int32_t nCurScale = 0;
    std::int32_t bCameraStream = 0;
};
