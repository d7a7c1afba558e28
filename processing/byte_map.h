#pragma once
// A 256-entry byte map applied in place to the bytes an operation changes.

#include <cstdint>

#include "processing/pixel_block.h"

// Replaces every changed byte v of the rectangle by map[v]; the other bytes stay.
void ApplyByteMap(const PixelBlock& px, const PixelRect& r, const BytePlanes& planes,
                  const std::uint8_t (&map)[256]);

// dst = src, with every changed byte v inside the rectangle written as map[v]: the copy and the
// mapping in one pass. Both blocks have the same layout (nothing happens otherwise).
void CopyWithByteMap(const PixelBlock& src, const PixelBlock& dst, const PixelRect& r,
                     const BytePlanes& planes, const std::uint8_t (&map)[256]);
