#pragma once
// Figure drawing: the work figure, the stored figures, the contour being drawn and the hit state.
// A part of the state block (picture/global_state.h).

#include <cstdint>

#include "picture/fig.h"
#include "platform/owned_array.h"

namespace platform {
class TextSource;  // an edit field the document reads text from
}  // namespace platform

constexpr int kMaxContourPoints = 10000;

struct FiguresState {
    std::int32_t bDrawMode = 0;
    std::int32_t nFigureType = 0;
    CFig figWork;
    std::int32_t bHideFigures = 0;
    std::int32_t bLabelsOff = 0;
    float fStoredScaleValue = 0;
    std::int32_t bStoredCalibrated = 0;
    std::int32_t nStoredScalePixels = 0;
    std::int32_t nStoredFigs = 0;
    std::int32_t nStoredCurFig = 0;
    platform::ByteBuffer pStoredFigs;
    std::int32_t nContourPoints = 0;
    float fContourLength = 0;
    std::int32_t rcContourBox[4] = {};
    std::int32_t nContourX[kMaxContourPoints] = {};
    std::int32_t nContourY[kMaxContourPoints] = {};
    platform::TextSource* hTextEdit = nullptr;
    std::int32_t bHoverArmed = 0, bVertexHit = 0, bFigureHit = 0;
    std::int32_t nHitFigure = 0, nHitVertex = 0;
    float fPolyLength = 0;
    std::int32_t bPolyStarted = 0;
};

// The contour being drawn is kept by picture/contour.h (AddContourPoint).
