#pragma once
// The gradient (code 93, "Градиент (матрица 5 х 5)"): on a plane of W x H levels
// (gradient5x5.h), the magnitude m = sqrt(gx^2 + gy^2) for 2 <= y < H - 2, 2 <= x < W - 2 (0
// elsewhere) and its largest value M; every pixel becomes trunc(m / M x 254) in double
// precision, so the largest magnitude gives 254 and the two outermost rows and columns 0. When
// M = 0 every pixel becomes 0. The routines return false only when their working memory cannot
// be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

// On the processing rectangle; each does nothing unless the picture has its bit count. 24 bits:
// each byte plane by itself, whatever the channel view.
bool Gradient5x5OnRoi8(CPicture0& pic);
bool Gradient5x5OnRoi24(CPicture0& pic);

// The plane routine (rows filled to PlaneStride(W)).
bool GradientMagnitude254(unsigned char* plane, std::int32_t w, std::int32_t h);
