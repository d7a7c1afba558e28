/*
 * Sets the picture's half-open processing rectangle, either from the current figure when it is a
 * rectangle or from the whole picture. The global state is not read.
 */
#include "picture/processing_rect.h"

#include <algorithm>
#include <utility>

void SetProcessingRect(const CGlobalState&, CPicture0& pic, std::int32_t useFigure) {
    const auto count = static_cast<std::int64_t>(pic.figs.size());
    if (useFigure && pic.nCurFig >= 0 && pic.nCurFig < count &&
        pic.figs[static_cast<std::size_t>(pic.nCurFig)].nType == kFigRectangle) {
        const CFig& fig = pic.figs[static_cast<std::size_t>(pic.nCurFig)];
        // Each corner is clamped to [0, size] before the pair is ordered, and a negative picture
        // size is treated as 0. Example: on width 100, nX1 = 120 and nX2 = −5 become 100 and 0,
        // then swap to 0..100.
        std::int32_t x1 = std::clamp(fig.nX1, 0, std::max(pic.nWidth, 0));
        std::int32_t x2 = std::clamp(fig.nX2, 0, std::max(pic.nWidth, 0));
        std::int32_t y1 = std::clamp(fig.nY1, 0, std::max(pic.nHeight, 0));
        std::int32_t y2 = std::clamp(fig.nY2, 0, std::max(pic.nHeight, 0));
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        pic.nRoiX1 = x1;
        pic.nRoiY1 = y1;
        pic.nRoiX2 = x2;
        pic.nRoiY2 = y2;
        return;
    }
    pic.nRoiX1 = 0;
    pic.nRoiY1 = 0;
    pic.nRoiX2 = pic.nWidth;
    pic.nRoiY2 = pic.nHeight;
}
