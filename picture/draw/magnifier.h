#pragma once
// The magnifier lenses of the view: the round lens of mouse mode 3 and the square zoom area of
// mouse mode 4 show the picture's own pixels CGlobalState::fLensZoom times enlarged around a
// view point, with the objects and figures over them, and the line primitives the lenses draw
// with. Their arithmetic without drawing is picture/lens_geometry.h.

#include <cstdint>

#include "picture/lens_geometry.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/dib.h"

namespace platform {
class DeviceContext;
}

// The picture's pixels around the view point (cx, cy), a block of 2 hw x 2 hh picture pixels
// (CGlobalState::nLensHalfWidth, nLensHalfHeight) drawn fLensZoom times enlarged and centred on
// (cx, cy). Nothing below a factor of 1.
void BlitMagnified(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                   std::int32_t cx, std::int32_t cy);

// Round lens: clipped to the ellipse (cx - hw, cy - hw, cx + hw, cy + hh), the enlarged pixels,
// the objects and the figures inside it, then a black circle of radius hw - 2. Nothing when cx
// is negative.
void DrawRoundMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                        std::int32_t cx, std::int32_t cy);

// Square zoom area: the enlarged pixels, objects and figures, and a dashed black frame around
// them (with a grey pixel grid at a factor of 8). Nothing when cx is below 1.
void DrawSquareMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                         std::int32_t cx, std::int32_t cy);

// One line; style 0 solid, 1 dashed. The twin serves the lens grid.
void DrawOverlayLine(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t width, platform::ColorRef colour,
                     std::int32_t style);
void DrawOverlayLineTwin(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::int32_t width,
                         platform::ColorRef colour, std::int32_t style);

// Top, right, bottom and left sides as four DrawOverlayLine calls.
void DrawRectOutline(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t width, platform::ColorRef colour,
                     std::int32_t style);

// At a picture scale of 4 or more: 1-pixel lines between the enlarged pixels across the
// picture's displayed rectangle.
void DrawPixelGrid(platform::DeviceContext& dc, const CPicture0& pic, platform::ColorRef colour);
