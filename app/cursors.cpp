/*
 * Stores cursor numbers in the state block: the platform arrow twice, then fixed numbers for the
 * others.
 */
#include "app/cursors.h"

void LoadCursors(CursorState& g) {
    g.hCursorArrow = {platform::kCursorArrow};
    g.hCursorArrow2 = {platform::kCursorArrow};
    g.hCursorMove = {109};
    g.hCursorHand = {110};
    g.hCursorLens = {139};
    const int spare[5] = {113, 112, 107, 130, 183};
    for (int i = 0; i < 5; ++i) g.hCursorSpare[i] = {spare[i]};
}
