#include "picture/draw/object_draw.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "picture/global_state.h"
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

// A one-pixel line clipped to the image: in row `at`, columns from..to, or in column `at`, rows
// from..to (both ends included).
struct Run {
    std::int32_t at, from, to;
    bool vertical;
    QRgb rgb;
};

// Draws boxes and crosses with one-pixel lines. On an image the painter lets us write into
// (platform::DirectImage), each axis-parallel line sets the pixels from one end to the other,
// both included and clipped to the image: the very pixels the painter's own line with a square
// cap sets. Elsewhere the painter draws them, with one pen for each run of objects of one
// colour, and its state is given back at the end.
//
// A painter for many objects (`batch`) keeps the lines and writes them band of rows by band of
// rows, each band's lines in their order: every pixel ends with the colour of the last line over
// it, as when drawn one after the other, but the band stays in the cache while its lines are
// written instead of each pixel of a tall side missing it.
class BoxPainter {
  public:
    BoxPainter(platform::DeviceContext& dc, bool batch)
        : painter_(dc.Painter()), image_(platform::DirectImage(painter_, shift_)), batch_(batch) {
        if (!image_) return;
        width_ = image_->width();
        height_ = image_->height();
        pitch_ = image_->bytesPerLine() / std::int64_t{sizeof(QRgb)};
        pixels_ = reinterpret_cast<QRgb*>(const_cast<uchar*>(image_->constBits()));
    }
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

    // Writes the lines a batch keeps.
    void Finish() {
        if (!runs_.empty()) WriteBands();
        runs_.clear();
    }

  private:
    // Rows of a band: about 256 KiB of the image, so a band stays in the cache.
    static constexpr std::int64_t kBandBytes = 256 * 1024;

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
        const bool vertical = y1 != y2;
        // Image coordinates in 64 bits: the limited screen ones plus the painter's shift.
        const std::int64_t along = vertical ? shift_.y() : shift_.x();
        const std::int64_t at =
            vertical ? std::int64_t{x1} + shift_.x() : std::int64_t{y1} + shift_.y();
        const std::int64_t a =
            std::max<std::int64_t>((vertical ? std::min(y1, y2) : std::min(x1, x2)) + along, 0);
        const std::int64_t b =
            std::min<std::int64_t>((vertical ? std::max(y1, y2) : std::max(x1, x2)) + along,
                                   (vertical ? height_ : width_) - 1);
        if (at < 0 || at >= (vertical ? width_ : height_) || a > b) return;
        const Run run{static_cast<std::int32_t>(at), static_cast<std::int32_t>(a),
                      static_cast<std::int32_t>(b), vertical, rgb};
        if (batch_)
            runs_.push_back(run);
        else
            Write(run, 0, height_ - 1);
    }

    // The part of a run within rows first..last.
    void Write(const Run& r, std::int64_t first, std::int64_t last) const {
        if (!r.vertical) {
            QRgb* row = pixels_ + r.at * pitch_;
            std::fill(row + r.from, row + r.to + 1, r.rgb);
            return;
        }
        const std::int64_t a = std::max<std::int64_t>(r.from, first);
        const std::int64_t b = std::min<std::int64_t>(r.to, last);
        QRgb* p = pixels_ + a * pitch_ + r.at;
        for (std::int64_t n = b - a; n >= 0; --n, p += pitch_) *p = r.rgb;
    }

    void WriteBands() {
        const std::int64_t rows =
            std::max<std::int64_t>(kBandBytes / (pitch_ * std::int64_t{sizeof(QRgb)}), 1);
        const auto bands = static_cast<std::size_t>((height_ + rows - 1) / rows);
        const auto firstBand = [rows](const Run& r) {
            return static_cast<std::size_t>((r.vertical ? r.from : r.at) / rows);
        };
        const auto lastBand = [rows](const Run& r) {
            return static_cast<std::size_t>((r.vertical ? r.to : r.at) / rows);
        };
        // Each band's runs in their order, by counting.
        std::vector<std::size_t> start(bands + 1, 0);
        for (const Run& r : runs_)
            for (std::size_t k = firstBand(r); k <= lastBand(r); ++k) ++start[k + 1];
        for (std::size_t k = 0; k < bands; ++k) start[k + 1] += start[k];
        // Copies, so that each band reads its runs in one sweep.
        std::vector<Run> sorted(start[bands]);
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (const Run& r : runs_)
            for (std::size_t k = firstBand(r); k <= lastBand(r); ++k) sorted[next[k]++] = r;
        for (std::size_t k = 0; k < bands; ++k) {
            const std::int64_t first = static_cast<std::int64_t>(k) * rows;
            const std::int64_t last = std::min(first + rows, height_) - 1;
            for (std::size_t j = start[k]; j < start[k + 1]; ++j) Write(sorted[j], first, last);
        }
    }

    QPainter& painter_;
    QPoint shift_;
    QImage* image_;
    bool batch_;
    std::int64_t width_ = 0, height_ = 0, pitch_ = 0;
    QRgb* pixels_ = nullptr;
    std::vector<Run> runs_;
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
    BoxPainter(dc, false).Draw(r, ViewBox(pic, r), pic.bObjCrosses != 0, 4);
}

void DrawObjects(platform::DeviceContext& dc, const CPicture0& pic) {
    const std::int32_t n = ListCount(pic);
    if (n == 0) return;
    BoxPainter boxes(dc, true);
    for (std::int32_t i = 0; i < n; ++i) {
        const CObjRect& r = pic.pObjects[static_cast<std::size_t>(i)];
        boxes.Draw(r, ViewBox(pic, r), pic.bObjCrosses != 0, 4);
    }
    boxes.Finish();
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
    BoxPainter(dc, false).Draw(r, {sx(r.x1), sy(r.y1), sx(r.x2), sy(r.y2)}, pic.bObjCrosses != 0,
                               6);
}

void DrawObjectsScaled(const CGlobalState& g, platform::DeviceContext& dc, const CPicture0& pic,
                       std::int32_t cx, std::int32_t cy) {
    const std::int32_t n = ListCount(pic);
    for (std::int32_t i = 0; i < n; ++i) DrawObjectScaled(g, dc, pic, i, cx, cy);
}
