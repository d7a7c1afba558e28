#pragma once
// Row filters of 8-bit pictures through the transform: the first 1024 levels of every row of the
// processing rectangle (or of the whole picture) pass as floats through GaussSmoothFftWide or
// DeconvolveFftWide (gauss_fft.h) with 1024 samples and sigma exponent p, and come back limited
// to 0 .. 255 (not-a-number gives 0) and truncated. Levels beyond the first 1024 of a row, and
// pictures that are not 8-bit or whose area is narrower than 1024, are left as they are.

#include <cstdint>

#include "picture/picture0.h"

inline constexpr std::int32_t kFftRowLength = 1024;
// False only when the work memory cannot be had, or p lies outside 0 .. kMaxWideSigmaLog2;
// nothing is changed then.
bool FftGaussRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect);
bool FftDeconvolveRowFilter8(CPicture0& pic, std::int32_t p, std::int32_t useRect);
