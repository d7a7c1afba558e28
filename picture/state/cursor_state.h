#pragma once
// The view's cursors and the mouse mode. A part of the state block (picture/global_state.h).

#include <cstdint>

#include "platform/cursor.h"

struct CursorState {
    platform::CursorHandle hCursorArrow;
    platform::CursorHandle hCursorMove;      // 109
    platform::CursorHandle hCursorHand;      // 110
    platform::CursorHandle hCursorLens;      // 139
    platform::CursorHandle hCursorSpare[5];  // 113, 112, 107, 130, 183
    platform::CursorHandle hCursorMode;
    std::int32_t bCursorChanged = 0;
    std::int32_t nMouseMode = 0;  // 0 select, 1 move, 2 fragment, 3 lens, 4 zoom area
    platform::CursorHandle hCursorArrow2;
};
