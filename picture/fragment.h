#pragma once
// A fragment cut from a picture: its processing rectangle with top-down rows, kept apart from
// the picture and placed in the view at the picture's fragment position (CPicture0::nFragX,
// nFragY).

#include <cstdint>

#include "picture/picture0.h"

struct PictureFragment {
    platform::ByteBuffer bits;  // top-down rows, width x bytes per pixel each, no padding
    std::int32_t bitCount = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the source rectangle, rows from the bottom
};

// Copies the picture's processing rectangle into the fragment and records its depth, size and
// source rectangle; the picture's fragment size (nFragWidth, nFragHeight) follows. False, with
// the fragment and the picture unchanged, when the picture has no 8- or 24-bit pixels or the
// rectangle is empty or reaches outside it.
bool CutFragment(CPicture0& pic, PictureFragment& frag);
