#pragma once
// View (screen) points to picture pixels.

#include <cstdint>

#include "picture/picture0.h"

// The pixel under a view point: offsets from the picture's origin divided by the zoom, rounded
// up only when the fraction exceeds one half, the row counted from the bottom, both limited to
// the picture.
void ScreenToImage(const CPicture0& pic, std::int32_t sx, std::int32_t sy, std::int32_t& x,
                   std::int32_t& y);

// The offset from the picture's origin in picture pixels, rows counted from the top, rounded as
// ScreenToImage and not limited.
void ScreenToImageTopDown(const CPicture0& pic, std::int32_t sx, std::int32_t sy, std::int32_t& x,
                          std::int32_t& y);
