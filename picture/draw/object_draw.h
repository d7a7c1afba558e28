#pragma once
// Drawing a picture's object list over the picture in the view and inside a magnifier lens:
// 1-pixel outlines of the boxes, or crosses at their centres when CPicture0::bObjCrosses is set;
// marked objects blue, the others red.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/dib.h"

namespace platform {
class DeviceContext;
}

constexpr platform::ColorRef kMarkedObjectColour = 0xFF0000;  // blue
constexpr platform::ColorRef kObjectColour = 0x0000FF;        // red

// Object `index` at the picture's zoom and origin: X = trunc(x x fZoom + nX0),
// Y = trunc((height - y - 1) x fZoom + nY0). Crosses reach 4 pixels to each side.
void DrawObject(platform::DeviceContext& dc, const CPicture0& pic, std::int32_t index);

// Every object of the list in order.
void DrawObjects(platform::DeviceContext& dc, const CPicture0& pic);

// Object `index` inside a lens centred at (cx, cy) on the screen, when CGlobalState::bShowObjects
// is set: X = trunc((x - nLensPicX) x f) + cx + trunc(f), Y = trunc(((height - nLensPicY - 1) -
// y) x f) + cy + trunc(f) with f = CGlobalState::fLensZoom. Crosses reach 6 pixels to each side.
void DrawObjectScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                      std::int32_t index, std::int32_t cx, std::int32_t cy);

// Every object of the list inside the lens.
void DrawObjectsScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                       std::int32_t cx, std::int32_t cy);
