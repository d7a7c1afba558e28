#pragma once
// The pseudo-colour division drawn as a bar: bar unit u at device pixel x + u, one filled
// rectangle per interval in its colour (pen and brush alike), h pixels high from y.

#include <cstdint>

#include "picture/state/scale_state.h"
#include "platform/qt/device_context.h"

// Interval 0 is drawn at its full width; every later interval is cut at unit 512. An interval
// that covers no unit of the bar (width 0 or less, or starting at or beyond unit 512) draws
// nothing, and a count outside 1..256 draws nothing at all.
void DrawPaletteBar(platform::DeviceContext& dc, const ScaleState& g, std::int32_t x,
                    std::int32_t y, std::int32_t h);
