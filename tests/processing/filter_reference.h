#pragma once
// Plain versions of the neighbourhood filters, rotations, mirrors, edge operations and the
// shifted subtraction, written straight from their rules, one pixel at a time, on a copy taken
// before the operation. The faster routines must give the same bytes on any picture. The
// processing rectangle of the picture is assumed to lie inside it.

#include <cstdint>
#include <vector>

#include "picture/picture0.h"

namespace filter_reference {

// Bytes of a 24-bit pixel the mask filter changes: every byte, or only the viewed channel's in
// the red, green and blue views.
void MaskFilter(CPicture0& pic, float divisor, const float (&kernel)[9]);
// The histogram median of code 90 (each byte by itself).
void Median(CPicture0& pic, int n);
// The same median by sorting each window (an independent computation).
void SortedMedian(CPicture0& pic, int n);
void Roberts(CPicture0& pic);
void Sobel(CPicture0& pic);
void ShiftSubtract(CPicture0& pic, int dx, int dy, float k);
void MirrorY(CPicture0& pic);
void MirrorX(CPicture0& pic);

// The rotation source of a destination offset (c = u C + v S, a whole number of turns moves
// nothing); false when there is none.
bool RotationSource(double degrees, long long dx, long long dy, long long& sdx, long long& sdy);
// Code 30 on the processing rectangle, every byte (or only the viewed channel's when
// viewedChannelOnly and the view is red, green or blue).
void Rotate(CPicture0& pic, double degrees, bool viewedChannelOnly = false, bool whole = false);
// Code 31 through the doubled planes: margin, doubling, turn, 2 x 2 means. centreFromRect turns
// about the plain rotation's centre, otherwise about the doubled plane's own centre (W, H).
void RotateSmooth(CPicture0& pic, double degrees, bool centreFromRect = true);

// The contour (code 13) of every byte plane of the rectangle; the last automatic threshold.
void Contour(CPicture0& pic, double t, double* lastThreshold = nullptr);
// The gradient (code 93).
void Gradient(CPicture0& pic);
// Gradient5x5 and Laplacian5x5 on a plane of w x h with the plane stride.
void Derivatives(const std::vector<unsigned char>& plane, int w, int h, std::vector<int>& gx,
                 std::vector<int>& gy, std::vector<int>& lap);

void Chamfer(CPicture0& pic);
// The separable running median by sorting reflected windows.
void RunningHistogram(CPicture0& pic, int kx, int ky);

}  // namespace filter_reference
