#pragma once
// Mosaic, 8 bits, whole picture: every complete n x n block, counted from (0, 0), is replaced by
// the truncated mean of its levels; partial blocks at the right and top edges keep their values.
// n below 1 changes nothing.

#include <cstdint>

#include "picture/picture0.h"

void MosaicBlocks(CPicture0& pic, std::int32_t n);
