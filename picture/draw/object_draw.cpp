#include "picture/draw/object_draw.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt/device_context.h"

namespace {

// Screen coordinates are kept far beyond any device yet small enough for the painter; boxes
// and crosses are axis-parallel, so limiting an end changes no pixel that can be seen.
constexpr std::int64_t kCoordLimit = 1 << 24;

std::int64_t Limit(std::int64_t v) {
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Truncation toward zero of a float that may be out of range or not a number.
std::int64_t Trunc(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(v, -1e15f, 1e15f));
}

std::int32_t ListCount(const CPicture0& pic) {
    const auto capacity =
        static_cast<std::int32_t>(std::min<std::size_t>(pic.pObjects.size(), kMaxObjects));
    return std::clamp(pic.nObjects, 0, capacity);
}

// The screen position of a box's corners; xa/ya belong to (x1, y1), xb/yb to (x2, y2).
struct ScreenBox {
    std::int64_t xa, ya, xb, yb;
};

void Draw(platform::DeviceContext& dc, const CObjRect& r, const ScreenBox& s, bool crosses,
          int arm) {
    QPainter& p = dc.Painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const platform::ColorRef c = r.bMarked ? kMarkedObjectColour : kObjectColour;
    QPen pen(QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)));
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);  // both end pixels of a line are drawn
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (crosses) {
        const int x = static_cast<int>(Limit((s.xa + s.xb) / 2));
        const int y = static_cast<int>(Limit((s.ya + s.yb) / 2));
        p.drawLine(x - arm, y, x + arm, y);
        p.drawLine(x, y - arm, x, y + arm);
    } else {
        const int left = static_cast<int>(Limit(s.xa));
        const int right = static_cast<int>(Limit(s.xb));
        const int top = static_cast<int>(Limit(s.yb));
        const int bottom = static_cast<int>(Limit(s.ya));
        p.drawLine(left, top, right, top);
        p.drawLine(right, top, right, bottom);
        p.drawLine(right, bottom, left, bottom);
        p.drawLine(left, bottom, left, top);
    }
    p.restore();
}

}  // namespace

void DrawObject(platform::DeviceContext& dc, const CPicture0& pic, std::int32_t index) {
    if (index < 0 || index >= ListCount(pic)) return;
    const CObjRect& r = pic.pObjects[static_cast<std::size_t>(index)];
    const float z = pic.fZoom;
    auto sx = [&](std::int32_t x) { return Trunc(static_cast<float>(x) * z + pic.nX0); };
    auto sy = [&](std::int32_t y) {
        return Trunc(static_cast<float>(std::int64_t{pic.nHeight} - y - 1) * z + pic.nY0);
    };
    Draw(dc, r, {sx(r.x1), sy(r.y1), sx(r.x2), sy(r.y2)}, pic.bObjCrosses != 0, 4);
}

void DrawObjects(platform::DeviceContext& dc, const CPicture0& pic) {
    const std::int32_t n = ListCount(pic);
    for (std::int32_t i = 0; i < n; ++i) DrawObject(dc, pic, i);
}

void DrawObjectScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                      std::int32_t index, std::int32_t cx, std::int32_t cy) {
    if (!g.bShowObjects || index < 0 || index >= ListCount(pic)) return;
    const CObjRect& r = pic.pObjects[static_cast<std::size_t>(index)];
    const float f = g.fLensZoom;
    const std::int64_t tf = Trunc(f);
    auto sx = [&](std::int32_t x) {
        return Trunc(static_cast<float>(std::int64_t{x} - g.nLensPicX) * f) + cx + tf;
    };
    auto sy = [&](std::int32_t y) {
        const std::int64_t rows = std::int64_t{pic.nHeight} - g.nLensPicY - 1 - y;
        return Trunc(static_cast<float>(rows) * f) + cy + tf;
    };
    Draw(dc, r, {sx(r.x1), sy(r.y1), sx(r.x2), sy(r.y2)}, pic.bObjCrosses != 0, 6);
}

void DrawObjectsScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                       std::int32_t cx, std::int32_t cy) {
    const std::int32_t n = ListCount(pic);
    for (std::int32_t i = 0; i < n; ++i) DrawObjectScaled(g, dc, pic, i, cx, cy);
}
