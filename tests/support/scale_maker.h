/*
 * Builds a CScale0 for calibration tests from a pixel count, value and unit text, with optional w,
 * h and nObjective that default to zero.
 */
#pragma once
// Scale rows for the calibration tests.

#include "picture/scale0.h"
#include "platform/text.h"

namespace testing_support {

inline CScale0 ScaleRow(int pixels, float value, const char* unit, int w = 0, int h = 0,
                        int objective = 0) {
    CScale0 r;
    r.nPixels = pixels;
    r.fValue = value;
    platform::SetFixedUtf8(r.szUnit, unit);
    r.w = w;
    r.h = h;
    r.nObjective = objective;
    return r;
}

}  // namespace testing_support
