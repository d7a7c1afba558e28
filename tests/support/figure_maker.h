#pragma once
// Figures built the way the add-figure command builds them, for the figure tests.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "picture/contour.h"
#include "picture/fig_create.h"
#include "picture/global_state.h"
#include "platform/text.h"

namespace testing_support {

inline CGlobalState& FigureState() {
    static const auto state = std::make_unique<CGlobalState>();
    return *state;
}

// A box figure (rectangle, ellipse, line, text, segment) dragged from (x1, y1) to (x2, y2); the
// text is UTF-8.
inline CFig BoxFigure(std::int32_t type, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, const char* text = "") {
    CGlobalState& g = FigureState();
    CPicture0 pic;
    pic.nRoiX1 = x1;
    pic.nRoiY1 = y1;
    pic.nRoiX2 = x2;
    pic.nRoiY2 = y2;
    g.nFigureType = type;
    g.bLabelsOff = 0;
    platform::SetFixedUtf8(g.szFigureText, text);  // records hold CP1251
    CreateFigure(g, pic);
    return std::move(g.figWork);
}

// A bare figure record: the type and corners only, nothing measured (as a hand-made list holds).
inline CFig BareBoxFigure(std::int32_t type, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2) {
    CFig f;
    f.nType = type;
    f.nX1 = x1;
    f.nY1 = y1;
    f.nX2 = x2;
    f.nY2 = y2;
    return f;
}

// A contour figure (polyline, polygon, curves, three-point angle) through the points.
inline CFig ContourFigure(std::int32_t type,
                          std::initializer_list<std::pair<std::int32_t, std::int32_t>> points) {
    CGlobalState& g = FigureState();
    CPicture0 pic;
    g.nFigureType = type;
    g.bLabelsOff = 0;
    g.nContourIndex = 0;
    for (const auto& [x, y] : points) {
        StoreContourPoint(g, x, y);
        ++g.nContourIndex;
    }
    CreateFigure(g, pic);
    g.nContourIndex = 0;
    return std::move(g.figWork);
}

}  // namespace testing_support
