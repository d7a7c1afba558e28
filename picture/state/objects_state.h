#pragma once
// The found objects, the zoom area and the saved copy of an object list. A part of the state block
// (picture/global_state.h).

#include <cstdint>

#include "picture/obj_rect.h"
#include "picture/polygon_fill.h"
#include "platform/dib.h"
#include "platform/owned_array.h"

constexpr int kContourIndexCap = 9990;
constexpr int kColourTableSize = 64;

struct ObjectsState {
    std::int32_t bShowObjects = 0;
    std::int32_t nZoomAreaState = 0;
    std::int32_t nZoomAreaX = 0, nZoomAreaY = 0;
    std::int32_t nZoomAreaHit = 0;
    std::int32_t bObjAppend = 0;
    std::int32_t bObjManual = 0;
    std::int32_t nContourIndex = 0;
    platform::ColorRef clrTable[kColourTableSize] = {};
    std::int32_t bObjCrosses = 0;
    PolygonFill objPolygon;
    std::int32_t nSavedObjects = 0;
    platform::OwnedArray<CObjRect> pSavedObjects;
    std::uint64_t nSavedObjectsTag = 0;  // objListTag of the picture the saved copy came from
};
