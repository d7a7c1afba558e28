/*
 * Draws the lens views. BlitMagnified enlarges a block of the picture's stored pixels around a
 * view point through the device's DIB blit. The round and square lenses call it, draw the objects
 * and figures over it, then draw their outline. The line helpers send every outline through
 * DrawStyledLine, and DrawPixelGrid marks pixel boundaries at large zoom. The round lens installs
 * CGlobalState::rgnLensClip as the clip only while it draws.
 */
#include "picture/draw/magnifier.h"

#include <algorithm>
#include <cmath>

#include "picture/draw/draw_primitives.h"
#include "picture/draw/fig_draw.h"
#include "picture/draw/object_draw.h"
#include "picture/global_state.h"

namespace {

constexpr int kMaxMagnification = 16;  // the blit's limit; the factor commands give 1, 2 or 4
constexpr ColorRef kBlack = 0;
constexpr ColorRef kGridGrey = platform::Rgb(164, 164, 164);

// NaN becomes 0, and other values are clamped to ±1e15 so the conversion to int64 is defined.
std::int64_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1e15, 1e15));
}

// Clamps to half the int32 range, so sums of two coordinates still fit in int.
int ToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

void BlitMagnified(platform::DeviceContext& dc, const CGlobalState& g, const CPicture0& pic,
                   std::int32_t cx, std::int32_t cy) {
    const float f = g.fLensZoom;
    const float z = pic.fZoom;
    // Rejects a factor below 1 or NaN, a zoom that is not positive, and a missing header.
    if (!(f >= 1.0f) || !(z > 0.0f) || !pic.pbi) return;
    const std::int64_t hw = g.nLensHalfWidth;
    const std::int64_t hh = g.nLensHalfHeight;
    // Integer magnification: f = 2.5 gives 2, capped at 16.
    const int m = static_cast<int>(std::min<std::int64_t>(Trunc(f), kMaxMagnification));
    // Destination top-left. For example, cx = 300, hw = 50, f = 2 gives x = 200.
    const std::int64_t x = cx - Trunc(static_cast<float>(hw) * f);
    const std::int64_t y = cy - Trunc(static_cast<float>(hh) * f);
    // The source block in the picture's own pixels, rows counted from the bottom.
    platform::DibRect source;
    // View point mapped to a picture column, less hw. For example, cx = 300, nX0 = 100, z = 2, hw
    // = 50 gives 100 - 50 = 50.
    source.x = ToInt(Trunc(static_cast<float>(std::int64_t{cx} - pic.nX0) / z) - hw);
    // Counted from the bottom. For example, nHeight = 400, cy - nY0 = 200, z = 2, hh = 50 gives
    // 400 - 150 = 250.
    source.y = ToInt(pic.nHeight - Trunc(static_cast<float>(std::int64_t{cy} - pic.nY0) / z +
                                         static_cast<float>(hh)));
    source.width = ToInt(2 * hw);
    source.height = ToInt(2 * hh);
    dc.DrawDib(ToInt(x), ToInt(y), m, *pic.pbi, pic.pBits.data(), pic.pBits.size(), &source);
}

void DrawRoundMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                        std::int32_t cx, std::int32_t cy) {
    // A negative cx means there is no lens to draw.
    if (cx < 0) return;
    const std::int32_t hw = g.nLensHalfWidth;
    const std::int32_t hh = g.nLensHalfHeight;
    g.rgnLensClip.SetEllipse(cx - hw, cy - hw, cx + hw, cy + hh);
    dc.SelectClipRegion(g.rgnLensClip);
    BlitMagnified(dc, g, pic, cx, cy);
    DrawObjectsScaled(g, dc, pic, cx, cy);
    DrawFiguresOffset(dc, g, pic, cx, cy);
    DrawArc(dc, cx, cy, hw - 2, kBlack, 0.0f, 360.0f);
    // Clearing both the stored region and the device clip keeps later painting from being confined
    // to the lens.
    g.rgnLensClip = platform::Region{};
    dc.SelectClipRegion(platform::Region{});
}

void DrawSquareMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                         std::int32_t cx, std::int32_t cy) {
    const float zoom = g.fLensZoom;
    // The factor as an integer, and 0 when it is below 1, NaN or huge.
    const std::int32_t f = zoom >= 1.0f && zoom < 1e6f ? static_cast<std::int32_t>(zoom) : 0;
    if (cx < 1) return;
    const std::int32_t hw = g.nLensHalfWidth;
    const std::int32_t hh = g.nLensHalfHeight;
    BlitMagnified(dc, g, pic, cx, cy);
    DrawObjectsScaled(g, dc, pic, cx, cy);
    DrawFiguresOffset(dc, g, pic, cx, cy);
    // The frame spans hw x f to each side. For example, hw = 40, f = 2 gives a frame 160 wide.
    DrawRectOutline(dc, cx - hw * f, cy - hh * f, cx + hw * f, cy + hh * f, 1, kBlack, kPenDash);
    if (f == 8) {
        // One line per picture pixel, every 8 view pixels.
        for (std::int32_t i = 0; i < hh / 4; ++i) {
            const std::int32_t y = cy - hw + 8 * i - 4;
            DrawOverlayLineTwin(dc, cx - hw - 4, y, cx + hw - 4, y, 1, kGridGrey, kPenSolid);
        }
        for (std::int32_t i = 0; i < hw / 4; ++i) {
            const std::int32_t x = cx - hw + 8 * i - 4;
            DrawOverlayLineTwin(dc, x, cy - hw - 4, x, cy + hw - 4, 1, kGridGrey, kPenSolid);
        }
    }
}

void DrawOverlayLine(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t width, platform::ColorRef colour,
                     std::int32_t style) {
    // Style 1 is dashed, and any other value is solid.
    DrawStyledLine(dc, x1, y1, x2, y2, width, colour, style == 1 ? kPenDash : kPenSolid);
}

void DrawOverlayLineTwin(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1,
                         std::int32_t x2, std::int32_t y2, std::int32_t width,
                         platform::ColorRef colour, std::int32_t style) {
    DrawOverlayLine(dc, x1, y1, x2, y2, width, colour, style);
}

// Each corner is shared by two sides.
void DrawRectOutline(platform::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::int32_t width, platform::ColorRef colour,
                     std::int32_t style) {
    DrawOverlayLine(dc, x1, y1, x2, y1, width, colour, style);
    DrawOverlayLine(dc, x2, y1, x2, y2, width, colour, style);
    DrawOverlayLine(dc, x2, y2, x1, y2, width, colour, style);
    DrawOverlayLine(dc, x1, y2, x1, y1, width, colour, style);
}

void DrawPixelGrid(platform::DeviceContext& dc, const CPicture0& pic, platform::ColorRef colour) {
    const float z = pic.fZoom;
    // Below 4, NaN or huge, no grid is drawn.
    if (!(z >= 4.0f) || !(z < 1e6f)) return;
    // Lines are spaced by the truncated zoom.
    const std::int64_t step = Trunc(z);
    const std::int64_t width = Trunc(static_cast<float>(pic.nWidth) * z);
    const std::int64_t height = Trunc(static_cast<float>(pic.nHeight) * z);
    const std::int64_t x0 = pic.nX0, y0 = pic.nY0;
    // Gives height / step lines starting at y0. For example, height = 400, step = 4 gives 100
    // lines, the last at y0 + 396.
    for (std::int64_t i = 0; i < height / step; ++i) {
        const int y = ToInt(y0 + i * step);
        DrawLine(dc, ToInt(x0), y, ToInt(x0 + width), y, 1, colour);
    }
    for (std::int64_t i = 0; i < width / step; ++i) {
        const int x = ToInt(x0 + i * step);
        DrawLine(dc, x, ToInt(y0), x, ToInt(y0 + height), 1, colour);
    }
}
