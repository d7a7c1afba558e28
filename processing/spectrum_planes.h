#pragma once
// Operations on float planes of w x h values stored row by row: the spectra's quadrant swap,
// scaling, and the conversion into pixel rows. A zero or missing largest value gives a plane of
// zeros, never a division by zero.

#include <cstdint>

// Exchanges the top-left quadrant with the bottom-right one and the top-right with the
// bottom-left (zero frequency to the centre); twice restores a plane of even width and height.
void SwapQuadrants(float* a, std::int32_t w, std::int32_t h);
// *max = the largest value (not-a-number values passed over; 0 for an empty plane).
void MaxValue2D(const float* a, std::int32_t w, std::int32_t h, float* max);
// a = a / max x scale; a max of 0 or not finite makes the plane 0.
void ScaleToMax2D(float* a, float scale, std::int32_t w, std::int32_t h, float max);
// a / largest x 255, limited to 0 .. 255 (not-a-number gives 0), to the nearest integer, into
// rows of `stride` bytes (w when 0); a largest value not above 0 gives 0 everywhere.
void FloatToGrey8(const float* a, unsigned char* out, std::int32_t w, std::int32_t h,
                  std::int64_t stride = 0);
// Each of the 3 w h values limited to 0 .. 255, to the nearest integer, into rows of `stride`
// bytes (3 w when 0).
void FloatToRgb24(const float* a, unsigned char* out, std::int32_t w, std::int32_t h,
                  std::int64_t stride = 0);
// a = log(a + 1) x c; values at or below -1 (no logarithm) become 0.
void LogScale2D(float* a, float c, std::int32_t w, std::int32_t h);
// a = a^p x c; a result that is not a finite number becomes 0.
void PowScale2D(float* a, float c, double p, std::int32_t w, std::int32_t h);
