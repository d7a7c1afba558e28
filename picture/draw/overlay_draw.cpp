#include "picture/draw/overlay_draw.h"

#include <algorithm>

#include "picture/display_copy.h"
#include "picture/overlay_pair.h"
#include "picture/reduced_work_buffer.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dib_rows.h"
#include "platform/qt/paintable_area.h"
#include "processing/row_parallel.h"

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

// A DIB to draw: header and pixels.
struct DibSource {
    const platform::BitmapInfo* info = nullptr;
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0;
};

// Rows of the view combined and drawn at a time: picture 0's combined rows are drawn while
// they are still in the cache.
constexpr int kRowsAtATime = 8;

// Combines `a` and `b` into `out` within the surface and draws picture 1 (`under`) and picture
// 0's combined buffer (`over`) with magnification m, as CombineOverlap over the whole surface
// followed by the two blits would. Where the surface's pixels can be written directly the work
// goes a few rows at a time, in bands of rows on several threads at 1:1 and below, and picture
// 1 only where picture 0 does not cover it. False when nothing could be combined.
bool CombineAndDraw(platform::DeviceContext& dc, const PlacedPixels& a, const PlacedPixels& b,
                    std::uint8_t* out, OverlayOp op, float percent, const DibSource& under,
                    const DibSource& over) {
    const ViewRect window = SurfaceWindow(dc);
    const int m = a.m;
    platform::DibRows blitUnder, blitOver;
    // Picture 0's rows are drawn as they are combined, so the blit must read them where the
    // combination writes them.
    const platform::BitmapInfoHeader& shown = over.info->bmiHeader;
    const bool direct =
        CanCombine(a, b, out) && shown.biWidth == a.width && shown.biHeight == a.height &&
        shown.biBitCount == a.bitCount &&
        blitUnder.Prepare(dc.Painter(), b.x0, b.y0, m, *under.info, under.bits, under.size) &&
        blitOver.Prepare(dc.Painter(), a.x0, a.y0, m, *over.info, out, over.size);
    if (!direct) {
        if (!CombineOverlap(a, b, out, window, op, percent, true)) return false;
        dc.DrawDib(b.x0, b.y0, m, *under.info, under.bits, under.size);
        dc.DrawDib(a.x0, a.y0, m, *over.info, out, over.size);
        return true;
    }
    if (window.Empty()) return true;
    const QRect cover = blitOver.Area();
    auto rows = [&](std::int32_t top, std::int32_t bottom) {
        for (std::int32_t y = top; y < bottom; y += kRowsAtATime) {
            const std::int32_t y2 = std::min(bottom, y + kRowsAtATime);
            CombineOverlap(a, b, out, {window.left, y, window.right, y2}, op, percent, true);
            // Picture 0, drawn next, covers its area whole.
            if (cover.isEmpty() || y2 <= cover.top() || y > cover.bottom()) {
                blitUnder.Draw(y, y2, window.left, window.right);
            } else {
                const std::int32_t t = std::max(y, cover.top());
                const std::int32_t t2 = std::min(y2, cover.bottom() + 1);
                blitUnder.Draw(y, t, window.left, window.right);
                blitUnder.Draw(t, t2, window.left, cover.left());
                blitUnder.Draw(t, t2, cover.right() + 1, window.right);
                blitUnder.Draw(t2, y2, window.left, window.right);
            }
            blitOver.Draw(y, y2, window.left, window.right);
        }
    };
    const std::int32_t height = window.bottom - window.top;
    if (m == 1) {
        ParallelRows(height, std::int64_t{window.right - window.left} * 4,
                     [&](std::int32_t first, std::int32_t last) {
                         rows(window.top + first, window.top + last);
                     });
    } else {
        // A picture row spans m view rows, so bands would share rows; one pass.
        rows(window.top, window.bottom);
    }
    for (const QRect& r : {blitUnder.Area(), cover})
        dc.AddCoveredRect({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return true;
}

// Combines the pair at zoom 1 or above into picture 0's full-size display copy and draws both.
void DrawCombinedFull(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1, OverlayOp op,
                      float percent) {
    if (!OverlayPairAllowed(p0, p1) || !(p0.fZoom >= 1.0f) || !p1.pbi) return;
    if (!EnsureFullSizeCopy(p0)) return;
    const PlacedPixels a = PlacedFull(p0);
    const PlacedPixels b = PlacedFull(p1);
    CombineAndDraw(dc, a, b, p0.pDispBits.data(), op, percent,
                   {p1.pbi, p1.pBits.data(), p1.pBits.size()},
                   {&p0.pDispInfo[0], p0.pDispBits.data(), p0.pDispBits.size()});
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
    CombineAndDraw(dc, a, b, p0.pReducedWork.data(), OverlayOp::Blend, percent,
                   {&p1.pDispInfo[0], p1.pDispBits.data(), p1.pDispBits.size()},
                   {&p0.pDispInfo[0], p0.pReducedWork.data(), p0.pReducedWork.size()});
}

void DrawDifferencePair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1) {
    if (p0.fZoom != 1.0f) return;
    DrawCombinedFull(dc, p0, p1, OverlayOp::Difference, 0.0f);
}
