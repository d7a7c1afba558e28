#pragma once
// Rotation by any angle (code 30, "Произвольное вращение изображения (P1)"): every pixel of the
// processing rectangle takes the pixel of the picture before the operation at its source under
// the rotation mapping (rotation_mapping.h) about the rectangle's centre
// ((x1 + x2) / 2, (y1 + y2) / 2). The source may lie outside the rectangle, so surrounding
// content turns into it; a pixel whose source lies outside the picture keeps its value (no
// background fill, no interpolation). A positive angle turns the content counter-clockwise.
// The routines return false only when their scratch memory cannot be had (nothing changes).

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// Code 30; each does nothing unless the picture has its bit count. 24 bits: whole pixels move,
// whatever the channel view.
bool RotateImage8(CPicture0& pic, double degrees);
bool RotateImage24(CPicture0& pic, double degrees);

// The whole picture about (width / 2, height / 2). 24 bits: in the red, green or blue view only
// that channel's byte turns; in the RGB and grey views all three.
bool RotatePictureWhole(CPicture0& pic, double degrees);
// RotateImage8 and RotateImage24 in one, with the channel rule of RotatePictureWhole.
bool RotateRect(CPicture0& pic, double degrees);

// The whole picture turned about its centre, written into the adjusted copy
// (CPicture0::pAdjustedBits): read from the picture's pixels at zoom 1 or more, else from its
// display copy. Nothing happens when that source is missing.
bool PreviewRotation(const CGlobalState& g, CPicture0& pic, double degrees);
