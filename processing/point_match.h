#pragma once
// Chamfer-style matching of a point list against a picture, through the alignment work area
// (CGlobalState::alignWork). 8-bit pictures only; the others give no result and change nothing.
//
// The template is rectangle B of picture b (limited to b): its non-zero pixels, counted from the
// rectangle's corner, become the work area's point list. Placements cover rectangle A of picture
// a (limited to a), the last one in each direction included, so every shifted point lies on a
// pixel of a; offsets count from rectangle A's corner.

#include <cstdint>
#include <vector>

#include "picture/picture0.h"
#include "picture/state/filters_frames_state.h"
#include "processing/placement_search.h"

// The (x, y) of every non-zero pixel of the processing rectangle (or of the whole picture) into
// the work area's point list, in picture pixels. False for a picture that is not 8-bit (the list
// stays).
bool CollectNonZeroPoints(FiltersFramesState& g, CPicture0& pic, std::int32_t useRect);

// +1 for each point on a non-zero pixel of a, -1 for each on a zero one; the largest wins, the
// first on ties.
MatchResult<std::int64_t> MatchPointsMask(FiltersFramesState& g, CPicture0& a, CPicture0& b);

// The sum of a's levels under the points (a is expected to be a distance map); the smallest
// wins, the first on ties.
MatchResult<std::int64_t> MatchPointsSum(FiltersFramesState& g, CPicture0& a, CPicture0& b);

// As MatchPointsSum over every step-th point (a step below 1 counts as 1), with placements of a
// template as large as the whole of picture b. `map` becomes a's row stride x height entries:
// each placement's score classed at its corner's pixel of a, with best the smallest score:
// [best, best + best/3) 255, [best + best/3, 3 best) 200, [3 best, 4 best) 100, else 0; 0
// where no placement is. A score equal to best is 255 even where that class has no width (best
// 0, 1 or 2), so the best placement always shows.
MatchResult<std::int64_t> MatchPointsSumMap(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                            std::int32_t step, std::vector<std::int32_t>& map);

// As MatchPointsSumMap with placements of rectangle B's size; the map classes are 255 up to
// best + best/3 and 0 above. Then b's view row (CPicture0::nY0) becomes a's view row + a's height
// - Y - 1 and the marker (CGlobalState::alignMarker, its flag unchanged) goes to (a's view column
// + X + tw/2, that row - th/2), (X, Y) being the best placement's corner in a's pixels.
MatchResult<std::int64_t> MatchPointsSumMarker(FiltersFramesState& g, CPicture0& a, CPicture0& b,
                                               std::int32_t step, std::vector<std::int32_t>& map);
