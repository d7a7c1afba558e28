#pragma once
// Two edge operators of the 3 x 3 family on 8-bit pictures, over the processing rectangle (or the
// whole picture when useRect is 0). Kernels are laid out as in the mask filters: element 3r + c
// weights the pixel (x + c - 1, y + r - 1); the responses are taken as ApplyKernelAt takes them
// (products in double precision added to a 32-bit float), divisor 1, from the levels before the
// operation. The area's outermost rows and columns become 0.
//   gx: -1 0 1 / -1 0 1 / -1 0 1      gy: -1 -1 -1 / 0 0 0 / 1 1 1
// The routines return false only when scratch memory cannot be had (nothing changes); pictures
// of another bit count are left unchanged.

#include <cstdint>

#include "picture/picture0.h"

// The area is set to 0; inside its outermost rows and columns a pixel becomes 255 when
// |gx| + |gy| (32-bit floats) exceeds the threshold.
bool PrewittEdges8(CPicture0& pic, float threshold, std::int32_t useRect);

// Zero crossings of the Laplacian (0 -1 0 / -1 4 -1 / 0 -1 0) where the Prewitt magnitude
// sqrt(gx^2 + gy^2) (double precision) exceeds 1.5 m, m being the mean of the magnitudes above
// 1.0 inside the area's outermost rows and columns: such a pixel becomes 255 when its Laplacian is
// 0 or has the opposite sign of the Laplacian of the next pixel to the right or of the next row
// up (neighbours on the area's outermost rows and columns are not compared); every other pixel
// of the area becomes 0. p is not used.
bool ZeroCrossingEdges8(CPicture0& pic, float p, std::int32_t useRect);
