#pragma once
// CFig: one measurement figure. Its 476-byte file image is written field by field by the
// figure file routines; in memory it owns its point list.

#include <cstdint>

#include "platform/dib.h"
#include "platform/owned_array.h"
#include "platform/record_layout.h"

struct FigPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

enum FigType : std::int32_t {
    kFigRectangle = 0,
    kFigEllipse = 1,
    kFigLine = 2,
    kFigPolyline = 3,
    kFigPolygon = 4,
    kFigCurve = 5,
    kFigClosedCurve = 6,
    kFigText = 7,
    kFigSegment = 8,
    kFigAngle = 9,
};

constexpr int kFigRecordSize = 476;

struct CFig {
    std::int32_t nType = 0;
    std::int32_t nX1 = 0, nY1 = 0, nX2 = 0, nY2 = 0;
    std::int32_t nWidth = 0, nHeight = 0;
    char szText[260] = {};
    std::int32_t bSelected = 0;
    std::int32_t nReserved292 = 0;
    std::int32_t bHidden = 0;
    std::int32_t bNoLabels = 0;
    platform::ColorRef clrLine = 0;
    platform::ColorRef clrText = 0;
    float fPerimeter = 0, fArea = 0;
    float fPerimeterCal = 0, fAreaCal = 0, fWidthCal = 0, fHeightCal = 0;
    std::uint8_t reserved336[132] = {};
    std::int32_t nPoints = 0;
    platform::OwnedArray<FigPoint> pPoints;  // capacity may exceed nPoints
};

// The record's file form. The last word held the writer's point-list address: it carries no
// meaning in a file (written as 0, ignored on reading); the points follow the record.
template <>
struct platform::RecordLayout<CFig> {
    static constexpr auto fields =
        std::tuple{&CFig::nType,         &CFig::nX1,          &CFig::nY1,        &CFig::nX2,
                   &CFig::nY2,           &CFig::nWidth,       &CFig::nHeight,    &CFig::szText,
                   &CFig::bSelected,     &CFig::nReserved292, &CFig::bHidden,    &CFig::bNoLabels,
                   &CFig::clrLine,       &CFig::clrText,      &CFig::fPerimeter, &CFig::fArea,
                   &CFig::fPerimeterCal, &CFig::fAreaCal,     &CFig::fWidthCal,  &CFig::fHeightCal,
                   &CFig::reserved336,   &CFig::nPoints,      platform::Gap<4>{}};
};
static_assert(platform::RecordSize<CFig>() == kFigRecordSize);
