#pragma once
// Work areas of library routines kept in the state block: the file listing record, the
// alignment marker, and the scratch areas of the Fourier, alignment and profile routines.

#include <cstdint>
#include <vector>

#include "picture/intensity_profile.h"

constexpr int kMaxListedFiles = 256;

struct FileListing {
    std::int32_t count = 0;
    char folder[256] = {};
    char names[kMaxListedFiles][256] = {};
};

struct AlignMarker {
    std::int32_t bSet = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Scratch areas whose routines fill them; empty until those routines need them.
// The spectrum routines' area: the transform's planes (empty between calls), the log2 of the
// transform's width and height (set by whoever calls them), and the result they leave for the
// conversion into a picture.
struct FftWork {
    std::vector<float> re, im;
    std::int32_t nLog2Width = 0;
    std::int32_t nLog2Height = 0;
    float fMax = 0;  // largest value of the last result
    std::vector<float> result;
    std::int32_t nResultWidth = 0;
    std::int32_t nResultHeight = 0;
    std::int32_t nBits = 0;  // 8 or 24, for the conversion into a picture
};
// The alignment routines' rectangles (half-open, rows from the bottom) and point list.
struct AlignRect {
    std::int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
struct AlignWork {
    AlignRect rectA;  // the search or template rectangle in the first picture
    AlignRect rectB;  // the template in the second picture, or the widened search window
    std::vector<std::int32_t> points;  // x, y pairs
    std::int32_t nPoints = 0;
};
struct ProfileWork {
    std::vector<float> values;
    // The list of intensity profiles: count, current index and the records.
    std::int32_t nProfiles = 0;
    std::int32_t nCurProfile = 0;
    std::vector<IntensityProfile> profiles;
};
