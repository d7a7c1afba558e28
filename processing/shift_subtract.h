#pragma once
// Shifted-image subtraction (codes 110 to 117, "Вычитание смещенного изображения"): every pixel
// with max(x1, |dx|) <= x < min(x2, width - |dx|) and max(y1, |dy|) <= y < min(y2, height - |dy|)
// becomes v = (a - b) x k + 128, with a the level at (x, y) and b the level at (x + dx, y + dy)
// before the operation, a, b and v 32-bit floats; v is limited to 0..255 (not-a-number gives 0)
// and truncated. Flat areas turn mid-grey and edges facing the shift bright or dark. The band
// |dx| (|dy|) pixels wide along the picture's edges keeps its values; inside a rectangle away from
// the edges every pixel is computed, reading neighbours outside it. 24 bits: byte c against
// byte c, whatever the channel view. A shift as large as the picture leaves nothing to compute.
// The routines return false only when scratch memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

// ShiftSubtract8 or ShiftSubtract24 by CPicture0::nBpp.
bool ShiftSubtract(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k);
// Each does nothing unless both the picture's bit count and its header's have its value.
bool ShiftSubtract8(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k);
bool ShiftSubtract24(CPicture0& pic, std::int32_t dx, std::int32_t dy, float k);

// The level for one pair of levels, as the rule above computes it.
inline unsigned char ShiftLevel(std::int32_t a, std::int32_t b, float k) {
    float v = (static_cast<float>(a) - static_cast<float>(b)) * k + 128;
    v = v > 0.0f ? v : 0.0f;
    v = v < 255.0f ? v : 255.0f;
    return static_cast<unsigned char>(static_cast<std::int32_t>(v));
}

// The level as the routines compute it for a factor k with 2k an integer of at most 100 in
// size: ((a - b) 2k + 256) / 2 (arithmetic shift), limited to 0..255. Equal to ShiftLevel.
inline unsigned char HalfStepShiftLevel(std::int32_t a, std::int32_t b, std::int32_t twiceK) {
    const std::int32_t level = ((a - b) * twiceK + 256) >> 1;
    return static_cast<unsigned char>(level < 0 ? 0 : (level > 255 ? 255 : level));
}
