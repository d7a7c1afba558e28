#pragma once
// A 256-entry byte map applied in place to the bytes an operation changes.

#include <cstdint>

#include "processing/pixel_block.h"

// Replaces every changed byte v of the rectangle by map[v]; the other bytes stay.
void ApplyByteMap(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes,
                  const std::uint8_t (&map)[256]);
