#pragma once
// The blend work buffer of a reduced picture (the size of its reduced display copy).

#include "picture/picture0.h"

// Below zoom 1: frees pReducedWork and allocates stride(nBitCount, nDispWidth) x nDispHeight
// bytes again. At zoom 1 and above nothing changes. False when the memory cannot be had.
bool AllocReducedWorkBuffer(CPicture0& pic);
