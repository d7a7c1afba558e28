#pragma once
// Mirrors. "Зеркало Y" exchanges the columns x1 + k and x2 - 1 - k of every row of the
// processing rectangle (left-right), "Зеркало X" its rows y1 + k and y2 - 1 - k (top-bottom);
// the middle column or row of an odd size stays. Whole pixels move, whatever the channel view.
// Applying a mirror twice restores the picture.

#include "picture/picture0.h"

// Code 34, on the processing rectangle; each does nothing unless the picture has its bit count.
void MirrorY8(CPicture0& pic);
void MirrorY24(CPicture0& pic);
// Code 35.
void MirrorX8(CPicture0& pic);
void MirrorX24(CPicture0& pic);

// MirrorY8 and MirrorY24 in one.
void MirrorRectY(CPicture0& pic);
// The whole picture, 8 or 24 bits.
void MirrorPictureY(CPicture0& pic);
void MirrorPictureX(CPicture0& pic);
