#pragma once
// Inversion: every byte v of the processing rectangle becomes 255 - v (all three bytes of a
// 24-bit pixel, whatever the channel view).

#include "picture/picture0.h"

void InvertPicture(CPicture0& pic);
