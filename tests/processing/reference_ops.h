#pragma once
// Plain versions of the point operations, written straight from their rules, one pixel at a
// time. The faster routines must give the same bytes on any picture.

#include <vector>

#include "picture/picture0.h"

namespace reference {

// Bytes the thresholds change: -1 all, else the one byte offset; -2 none.
int ThresholdPlane(const CPicture0& pic);
void Threshold(CPicture0& pic, int t);
void Band(CPicture0& pic, int low, int high);
void Invert(CPicture0& pic);
void Differentiate(CPicture0& pic, float threshold, bool useRect = true);
void BoxSmooth(CPicture0& pic, int n);
std::vector<unsigned char> RunningMean1D(const std::vector<unsigned char>& in, int n);
void RowRunningMean(CPicture0& pic, int n);
void ColumnRunningMean(CPicture0& pic, int n);
// The turned pixels as a new picture.
CPicture0 Rotate90(const CPicture0& pic, int direction);

}  // namespace reference
