// DIB blits of the device context: bottom-up 8-bit and 24-bit pixel buffers drawn by pixel
// replication. Only the part that lands on the surface is converted.
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/qt/device_context.h"
#include "platform/qt/dib_rows.h"
#include "platform/qt/paintable_area.h"
#include "platform/simd_dispatch.h"

#if VARNEL_X86_SIMD
#include <immintrin.h>
#endif

namespace platform {
namespace {

constexpr int kMaxMagnification = 16;

using Dib = CheckedDib;

bool OpenDib(const BitmapInfo& info, const unsigned char* bits, std::size_t size, Dib& dib) {
    const BitmapInfoHeader& h = info.bmiHeader;
    if (!bits || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight <= 0) return false;
    if (h.biBitCount != 8 && h.biBitCount != 24) return false;
    dib.width = h.biWidth;
    dib.height = h.biHeight;
    dib.bits = h.biBitCount;
    dib.stride = DibStride(dib.bits, dib.width);
    if (static_cast<std::uint64_t>(dib.stride * dib.height) > size) return false;
    dib.data = bits;
    if (dib.bits == 8) {
        const std::uint32_t used =
            h.biClrUsed == 0 ? 256u : std::min<std::uint32_t>(h.biClrUsed, 256u);
        for (std::uint32_t i = 0; i < 256; ++i) {
            const RgbQuad& q = info.bmiColors[i];
            dib.colours[i] = i < used ? qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue) : qRgb(0, 0, 0);
        }
    }
    return true;
}

inline QRgb Bgr(const unsigned char* p) {
    return 0xFF000000u | (static_cast<QRgb>(p[2]) << 16) | (static_cast<QRgb>(p[1]) << 8) | p[0];
}

#if VARNEL_X86_SIMD
// Sixteen blue, green, red pixels at a time into opaque 32-bit ones, by byte shuffles: four
// loads of sixteen bytes that start at pixels 0, 4, 8 and (the last shifted back by four bytes,
// so nothing past the 48 bytes is read) 12. Returns the pixels written, a multiple of 16.
__attribute__((target("ssse3"))) int BgrToRgb32Wide(const unsigned char* p, int count, QRgb* out) {
    const __m128i pick = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i pickLast =
        _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16, p += 48) {
        const auto load = [p](int at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        };
        auto* o = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(o, _mm_or_si128(_mm_shuffle_epi8(load(0), pick), opaque));
        _mm_storeu_si128(o + 1, _mm_or_si128(_mm_shuffle_epi8(load(12), pick), opaque));
        _mm_storeu_si128(o + 2, _mm_or_si128(_mm_shuffle_epi8(load(24), pick), opaque));
        _mm_storeu_si128(o + 3, _mm_or_si128(_mm_shuffle_epi8(load(32), pickLast), opaque));
    }
    return i;
}
#endif

// GCC's vectoriser turns the colour-table lookups into shuffles that run four times slower
// than plain loads.
#if defined(__GNUC__) && !defined(__clang__)
#define VARNEL_SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define VARNEL_SCALAR_LOOPS
#endif

// Writes `count` surface pixels of one bitmap row, starting at source column `col`, whose first
// pixel is pixel `phase` (0..m-1) of its m-wide block.
VARNEL_SCALAR_LOOPS void FillRow(const Dib& dib, const unsigned char* row, std::int64_t col,
                                 int phase, int m, int count, QRgb* out) {
    if (dib.bits == 8) {
        const unsigned char* p = row + col;
        if (m == 1) {
            for (int i = 0; i < count; ++i) out[i] = dib.colours[p[i]];
            return;
        }
        for (int i = 0; i < count; phase = 0) {
            const QRgb v = dib.colours[*p++];
            for (int n = std::min(m - phase, count - i); n > 0; --n) out[i++] = v;
        }
        return;
    }
    const unsigned char* p = row + 3 * col;
    if (m == 1) {
        int i = 0;
#if VARNEL_X86_SIMD
        // The wide kernels' switch covers SSSE3, which every AVX2 processor has.
        if (WideVectors()) i = BgrToRgb32Wide(p, count, out);
#endif
        for (p += 3 * i; i < count; ++i, p += 3) out[i] = Bgr(p);
        return;
    }
    for (int i = 0; i < count; phase = 0, p += 3) {
        const QRgb v = Bgr(p);
        for (int n = std::min(m - phase, count - i); n > 0; --n) out[i++] = v;
    }
}

// The painter's image when pixels may be written into it directly: a 32-bit image, painted
// opaquely without a clip, its coordinates only shifted by whole pixels (`shift`). The painter
// writes into the same memory, so nothing is detached.
QImage* DirectTarget(const QPainter& painter, QPoint& shift) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || painter.hasClipping() ||
        painter.opacity() != 1.0) {
        return nullptr;
    }
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) {
        return nullptr;
    }
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != static_cast<int>(t.dx()) ||
        t.dy() != static_cast<int>(t.dy())) {
        return nullptr;
    }
    auto* image = static_cast<QImage*>(device);
    if (image->devicePixelRatio() != 1.0) return nullptr;
    const QImage::Format f = image->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
        f != QImage::Format_ARGB32_Premultiplied) {
        return nullptr;
    }
    shift = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
    return image;
}

}  // namespace

namespace {

// The placement of a DIB (or its part `source`) at (x, y) on the painter's surface; false when
// the DIB cannot be drawn.
bool Place(const QPainter& painter, int x, int y, int m, const BitmapInfo& info,
           const unsigned char* bits, std::size_t size, const DibRect* source, DibPlacement& p) {
    if (m < 1 || m > kMaxMagnification || !OpenDib(info, bits, size, p.dib)) return false;
    const Dib& dib = p.dib;
    // The rectangle asked for and its part inside the bitmap; 64-bit so no input overflows.
    p.x = x;
    p.y = y;
    p.m = m;
    p.sx = source ? source->x : 0;
    p.sy = source ? source->y : 0;
    const std::int64_t sw = source ? source->width : dib.width;
    p.sh = source ? source->height : dib.height;
    const std::int64_t cx1 = std::max<std::int64_t>(p.sx, 0);
    const std::int64_t cy1 = std::max<std::int64_t>(p.sy, 0);
    const std::int64_t cx2 = std::min(p.sx + sw, dib.width);
    const std::int64_t cy2 = std::min(p.sy + p.sh, dib.height);
    p.area = QRect();
    if (cx2 <= cx1 || cy2 <= cy1) return true;
    // Column c lands at x + (c - sx) m, bottom-up row r at y + (sy + sh - 1 - r) m.
    const QRect area = PaintableArea(painter);
    const std::int64_t left = std::max<std::int64_t>(x + (cx1 - p.sx) * m, area.x());
    const std::int64_t right =
        std::min<std::int64_t>(x + (cx2 - p.sx) * m, area.x() + area.width());
    const std::int64_t top = std::max<std::int64_t>(y + (p.sy + p.sh - cy2) * m, area.y());
    const std::int64_t bottom =
        std::min<std::int64_t>(y + (p.sy + p.sh - cy1) * m, area.y() + area.height());
    if (area.isEmpty() || right <= left || bottom <= top) return true;
    p.area = QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top));
    return true;
}

}  // namespace

void DibPlacement::FillRows(std::int64_t top, std::int64_t bottom, std::int64_t left,
                            std::int64_t right, QRgb* first, std::int64_t bytesPerLine) const {
    const int width = static_cast<int>(right - left);
    if (width <= 0) return;
    auto line = [&](std::int64_t i) {
        return reinterpret_cast<QRgb*>(reinterpret_cast<unsigned char*>(first) +
                                       (i - top) * bytesPerLine);
    };
    const std::int64_t firstColumn = sx + (left - x) / m;
    const int phase = static_cast<int>((left - x) % m);
    std::int64_t lastRow = -1;
    for (std::int64_t i = top; i < bottom; ++i) {
        const std::int64_t row = sy + sh - 1 - (i - y) / m;
        if (row == lastRow) {
            std::memcpy(line(i), line(i - 1), sizeof(QRgb) * static_cast<std::size_t>(width));
            continue;
        }
        FillRow(dib, dib.Row(row), firstColumn, phase, static_cast<int>(m), width, line(i));
        lastRow = row;
    }
}

bool DeviceContext::DrawDib(int x, int y, int magnification, const BitmapInfo& info,
                            const unsigned char* bits, std::size_t size, const DibRect* source) {
    DibPlacement p;
    if (!Place(painter_, x, y, magnification, info, bits, size, source, p)) return false;
    const QRect& a = p.area;
    if (a.isEmpty()) return true;
    // Straight into the surface when it is a 32-bit image that the painter only shifts, else
    // through an image of the drawn part.
    QPoint shift;
    if (QImage* target = DirectTarget(painter_, shift)) {
        auto* first = reinterpret_cast<QRgb*>(
            const_cast<uchar*>(target->constScanLine(a.top() + shift.y()) +
                               sizeof(QRgb) * static_cast<std::size_t>(a.left() + shift.x())));
        p.FillRows(a.top(), a.top() + a.height(), a.left(), a.left() + a.width(), first,
                   target->bytesPerLine());
        AddCoveredRect({a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
        return true;
    }
    QImage part(a.width(), a.height(), QImage::Format_RGB32);
    if (part.isNull()) return false;
    p.FillRows(a.top(), a.top() + a.height(), a.left(), a.left() + a.width(),
               reinterpret_cast<QRgb*>(part.scanLine(0)), part.bytesPerLine());
    painter_.drawImage(a.topLeft(), part);
    return true;
}

bool DibRows::Prepare(const QPainter& painter, int x, int y, int magnification,
                      const BitmapInfo& info, const unsigned char* bits, std::size_t size) {
    bits_ = nullptr;
    QPoint shift;
    // The painter's own image; nothing is detached, as DrawDib writes it too.
    QImage* target = DirectTarget(painter, shift);
    if (!target || !Place(painter, x, y, magnification, info, bits, size, nullptr, placement_)) {
        placement_.area = QRect();
        return false;
    }
    bits_ = const_cast<uchar*>(target->constBits());
    bytesPerLine_ = target->bytesPerLine();
    dx_ = shift.x();
    dy_ = shift.y();
    return true;
}

void DibRows::Draw(int top, int bottom, int left, int right) const {
    const QRect& a = placement_.area;
    if (!bits_ || a.isEmpty()) return;
    const std::int64_t t = std::max(top, a.top()), b = std::min(bottom, a.top() + a.height());
    const std::int64_t l = std::max(left, a.left()), r = std::min(right, a.left() + a.width());
    if (b <= t || r <= l) return;
    auto* first = reinterpret_cast<QRgb*>(bits_ + (t + dy_) * bytesPerLine_ +
                                          static_cast<std::int64_t>(sizeof(QRgb)) * (l + dx_));
    placement_.FillRows(t, b, l, r, first, bytesPerLine_);
}

bool DeviceContext::StretchDib(int x, int y, int width, int height, const BitmapInfo& info,
                               const unsigned char* bits, std::size_t size) {
    Dib dib;
    if (!OpenDib(info, bits, size, dib)) return false;
    if (width <= 0 || height <= 0) return true;
    QImage image(static_cast<int>(dib.width), static_cast<int>(dib.height), QImage::Format_RGB32);
    if (image.isNull()) return false;
    for (std::int64_t t = 0; t < dib.height; ++t) {
        FillRow(dib, dib.Row(dib.height - 1 - t), 0, 0, 1, static_cast<int>(dib.width),
                reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(t))));
    }
    painter_.drawImage(QRect(x, y, width, height), image);
    return true;
}

}  // namespace platform
