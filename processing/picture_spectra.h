#pragma once
// Spectra of a picture's processing rectangle in the state block's spectrum area
// (CGlobalState::fftWork). The transform is 2^m x 2^n with m and n the area's nLog2Width and
// nLog2Height, which the caller sets (1 .. kMaxSpectrumLog2). At most 2^m x 2^n of the rectangle
// is read into the real plane, its bottom row first, the rest of the plane staying 0. The
// result plane (2^m x 2^n, its size in nResultWidth and nResultHeight, nBits 8) stays in the
// area for SpectrumToPicture; the transform's planes are freed at the end. Each routine returns
// false, leaving the area's result as it was, when the sizes are not set or too large, the
// picture has not the bit count the routine reads (8, or 24 for the channel routines), or the
// memory cannot be had. Nothing keeps state outside the area, so two state blocks can be worked
// on at once.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/filters_frames_state.h"

inline constexpr std::int32_t kMaxSpectrumLog2 = 12;

// Forward and inverse transform (not scaled); per value mode 1 |re|, mode 2 |im|, otherwise
// the magnitude; divided by the largest value (kept in fMax) and multiplied by 255.
bool SpectrumBackTransform8(FiltersFramesState& g, CPicture0& pic, std::int32_t mode);
// When full is 0 the processing rectangle first becomes (0, 0)-(2^m - 1, 2^n - 1), limited to the
// picture. Forward transform; log10 of the magnitude (a magnitude of 0 gives 0); divided by the
// largest value (none above 0 gives a plane of zeros) and multiplied by 254; quadrants swapped.
bool LogAmplitudeSpectrum8(FiltersFramesState& g, CPicture0& pic, std::int32_t full);
// Byte `channel` (0 .. 2) of each pixel minus the mean of those read; forward transform; mode 1
// |re|, mode 2 |im|, otherwise the magnitude; quadrants swapped; largest value kept.
bool ChannelSpectrum24(FiltersFramesState& g, CPicture0& pic, std::int32_t mode,
                       std::int32_t channel);
// Forward transform; each value replaced by its magnitude with zero imaginary part; inverse; the
// real part; quadrants swapped; largest value kept.
bool AmplitudeOnlyImage8(FiltersFramesState& g, CPicture0& pic);
bool AmplitudeOnlyImage24(FiltersFramesState& g, CPicture0& pic, std::int32_t channel);
// Forward and inverse transform divided by 2^m x 2^n; |re|; largest value kept.
bool BackTransformMagnitude8(FiltersFramesState& g, CPicture0& pic);

// The area's result as the picture's pixels: the result's size and the area's bit depth (8: a new
// header with the grey ramp and levels from FloatToGrey8; 24: levels from FloatToRgb24, from a
// plane of 3 values a pixel, or from a plane of one value a pixel, as every spectrum routine
// leaves, that all three bytes of the pixel take), rows at the picture's stride. The old header and
// pixels are freed, the display copy rebuilt and the picture marked as rebuilt (bDibRead). False,
// with the picture unchanged, when the area holds no such result or the memory cannot be had.
bool SpectrumToPicture(FiltersFramesState& g, CPicture0& pic);
