#pragma once
// Hit-testing a picture point (rows from the bottom) against the object list. A hit marks the
// object, or toggles its mark.

#include <cstdint>

#include "picture/picture0.h"

// 1 when (x, y) lies within 4 pixels around object `index` (x1 - 4 < x < x2 + 4, likewise for
// y, all strict); on a hit the mark is toggled (toggle set) or set to 1. 0 for a miss or an
// index outside the list.
std::int32_t HitTestObjectAt(CPicture0& pic, std::int32_t toggle, std::int32_t index,
                             std::int32_t x, std::int32_t y);

// Tries the objects from index 0 up and stops at the first hit: 1 with *index set, else 0.
std::int32_t HitTestObject(CPicture0& pic, std::int32_t toggle, std::int32_t x, std::int32_t y,
                           std::int32_t* index);
