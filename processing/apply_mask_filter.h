#pragma once
// The 3 x 3 mask filters (codes 70 to 77, "Фильтрация по маске"): record k of the mask table
// (CGlobalState::pMaskFilters, read from ParIm/maska1.msk) gives a divisor D and a kernel
// K[0..8]; element 3r + c weights the pixel (x + c - 1, y + r - 1), so elements 0 to 2 weight
// the row below the pixel as seen on the screen. For every pixel of the processing rectangle
// except its outermost rows and columns, with the nine levels N[i] as 32-bit floats:
//   sum = 0; for i = 0 .. 8: sum = N[i] x K[i] + sum (a 32-bit float after every step)
//   result = sum / D (32-bit float), limited to 0..255 (below 0 and not-a-number give 0),
//   truncated toward zero.
// A divisor of 0 gives 255 where the sum is positive and 0 elsewhere. Every result comes from the
// levels before the operation. 24 bits: each byte by itself in the RGB and grey views, only the
// viewed channel's byte in the red, green and blue views.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/filters_frames_state.h"

// Why record k cannot filter, or nullptr when it can: the table is not loaded, k is not a record
// of it, or every kernel element is 0 (an unfilled record, which would only blacken the
// rectangle).
const char* MaskRecordRefusal(const FiltersFramesState& g, std::int32_t k);

enum class MaskFilterResult { kDone, kRefused, kNoMemory };

// Codes 70 to 77 with k = code - 70; one routine for both bit counts. A refused record or a
// picture that is neither 8 nor 24 bits changes nothing.
MaskFilterResult ApplyMaskFilter(const FiltersFramesState& g, CPicture0& pic, std::int32_t k);

// The kernel response at the pixel (x, y) of an 8-bit picture: each product N[i] x K[i] is taken
// in double precision and added to the 32-bit float result (starting at 0), which is then divided
// by the divisor. False (result untouched) when the picture is not 8-bit or the 3 x 3
// neighbourhood is not inside it.
bool ApplyKernelAt(const CPicture0& pic, std::int32_t x, std::int32_t y, const float* kernel,
                   float divisor, float& result);

// The filter's level for one sum and divisor, as the rule above gives it.
inline unsigned char MaskLevel(float sum, float divisor) {
    float v = sum / divisor;
    v = v > 0.0f ? v : 0.0f;  // not-a-number fails the comparison too
    v = v < 255.0f ? v : 255.0f;
    return static_cast<unsigned char>(static_cast<std::int32_t>(v));
}
