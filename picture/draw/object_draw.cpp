#include "picture/draw/object_draw.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "platform/qt/device_context.h"
#include "platform/qt/paintable_area.h"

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

// Draws boxes and crosses with one-pixel lines. On an image the painter lets us write into
// (platform::DirectImage), each axis-parallel line sets the pixels from one end to the other,
// both included and clipped to the image: the very pixels the painter's own line with a square
// cap sets. Elsewhere the painter draws them, with one pen for each run of objects of one
// colour, and its state is given back at the end.
class BoxPainter {
  public:
    explicit BoxPainter(platform::DeviceContext& dc)
        : painter_(dc.Painter()), image_(platform::DirectImage(painter_, shift_)) {}
    ~BoxPainter() {
        if (saved_) painter_.restore();
    }
    BoxPainter(const BoxPainter&) = delete;
    BoxPainter& operator=(const BoxPainter&) = delete;

    void Draw(const CObjRect& r, const ScreenBox& s, bool crosses, int arm) {
        const platform::ColorRef c = r.bMarked ? kMarkedObjectColour : kObjectColour;
        if (!image_) Select(c);
        const QRgb rgb = qRgb(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
        if (crosses) {
            const int x = static_cast<int>(Limit((s.xa + s.xb) / 2));
            const int y = static_cast<int>(Limit((s.ya + s.yb) / 2));
            Line(x - arm, y, x + arm, y, rgb);
            Line(x, y - arm, x, y + arm, rgb);
        } else {
            const int left = static_cast<int>(Limit(s.xa));
            const int right = static_cast<int>(Limit(s.xb));
            const int top = static_cast<int>(Limit(s.yb));
            const int bottom = static_cast<int>(Limit(s.ya));
            Line(left, top, right, top, rgb);
            Line(right, top, right, bottom, rgb);
            Line(right, bottom, left, bottom, rgb);
            Line(left, bottom, left, top, rgb);
        }
    }

  private:
    void Select(platform::ColorRef c) {
        if (!saved_) {
            painter_.save();
            painter_.setRenderHint(QPainter::Antialiasing, false);
            painter_.setBrush(Qt::NoBrush);
            saved_ = true;
        } else if (c == pen_) {
            return;
        }
        QPen pen(QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c)));
        pen.setCosmetic(true);
        pen.setWidth(1);
        pen.setCapStyle(Qt::SquareCap);  // both end pixels of a line are drawn
        painter_.setPen(pen);
        pen_ = c;
    }

    // A horizontal (y1 == y2) or vertical (x1 == x2) line, both ends included.
    void Line(int x1, int y1, int x2, int y2, QRgb rgb) {
        if (!image_) {
            painter_.drawLine(x1, y1, x2, y2);
            return;
        }
        const std::int64_t w = image_->width(), h = image_->height();
        const std::int64_t pitch = image_->bytesPerLine() / std::int64_t{sizeof(QRgb)};
        auto* pixels = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_->constBits()));
        if (y1 == y2) {
            const std::int64_t y = std::int64_t{y1} + shift_.y();
            const std::int64_t a = std::max<std::int64_t>(std::min(x1, x2) + shift_.x(), 0);
            const std::int64_t b = std::min<std::int64_t>(std::max(x1, x2) + shift_.x(), w - 1);
            if (y < 0 || y >= h || a > b) return;
            std::fill(pixels + y * pitch + a, pixels + y * pitch + b + 1, rgb);
        } else {
            const std::int64_t x = std::int64_t{x1} + shift_.x();
            const std::int64_t a = std::max<std::int64_t>(std::min(y1, y2) + shift_.y(), 0);
            const std::int64_t b = std::min<std::int64_t>(std::max(y1, y2) + shift_.y(), h - 1);
            if (x < 0 || x >= w || a > b) return;
            QRgb* p = pixels + a * pitch + x;
            for (std::int64_t n = b - a; n >= 0; --n, p += pitch) *p = rgb;
        }
    }

    QPainter& painter_;
    QPoint shift_;
    QImage* image_;
    bool saved_ = false;
    platform::ColorRef pen_ = 0;
};

// The box at the picture's zoom and origin.
ScreenBox ViewBox(const CPicture0& pic, const CObjRect& r) {
    const float z = pic.fZoom;
    auto sx = [&](std::int32_t x) { return Trunc(static_cast<float>(x) * z + pic.nX0); };
    auto sy = [&](std::int32_t y) {
        return Trunc(static_cast<float>(std::int64_t{pic.nHeight} - y - 1) * z + pic.nY0);
    };
    return {sx(r.x1), sy(r.y1), sx(r.x2), sy(r.y2)};
}

}  // namespace

void DrawObject(platform::DeviceContext& dc, const CPicture0& pic, std::int32_t index) {
    if (index < 0 || index >= ListCount(pic)) return;
    const CObjRect& r = pic.pObjects[static_cast<std::size_t>(index)];
    BoxPainter(dc).Draw(r, ViewBox(pic, r), pic.bObjCrosses != 0, 4);
}

void DrawObjects(platform::DeviceContext& dc, const CPicture0& pic) {
    const std::int32_t n = ListCount(pic);
    if (n == 0) return;
    BoxPainter boxes(dc);
    for (std::int32_t i = 0; i < n; ++i) {
        const CObjRect& r = pic.pObjects[static_cast<std::size_t>(i)];
        boxes.Draw(r, ViewBox(pic, r), pic.bObjCrosses != 0, 4);
    }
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
    BoxPainter(dc).Draw(r, {sx(r.x1), sy(r.y1), sx(r.x2), sy(r.y2)}, pic.bObjCrosses != 0, 6);
}

void DrawObjectsScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                       std::int32_t cx, std::int32_t cy) {
    const std::int32_t n = ListCount(pic);
    for (std::int32_t i = 0; i < n; ++i) DrawObjectScaled(g, dc, pic, i, cx, cy);
}
