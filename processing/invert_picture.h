#pragma once
// Inversion: every byte v of the processing rectangle becomes 255 - v (all three bytes of a
// 24-bit pixel, whatever the channel view).

#include <cstddef>

#include "picture/picture0.h"

void InvertPicture(CPicture0& pic);

// InvertPicture that leaves the pixels as they were in `old` (n bytes, the size of the pixel
// rows), reading each byte once: the processing panel's undo snapshot.
void InvertPictureSaving(CPicture0& pic, unsigned char* old, std::size_t n);
