#pragma once
// Searches of a window widened around rectangle A (CGlobalState::alignWork), and the colour
// scores they use. Pictures are read at their own depth: three bytes a pixel at 24 bits, one at 8
// bits (whose colour comes from its colour table where a colour is needed).

#include <cstdint>

#include "picture/picture0.h"
#include "picture/state/filters_frames_state.h"
#include "processing/placement_search.h"

// The SAD between the w x h window of the picture whose lower left pixel is (x, y) and a template
// of w x h pixels packed row after row at the picture's depth (every byte of a pixel counts).
// The window must lie inside the picture.
std::int64_t SadWindowRgb(CPicture0& pic, const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                          std::int32_t x, std::int32_t y);

// Per byte of a pixel, (sum s t / n) / sqrt((sum s^2 / n)(sum t^2 / n)) without mean removal (0
// where either sum of squares is 0), averaged over the three bytes of a 24-bit picture.
float NccWindowRgb(CPicture0& pic, const unsigned char* tmpl, std::int32_t w, std::int32_t h,
                   std::int32_t x, std::int32_t y);

// Pixels of the window (limited to the picture) whose red exceeds both green and blue by more
// than the margin (10 for CountReddish).
std::int64_t CountReddish(CPicture0& pic, std::int32_t w, std::int32_t h, std::int32_t x,
                          std::int32_t y);
std::int64_t CountReddishInRect(FiltersFramesState& g, CPicture0& pic, std::int32_t margin);

// 8 bits only: inside rectangle A (limited to the picture) levels up to t become 0, the others
// 255. False for another depth.
bool ThresholdRectInPlace(FiltersFramesState& g, CPicture0& pic, std::int32_t t);

// The search window: rectangle A widened by factor f on each side (x1 - w f / 2, x2 + w f / 2,
// y1 - h f / 2, y2 + h f / 2, each plus 0.5 and truncated toward zero, every step in single
// precision), limited to picture b, and written into rectangle B.
PixelRect WidenedWindow(FiltersFramesState& g, CPicture0& b, float factor);

// The template is rectangle A of picture a; it is placed at every position of the widened window
// in picture b (the last in each direction included). The pictures must share their depth.
// Offsets count from the window's corner.
MatchResult<std::int64_t> CoarseToFineSad(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                          float factor);
MatchResult<float> CoarseToFineNcc(FiltersFramesState& g, CPicture0& a, CPicture0& b, float factor);
// A window of rectangle A's size at every position of the widened window in b: the most
// reddish pixels win, the first on ties.
MatchResult<std::int64_t> FindReddestWindow(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                            float factor);
