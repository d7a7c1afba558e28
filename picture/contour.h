#pragma once
// The contour being drawn: up to kMaxContourPoints image points in the state block
// (CGlobalState::nContourX, nContourY), CGlobalState::nContourPoints of them counted, the next
// one stored at CGlobalState::nContourIndex, which the view advances after each store.

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// A view point to an image pixel: inside a placed zoom area (mouse mode 4) through the area's
// origin and the magnifier factor, elsewhere through ScreenToImage.
void ScreenToImagePoint(const CGlobalState& g, const CPicture0& pic, std::int32_t sx,
                        std::int32_t sy, std::int32_t& x, std::int32_t& y);

// Maps the view point and stores it at the contour index, then caps the index at
// kContourIndexCap and counts index + 1 points. With the caller advancing the index after each
// store the contour keeps at most 9,991 points; points past them are dropped (false).
bool AddContourPoint(CGlobalState& g, const CPicture0& pic, std::int32_t sx, std::int32_t sy);

// 1, with the contour emptied (count, length and index 0), when the mapped point lies farther
// than the tolerance (distance truncated) from the last contour point; else 0, also for an empty
// contour.
std::int32_t RestartContourIfFar(CGlobalState& g, const CPicture0& pic, std::int32_t sx,
                                 std::int32_t sy, std::int32_t tolerance);

// Stores an image point at the contour index without mapping or capping; count = index + 1.
// False (nothing stored) when the index lies outside the arrays.
bool StoreContourPoint(CGlobalState& g, std::int32_t x, std::int32_t y);

// With at least 5 points: stores point 0 again at the contour index, count = index + 1, 1;
// else 0.
std::int32_t CloseContour(CGlobalState& g);

// With at least 3 points whose last lies closer than the tolerance (distance truncated) to the
// first: moves the last onto the first, sets the contour index to 0 and returns 1; else 0.
std::int32_t SnapContourEnd(CGlobalState& g, std::int32_t tolerance);
