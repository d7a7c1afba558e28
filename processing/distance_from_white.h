#pragma once
// Distance maps of 8-bit pictures, in place: each black (0) pixel gets a multiple of its
// distance to the nearest white (255) pixel, and the white pixels become black; other levels
// stay. Pictures of another depth are left alone (false).

#include <cstdint>

#include "picture/picture0.h"

// Over the processing rectangle (or the whole picture when useRect is 0): every 0 pixel becomes
// factor x its smallest city-block distance to a 255 pixel of the area, limited to 0 .. 255 (so a
// factor of 0 or below gives 0). When the area has no white pixel at all, every 0 pixel becomes
// 255, whatever the factor: nothing is near. The distances come from two sweeps (columns, then
// rows), which give the city-block distance exactly.
bool DistanceMapFromWhite(CPicture0& pic, std::int32_t factor, std::int32_t useRect);
// The same over an explicit rectangle, limited to the picture.
bool DistanceMapFromWhiteRect(CPicture0& pic, std::int32_t factor, std::int32_t x1, std::int32_t y1,
                              std::int32_t x2, std::int32_t y2);

// The chamfer 3-4 distances of the whole picture (ChamferDistance34) times the factor (held to
// 1 .. 4), limited to 255.
bool ChamferDistanceScaled(CPicture0& pic, std::int32_t factor);
