#pragma once
// Box smoothing over the whole picture: with h = n / 2, every pixel with h <= x < width - h and
// h <= y < height - h becomes the truncated mean of the n x n levels whose window starts h
// columns left of it and h rows below it (odd n: centred; even n: one more on the low side).
// Pixels nearer the edges keep their values; every mean is taken from the levels before the
// operation. 24 bits: the viewed channel's byte in a channel view, else each byte by itself.

#include <cstdint>

#include "picture/picture0.h"

// n below 1 has no window and changes nothing. False only when scratch memory cannot be had
// (nothing changes then).
bool BoxSmooth(CPicture0& pic, std::int32_t n);
