/*
 * Maps view points to image pixels and keeps the contour arrays in the state block.
 * AddContourPoint and StoreContourPoint write at nContourIndex and set the count to index + 1.
 * RestartContourIfFar empties the contour when a new point jumps too far from the last one.
 * CloseContour and SnapContourEnd finish the outline by repeating point 0 or moving the last point
 * onto it. None of these functions advances the index; that is left to the caller.
 */
#include "picture/contour.h"

#include <cmath>

#include "picture/geometry.h"
#include "picture/global_state.h"
#include "picture/lens_geometry.h"
#include "picture/screen_to_image.h"

namespace {

// Mouse mode in which a placed zoom area maps view points through the magnifier instead of the
// plain view mapping.
constexpr std::int32_t kZoomAreaMode = 4;

// Bounds check for both coordinate arrays, used by the writers that do not clamp the index
// themselves.
bool ContourIndexValid(std::int32_t i) {
    return i >= 0 && i < kMaxContourPoints;
}

}  // namespace

void ScreenToImagePoint(const CGlobalState& g, const CPicture0& pic, std::int32_t sx,
                        std::int32_t sy, std::int32_t& x, std::int32_t& y) {
    if (g.nMouseMode == kZoomAreaMode && g.nZoomAreaState != 0) {
        const float zoom = g.fLensZoom;
        // The magnifier factor is truncated to a whole number, so 2.7 gives 2. A zoom below 1, at
        // or above 1e6, or NaN fails both comparisons and gives 0.
        const std::int32_t f = zoom >= 1.0f && zoom < 1e6f ? static_cast<std::int32_t>(zoom) : 0;
        ZoomAreaToImage(pic, f, g.nZoomAreaX, g.nZoomAreaY, sx, sy, x, y);
        return;
    }
    ScreenToImage(pic, sx, sy, x, y);
}

bool AddContourPoint(CGlobalState& g, const CPicture0& pic, std::int32_t sx, std::int32_t sy) {
    std::int32_t x = 0, y = 0;
    ScreenToImagePoint(g, pic, sx, sy, x, y);
    // A negative index is treated as slot 0.
    std::int32_t i = g.nContourIndex < 0 ? 0 : g.nContourIndex;
    // Only indexes up to kContourIndexCap are written; a point past the cap changes neither array.
    const bool stored = i <= kContourIndexCap;
    if (stored) {
        g.nContourX[i] = x;
        g.nContourY[i] = y;
    }
    // Clamping keeps the count at no more than kContourIndexCap + 1, however far the caller has
    // advanced the index.
    if (i > kContourIndexCap) i = kContourIndexCap;
    g.nContourIndex = i;
    g.nContourPoints = i + 1;
    return stored;
}

std::int32_t RestartContourIfFar(CGlobalState& g, const CPicture0& pic, std::int32_t sx,
                                 std::int32_t sy, std::int32_t tolerance) {
    if (g.nContourPoints <= 0) return 0;  // no last point to be far from
    std::int32_t x = 0, y = 0;
    ScreenToImagePoint(g, pic, sx, sy, x, y);
    // A count beyond the arrays is clamped to the last slot, so the read stays in range.
    const std::int32_t last =
        g.nContourPoints > kMaxContourPoints ? kMaxContourPoints - 1 : g.nContourPoints - 1;
    // The fraction is dropped before the comparison: a distance of 5.9 with tolerance 5 becomes 5,
    // which is not farther.
    const double d = std::trunc(PointDistance(g.nContourX[last], g.nContourY[last], x, y));
    if (d > tolerance) {
        g.nContourPoints = 0;
        g.fContourLength = 0;
        g.nContourIndex = 0;
        return 1;
    }
    return 0;
}

bool StoreContourPoint(CGlobalState& g, std::int32_t x, std::int32_t y) {
    // Unlike AddContourPoint, a negative or too large index is not clamped; the call simply fails.
    const std::int32_t i = g.nContourIndex;
    if (!ContourIndexValid(i)) return false;
    g.nContourX[i] = x;
    g.nContourY[i] = y;
    g.nContourPoints = i + 1;
    return true;
}

std::int32_t CloseContour(CGlobalState& g) {
    // Fewer than 5 points are too few to close.
    if (g.nContourPoints < 5) return 0;
    const std::int32_t i = g.nContourIndex;
    if (!ContourIndexValid(i)) return 0;
    // Point 0 goes into the slot at the index, which overwrites a stored point if the index lies
    // below the count.
    g.nContourX[i] = g.nContourX[0];
    g.nContourY[i] = g.nContourY[0];
    g.nContourPoints = i + 1;
    return 1;
}

std::int32_t SnapContourEnd(CGlobalState& g, std::int32_t tolerance) {
    // Rejecting counts above the arrays keeps `last` a valid slot.
    if (g.nContourPoints < 3 || g.nContourPoints > kMaxContourPoints) return 0;
    const std::int32_t last = g.nContourPoints - 1;
    const double d = std::trunc(
        PointDistance(g.nContourX[0], g.nContourY[0], g.nContourX[last], g.nContourY[last]));
    // The test is strict after truncation: with tolerance 4, a distance of 3.9 (3) snaps, but 4.7
    // (4) does not.
    if (!(d < tolerance)) return 0;
    g.nContourX[last] = g.nContourX[0];
    g.nContourY[last] = g.nContourY[0];
    // The count is left as it was, but a following store at index 0 writes slot 0 and sets the
    // count to 1.
    g.nContourIndex = 0;
    return 1;
}
