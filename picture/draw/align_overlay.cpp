/*
 * Draws the alignment overlays with the magnifier's line helpers. The marker cross is drawn at its
 * stored view point, and rectangle A is converted from bottom-up picture rows to view rows.
 */
#include "picture/draw/align_overlay.h"

#include "picture/draw/magnifier.h"
#include "picture/global_state.h"

namespace {

constexpr platform::ColorRef kRed = 255;
constexpr std::int32_t kWidth = 2;
constexpr std::int32_t kArm = 5;

}  // namespace

void DrawAlignMarker(platform::DeviceContext& dc, const CGlobalState& g) {
    const AlignMarker& m = g.alignMarker;
    if (!m.bSet) return;
    DrawOverlayLine(dc, m.x - kArm, m.y, m.x + kArm, m.y, kWidth, kRed, 0);
    DrawOverlayLine(dc, m.x, m.y - kArm, m.x, m.y + kArm, kWidth, kRed, 0);
}

void DrawSearchRect(platform::DeviceContext& dc, const CGlobalState& g) {
    if (!g.alignMarker.bSet || g.nPictures <= 0 || !g.pPictures) return;
    // An out-of-range current picture index draws nothing.
    if (g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return;
    const CPicture0& pic = g.pPictures[g.nCurPicture];
    const AlignRect& r = g.alignWork.rectA;
    // The top view row of the picture: with nY0 10 and height 100 it is 109, where picture row 0
    // is drawn.
    const std::int32_t top = pic.nY0 + pic.nHeight - 1;
    DrawRectOutline(dc, pic.nX0 + r.x1, top - r.y1, pic.nX0 + r.x2, top - r.y2, kWidth, kRed, 0);
}
