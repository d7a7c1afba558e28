#pragma once
// Completing a picture read from a BMP file.

#include <cstdint>

#include "picture/picture0.h"

// Points the header pointers at the header block, sets biSizeImage to size and takes width,
// height and depth from the header into the picture; 32-bit rows become 24-bit rows (the fourth
// byte of each pixel dropped). False when there is no header, the pixel buffer is shorter than
// its rows, or the 24-bit rows cannot be allocated; the picture is then left as it was.
bool NormalizeLoadedDib(CPicture0& pic, std::int64_t size);
