#pragma once
// The contour on a whole image held as rows of 32-bit integers, with derivatives at every pixel:
// the image is extended by two rows and columns on every side by mirror reflection, gx and gy
// are taken with the 5 x 5 kernels (gradient5x5.h) at every pixel, extended the same way, and the
// second derivative is kernel A on the extended gx plus kernel B on the extended gy (each sum
// divided by 25, truncating). Then the histogram, threshold and zero-crossing steps of the
// contour (contour.h) follow, over every pixel. The sums are taken in 64 bits, and a magnitude
// beyond the histogram's last bin is counted in that bin, so levels outside 0..255 cannot
// overflow the arithmetic or index past the histogram; for levels 0..255 nothing differs.

#include <cstdint>

#include "picture/picture0.h"

// padded ((h + 4) rows of w + 4) from the h x w image given by its rows: padded row k + 2 is image
// row k; rows -1 and -2 reflect rows 0 and 1, rows h and h + 1 reflect rows h - 1 and h - 2
// (the edge row repeated), and columns likewise. An image narrower than two repeats its edge.
void MirrorPad(const std::int32_t* const* rows, std::int32_t h, std::int32_t w,
               std::int32_t* padded);
// gx, gy (h x w, packed) at every pixel of the image from its padded copy.
void Gradient5x5Padded(const std::int32_t* padded, std::int32_t h, std::int32_t w, std::int64_t* gx,
                       std::int64_t* gy);

// target rows become 255 on the contour and 0 elsewhere. False when the working memory cannot
// be had (target unchanged).
bool DetectEdges(const std::int32_t* const* source, std::int32_t h, std::int32_t w,
                 std::int32_t* const* target, double& thresholdOut, double t);

// A whole 8-bit picture through DetectEdges, or through DetectEdgesTo (contour.h), the result
// copied back. Pictures of another bit count are left unchanged.
bool DetectEdgesPicture(CPicture0& pic, double& thresholdOut, double t);
bool DetectEdgesToPicture(CPicture0& pic, double& thresholdOut, double t);
