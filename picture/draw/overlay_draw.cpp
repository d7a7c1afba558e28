#include "picture/draw/overlay_draw.h"

#include <algorithm>

#include "picture/display_copy.h"
#include "picture/overlay_pair.h"
#include "picture/reduced_work_buffer.h"
#include "picture/zoom_index.h"
#include "platform/qt/device_context.h"
#include "platform/qt/paintable_area.h"

namespace {

// The part of the surface the painter reaches, in its coordinates.
ViewRect SurfaceWindow(platform::DeviceContext& dc) {
    const QRect area = platform::PaintableArea(dc.Painter());
    return {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

// Picture 0's full-size display copy, built again when it does not match the picture.
bool EnsureFullSizeCopy(CPicture0& pic) {
    return HasFullSizeCopy(pic) || BuildFullSizeCopy(pic);
}

// Combines the pair at zoom 1 or above into picture 0's full-size display copy and draws both.
void DrawCombinedFull(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, OverlayOp op,
                      float percent) {
    if (!OverlayPairAllowed(p0, p1) || !(p0.fZoom >= 1.0f) || !p1.pbi) return;
    if (!EnsureFullSizeCopy(p0)) return;
    const PlacedPixels a = PlacedFull(p0);
    const PlacedPixels b = PlacedFull(p1);
    if (!CombineOverlap(a, b, p0.pDispBits.data(), SurfaceWindow(dc), op, percent, true)) return;
    const int m = Magnification(p0.fZoom);
    dc.DrawDib(p1.nX0, p1.nY0, m, *p1.pbi, p1.pBits.data(), p1.pBits.size());
    dc.DrawDib(p0.nX0, p0.nY0, m, p0.pDispInfo[0], p0.pDispBits.data(), p0.pDispBits.size());
}

}  // namespace

void DrawBlendedPair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, float percent) {
    if (p0.fZoom == 1.0f) {
        DrawBlendedPairFull(dc, p0, p1, percent);
    } else {
        DrawBlendedPairReduced(dc, p0, p1, percent);
    }
}

void DrawBlendedPairFull(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, float percent) {
    if (p0.fZoom != 1.0f) return;
    DrawCombinedFull(dc, p0, p1, OverlayOp::Blend, percent);
}

void DrawBlendedPairReduced(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                            float percent) {
    if (!OverlayPairAllowed(p0, p1)) return;
    if (p0.fZoom > 1.0f) {
        DrawCombinedFull(dc, p0, p1, OverlayOp::Blend, percent);
        return;
    }
    if (!(p0.fZoom < 1.0f)) return;
    const PlacedPixels a = PlacedDisplayCopy(p0);
    const PlacedPixels b = PlacedDisplayCopy(p1);
    if (!a.bits || !b.bits) return;
    const std::int64_t need = a.stride * a.height;
    if (static_cast<std::int64_t>(p0.pReducedWork.size()) < need &&
        (!AllocReducedWorkBuffer(p0) || static_cast<std::int64_t>(p0.pReducedWork.size()) < need))
        return;
    if (!CombineOverlap(a, b, p0.pReducedWork.data(), SurfaceWindow(dc), OverlayOp::Blend, percent,
                        true))
        return;
    dc.DrawDib(p1.nX0, p1.nY0, 1, p1.pDispInfo[0], p1.pDispBits.data(), p1.pDispBits.size());
    dc.DrawDib(p0.nX0, p0.nY0, 1, p0.pDispInfo[0], p0.pReducedWork.data(), p0.pReducedWork.size());
}

void DrawDifferencePair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1) {
    if (p0.fZoom != 1.0f) return;
    DrawCombinedFull(dc, p0, p1, OverlayOp::Difference, 0.0f);
}
