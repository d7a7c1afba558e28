#pragma once
// Drawing a polygon-fill record's pixel list over the picture in the view, pixel by pixel.

#include "picture/picture0.h"
#include "picture/polygon_fill.h"
#include "platform/dib.h"

namespace platform {
class DeviceContext;
}

// Unless the record is hidden: each listed pixel, at (x + nLeft, y + nBottom) in the picture,
// mapped to the view like a figure point and set in pure blue when the record is highlighted,
// else in `colour`.
void DrawPolygonPixels(platform::DeviceContext& dc, const CPicture0& pic, const PolygonFill& record,
                       platform::ColorRef colour);
