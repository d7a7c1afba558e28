#pragma once
// Subtraction of one 8-bit picture from another of the same size, over the whole picture:
// A = max(0, A - B). Pictures of another bit count or size are left unchanged.

#include "picture/picture0.h"

void SubtractClamped8(CPicture0& a, CPicture0& b);
