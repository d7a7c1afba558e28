#pragma once
// The smoother rotation by any angle (code 31, "Произвольное вращение изображения
// (оптимальное)(P1)"). Conceptually: the processing rectangle grown by a margin of 100 pixels
// (none when x1 = 0 or y1 = 0), limited to the picture, is doubled so that every pixel becomes a
// 2 x 2 block, the doubled plane is turned with the rotation mapping (rotation_mapping.h), every
// position is replaced by the truncated mean of the 2 x 2 positions from it upward and rightward,
// and pixel (x, y) of the rectangle takes the position (2 (x - X1), 2 (y - Y1)). A position whose
// source lies outside the doubled plane keeps its own value.
//
// The turn is about the same centre as the plain rotation, ((x1 + x2) / 2, (y1 + y2) / 2), which
// is the doubled position (2 (cx - X1), 2 (cy - Y1)); for a rectangle whose margin is not cut by
// the picture's edges and whose x1 + x2 and y1 + y2 are even, that is the doubled plane's centre.
// The result is computed straight from the four source samples each pixel needs, with the same
// values as building the planes; the building blocks below remain for callers that want planes.
// Returns false only when scratch memory cannot be had (nothing changes).

#include <cstdint>

#include "picture/picture0.h"

// Each does nothing unless the picture has its bit count; 24 bits: each byte by itself,
// whatever the channel view.
bool RotateImageSmooth8(CPicture0& pic, double degrees);
bool RotateImageSmooth24(CPicture0& pic, double degrees);

// Building blocks on packed planes of one byte per pixel, rows without fill.
// target (2w x 2h) gets every level of source (w x h) as a 2 x 2 block.
void DoublePixels(const unsigned char* source, std::int32_t w, std::int32_t h,
                  unsigned char* target);
// Turns the plane about (w / 2, h / 2) (or an explicit centre); positions whose source lies
// outside the plane keep their values.
bool RotateBuffer8(unsigned char* plane, std::int32_t w, std::int32_t h, double degrees);
bool RotateBuffer8About(unsigned char* plane, std::int32_t w, std::int32_t h, std::int32_t cx,
                        std::int32_t cy, double degrees);
// The same for three planes moved together (each source position computed once).
bool RotateBuffers24(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                     std::int32_t w, std::int32_t h, double degrees);
bool RotateBuffers24About(unsigned char* plane0, unsigned char* plane1, unsigned char* plane2,
                          std::int32_t w, std::int32_t h, std::int32_t cx, std::int32_t cy,
                          double degrees);
// Every position (i, j) with i < w - 1, j < h - 1 becomes the truncated mean of (i, j),
// (i + 1, j), (i, j + 1), (i + 1, j + 1), from the values before; the last row and column stay.
bool Average2x2(unsigned char* plane, std::int32_t w, std::int32_t h);
