/*
 * Builds the status texts from a view point. For the cursor, the point is mapped into the picture,
 * through the placed zoom area or else the plain view mapping. Its pixel is read straight from the
 * row buffer, and the coordinates are written in pixels or in scale units. For a press, the mapped
 * point is hit-tested against the picture's objects, and either the object's place, size and areas
 * or the picture's number and name go to the panes through the caller's setter. Nothing is kept
 * between calls.
 */
#include "app/view_status.h"

#include <cmath>

#include "picture/draw/magnifier.h"
#include "picture/global_state.h"
#include "picture/screen_to_image.h"
#include "platform/c_number.h"
#include "platform/text.h"
#include "processing/object_hit_test.h"
#include "processing/object_list.h"

namespace {

// The nMouseMode value that, together with nZoomAreaState 1, makes CursorStatusText map the point
// through the zoom area.
constexpr std::int32_t kZoomAreaMode = 4;

// grey says which fields ReadPixel filled: value alone, or the three channels.
struct PixelValue {
    bool grey = false;  // one value, else red, green, blue
    int value = 0, red = 0, green = 0, blue = 0;
};

// The pixel's bytes, rows counted from the bottom; false when the picture has no such pixel.
bool ReadPixel(const CPicture0& pic, std::int32_t x, std::int32_t y, PixelValue& out) {
    if (pic.pBits.empty() || x < 0 || y < 0 || x >= pic.nWidth || y >= pic.nHeight) return false;
    const std::int64_t stride = platform::DibStride(pic.nBpp, pic.nWidth);
    const std::size_t size = pic.pBits.size();
    if (pic.nBpp == 8) {
        // One byte per pixel: with a stride of 1024, x 5 and y 2 read byte 2053.
        const auto at = static_cast<std::size_t>(stride * y + x);
        if (at >= size) return false;
        out.grey = true;
        out.value = pic.pBits[at];
        return true;
    }
    if (pic.nBitCount == 24) {
        // Three bytes per pixel, stored blue, green, red; checking at + 2 keeps all three inside
        // the buffer.
        const auto at = static_cast<std::size_t>(stride * y + std::int64_t{3} * x);
        if (at + 2 >= size) return false;
        out.red = pic.pBits[at + 2];
        out.green = pic.pBits[at + 1];
        out.blue = pic.pBits[at];
        return true;
    }
    // Any other depth yields no value, and so an empty status text.
    return false;
}

}  // namespace

std::string CursorStatusText(const CGlobalState& g, const CPicture0& pic, std::int32_t x,
                             std::int32_t y) {
    const ParamRecord& p = g.params;
    // Units only with a usable scale: a scale of no pixels would show infinite coordinates.
    const bool units = p.bScaleUnits != 0 && p.nScalePixels >= 1;
    // With fScaleValue 10 over nScalePixels 50, k is 0.2, and pixel 120 shows as 24.00.
    const double k = units ? static_cast<double>(p.fScaleValue) / p.nScalePixels : 1.0;
    std::int32_t ix = 0, iy = 0;
    const bool zoomArea = g.nMouseMode == kZoomAreaMode && g.nZoomAreaState == 1;
    if (zoomArea) {
        const float f = g.fLensZoom;
        // The lens zoom is cut to a whole factor, so 2.7 gives 2; a value below 1, one of 1e6 or
        // more, or NaN gives 0.
        const std::int32_t factor = f >= 1.0f && f < 1e6f ? static_cast<std::int32_t>(f) : 0;
        ZoomAreaToImage(pic, factor, g.nZoomAreaX, g.nZoomAreaY, x, y, ix, iy);
        // The mapped point is moved one column left and to a row number one higher, kept within 0
        // and nHeight - 1.
        ix = std::max(ix - 1, 0);
        iy = std::min(iy + 1, pic.nHeight - 1);
    } else {
        ScreenToImage(pic, x, y, ix, iy);
    }
    PixelValue v;
    // An unreadable pixel empties the whole text, coordinates included.
    if (!ReadPixel(pic, ix, iy, v)) return {};
    const std::string unit = platform::FixedUtf8(p.szScaleUnit);
    const double ux = ix * k, uy = iy * k;
    if (v.grey) {
        if (!units) return platform::FormatC("x: %d  y: %d  Image: %d", ix, iy, v.value);
        // Inside a zoom area the unit name is left out.
        if (zoomArea) return platform::FormatC("x: %.2f  y: %.2f  Image: %d", ux, uy, v.value);
        return platform::FormatC("x: %.2f %s  y: %.2f %s  Image: %d", ux, unit.c_str(), uy,
                                 unit.c_str(), v.value);
    }
    if (!units) {
        return platform::FormatC("x: %d  y: %d  Red: %d Green: %d  Blue: %d ", ix, iy, v.red,
                                 v.green, v.blue);
    }
    if (zoomArea) {
        return platform::FormatC("x: %.2f  y: %.2f  Red: %d Green: %d  Blue: %d ", ux, uy, v.red,
                                 v.green, v.blue);
    }
    return platform::FormatC("x: %.2f %s  y: %.2f %s  Red: %d Green: %d  Blue: %d ", ux,
                             unit.c_str(), uy, unit.c_str(), v.red, v.green, v.blue);
}

void ShowPointStatus(CGlobalState& g, CPicture0& pic, const PaneSetter& setPane,
                     std::int32_t toggle, std::int32_t x, std::int32_t y) {
    std::int32_t ix = 0, iy = 0;
    // Only the plain view mapping is used here, whatever the zoom area.
    ScreenToImage(pic, x, y, ix, iy);
    std::int32_t k = 0;
    if (HitTestObject(pic, toggle, ix, iy, &k)) {
        const CObjRect& r = pic.pObjects[static_cast<std::size_t>(k)];
        // An object of no pixels has no ratio; it shows 0 rather than inf or nan.
        const double ratio = static_cast<double>(r.S2) / r.S1;
        // An S1 of 300 and an S2 of 100 show k: 0.3.
        const double shown = r.S1 != 0 && std::isfinite(ratio) ? ratio : 0.0;
        // Without a setter the hit test has still run, but nothing is shown.
        if (!setPane) return;
        setPane(2, platform::FormatC(" Nrect: %d  x1: %d  y1: %d  Lim: %d  q: %d", k, r.x1, r.y1,
                                     r.Lim, r.q));
        setPane(3, platform::FormatC("w: %d  h: %d  S1: %d  S2: %d k: %.1f", r.x2 - r.x1,
                                     r.y2 - r.y1, r.S1, r.S2, shown));
        return;
    }
    // Without an object only pane 2 is written; pane 3 keeps its last text.
    if (setPane) {
        setPane(2, platform::FormatC(" Npic: %d  %s", g.nCurPicture,
                                     platform::FixedUtf8(pic.szName).c_str()));
    }
}
