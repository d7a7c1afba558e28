#pragma once
// A separable median of the whole picture: kx and ky are limited to width - 1 and height - 1;
// when kx >= 3 every row is replaced by the running median of window 2 (kx / 2) + 1, then, when
// ky >= 3, every column (of the row-filtered picture) by that of window 2 (ky / 2) + 1. The
// windows are reflected at the ends of the line with the edge sample repeated
// (... s1 s0 | s0 s1 ...). The median follows the window through a 256-bin histogram updated by
// one sample in and one out per step. Each line's medians come from its levels before the pass.
// The routines return false only when scratch memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

// 8 bits.
bool RunningHistogramFilter(CPicture0& pic, std::int32_t kx, std::int32_t ky);
// 24 bits: each byte plane by itself.
bool RunningHistogramFilterRgb(CPicture0& pic, std::int32_t kx, std::int32_t ky);

// The running median of window 2r + 1 of `length` samples, reflected at both ends; `line` must
// hold length + 2r bytes of room; results go to out[0 .. length).
void RunningMedianLine(unsigned char* line, std::int32_t length, std::int32_t r,
                       unsigned char* out);
