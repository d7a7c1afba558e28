#pragma once
// The median filter (code 90, "Медианный фильтр (P1)") with an n x n window: with h = n / 2 and
// t = n x n / 2, every pixel with max(x1, h) <= x < min(x2, width - h) and
// max(y1, h) <= y < min(y2, height - h) becomes the (t + 1)-th smallest level of the window of
// columns x - h .. x - h + n - 1 and rows y - h .. y - h + n - 1 (centred for odd n; for even n
// one pixel further toward the lower coordinates), computed from the levels before the
// operation. That is the lowest level at which a 256-bin histogram of the window, summed from
// level 0 upward, exceeds t. Every other pixel keeps its value. 24 bits: each byte by itself,
// whatever the channel view.
//
// The 3 x 3 window is computed with a sorting network (the median of the three column medians,
// the largest column minimum and the smallest column maximum is the fifth smallest of nine),
// 5 x 5 and 7 x 7 with pruned min-max networks (median_network.h), every other size with a
// histogram that slides along the row and follows the order statistic up or down; all give
// exactly the level the histogram scan gives.
// n below 1 has no window: nothing changes (the panel's check refuses it with a message).
// The routines return false only when scratch memory cannot be had (nothing changes then).

#include <cstdint>

#include "picture/picture0.h"

bool MedianFilter8(CPicture0& pic, std::int32_t n);
bool MedianFilter24(CPicture0& pic, std::int32_t n);

// 8 bits: the same median over the processing rectangle (or the whole picture when useRect is
// 0), defined as element n x n / 2 (from 0) of the window's levels sorted in ascending order.
bool SortMedianFilter8(CPicture0& pic, std::int32_t n, std::int32_t useRect);
