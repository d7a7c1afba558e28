/*
 * Implements a classic drawing interface on top of a QPainter. The Select and Set calls only store
 * the pen, brush, font, colours, background mode and raster operation in fields and return the
 * previous value. Each drawing call pushes the state it needs into the painter through the Apply
 * helpers. Shapes take corner boxes whose right and bottom edges are left out. Lines keep a
 * current position that MoveTo sets and LineTo and AngleArc advance. One-pixel lines are stepped
 * by hand in ThinLine so that dashes run on from one segment to the next.
 */
#include "platform/qt/device_context.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/qt/bitmap_image.h"

namespace platform {

namespace {

constexpr double kPi = 3.141592653589793;
// Used when a Font has height 0. Like a positive height, it is a cell height and is converted to
// an em size through EmPerCell.
constexpr int kDefaultCellHeight = 16;
// Dashes of a one-pixel pen: 18 pixels drawn, 6 left out.
constexpr int kDashOn = 18;
constexpr int kDashOff = 6;
// Longer one-pixel lines are left to the paint engine, which clips before it steps.
constexpr std::int64_t kMaxStepLine = 1 << 16;

// Uses only the red, green and blue parts of a colour. The result is always fully opaque.
QColor ToQColor(ColorRef c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// The faces the drawing routines name map to Liberation Sans: metric-compatible with Arial and
// covering Cyrillic and Greek.
QString FamilyFor(const std::string& face) {
    // The empty face is in this list, so a Font with no face also gets Liberation Sans.
    static const char* const kArialLike[] = {"",       "Arial Cyr", "Arial",
                                             "Symbol", "System",    "MS Sans Serif"};
    for (const char* name : kArialLike) {
        if (face == name) return QStringLiteral("Liberation Sans");
    }
    return QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
}

// Em size per pixel of cell height (ascent + descent) of a family, measured once.
double EmPerCell(const QString& family) {
    // Keyed by family and never emptied. Measuring at 2048 pixels keeps rounding error small: if
    // such a font's ascent plus descent were 2400 pixels, the ratio would be 0.853.
    static QHash<QString, double> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd()) return *it;
    QFont probe(family);
    probe.setPixelSize(2048);
    const QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    const double ratio = cell > 0 ? 2048.0 / cell : 1.0;
    cache.insert(family, ratio);
    return ratio;
}

QFont MakeQFont(const Font& f) {
    QFont font;
    const QString family = FamilyFor(f.face);
    font.setFamily(family);
    font.setStyleStrategy(QFont::NoAntialias);
    int pixels = 0;
    // A positive height is a cell height in pixels. With a ratio of 0.853, a height of 16 becomes
    // an em of lround(13.65) = 14 pixels. A negative height is already an em size, so -12 gives 12
    // pixels.
    if (f.height > 0) {
        pixels = static_cast<int>(std::lround(f.height * EmPerCell(family)));
    } else if (f.height < 0) {
        pixels = -f.height;
    } else {
        pixels = static_cast<int>(std::lround(kDefaultCellHeight * EmPerCell(family)));
    }
    // A result below 1 pixel becomes 1.
    font.setPixelSize(pixels < 1 ? 1 : pixels);
    if (f.weight > 0) {
        // Weights are clamped to the 100 to 900 scale QFont accepts. A weight of 0 or less leaves
        // the font's default weight in place.
        const int w = f.weight < 100 ? 100 : (f.weight > 900 ? 900 : f.weight);
        font.setWeight(static_cast<QFont::Weight>(w));
    }
    font.setUnderline(f.underline);
    return font;
}

QString ToQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The box of a shape: the classic interface orders the corners and leaves out the right and
// bottom edges; an aliased QRect outline covers width + 1 pixels, hence the minus one.
QRect ShapeBox(int left, int top, int right, int bottom) {
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // For example, a box from 0 to 10 becomes QRect(0, y, 9, h). Its aliased outline covers x from
    // 0 to 9, leaving out the right edge at 10.
    return QRect(left, top, right - left - 1, bottom - top - 1);
}

double RayAngle(double cx, double cy, int x, int y) {
    if (x == cx && y == cy) return 0.0;
    // The y difference is negated because screen y grows downward. The result is in degrees
    // counter-clockwise from three o'clock, as QPainter's arcs expect: a point straight above the
    // centre gives 90.
    return std::atan2(cy - y, x - cx) * 180.0 / kPi;
}

}  // namespace

DeviceContext::DeviceContext(QPainter& painter) : painter_(painter) {
    // With smoothing off, each shape and glyph lands on whole pixels. ThinLine and the Rectangle
    // clamping rely on this.
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void DeviceContext::FillSolidRect(int left, int top, int right, int bottom, ColorRef colour) {
    // Right and bottom are exclusive. Unlike the shape calls, an inverted rectangle is not swapped
    // and draws nothing.
    if (right <= left || bottom <= top) return;
    painter_.fillRect(left, top, right - left, bottom - top,
                      QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
}

void DeviceContext::AddCoveredRect(const Rect& rect) {
    // Only rectangles with positive width and height are recorded, and only while keepCovered_ is
    // set.
    if (keepCovered_ && rect.right > rect.left && rect.bottom > rect.top) covered_.push_back(rect);
}

Pen DeviceContext::SelectPen(const Pen& pen) {
    // Returns the previous pen so the caller can select it back. Nothing reaches the painter until
    // the next drawing call.
    return std::exchange(pen_, pen);
}
Brush DeviceContext::SelectBrush(const Brush& brush) {
    return std::exchange(brush_, brush);
}
Font DeviceContext::SelectFont(const Font& font) {
    return std::exchange(font_, font);
}
BkMode DeviceContext::SetBkMode(BkMode mode) {
    return std::exchange(bkMode_, mode);
}
ColorRef DeviceContext::SetBkColor(ColorRef colour) {
    return std::exchange(bkColour_, colour);
}
ColorRef DeviceContext::SetTextColor(ColorRef colour) {
    return std::exchange(textColour_, colour);
}
Rop2 DeviceContext::SetRop2(Rop2 rop) {
    return std::exchange(rop_, rop);
}

void DeviceContext::ApplyPen() {
    if (pen_.style == PenStyle::Null) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(pen_.colour));
    // The dash pattern is measured in pen widths. A cosmetic pen draws 18 pixels and leaves out 6,
    // while a wide pen repeats three widths drawn and one left out.
    if (pen_.width <= 1) {
        pen.setWidth(0);                 // cosmetic: exactly one pixel
        pen.setCapStyle(Qt::SquareCap);  // closed outlines reach their box's far edges
        pen.setJoinStyle(Qt::MiterJoin);
        if (pen_.style == PenStyle::Dash) pen.setDashPattern({18, 6});
    } else {
        pen.setWidth(pen_.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        if (pen_.style == PenStyle::Dash) pen.setDashPattern({3, 1});
    }
    painter_.setPen(pen);
    // Gaps of a dashed line take the background colour in opaque mode. (Only then: the engine
    // traces solid outlines differently in opaque mode.)
    const bool opaqueGaps = bkMode_ == BkMode::Opaque && pen_.style == PenStyle::Dash;
    painter_.setBackgroundMode(opaqueGaps ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_.setBackground(QBrush(ToQColor(bkColour_)));
}

void DeviceContext::ApplyBrush() {
    if (brush_.hollow) {
        painter_.setBrush(Qt::NoBrush);
    } else {
        painter_.setBrush(QBrush(ToQColor(brush_.colour)));
    }
}

void DeviceContext::ApplyRop() {
    // Only NotXorPen changes the result: drawing the same shape twice with it restores the pixels.
    // Every other operation draws normally.
    painter_.setCompositionMode(rop_ == Rop2::NotXorPen ? QPainter::RasterOp_NotSourceXorDestination
                                                        : QPainter::CompositionMode_SourceOver);
}

void DeviceContext::ApplyText() {
    // Text is never combined by raster operation, and its opaque background is filled by hand.
    // Both modes are therefore reset here, whatever the last shape left.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_.setBackgroundMode(Qt::TransparentMode);
    painter_.setFont(MakeQFont(font_));
    painter_.setPen(QPen(ToQColor(textColour_)));
}

void DeviceContext::MoveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
    // Restarting the dash phase here makes a new polyline begin with a drawn dash. LineTo does not
    // reset it, so connected segments continue the pattern.
    dashPhase_ = 0;
}

void DeviceContext::LineTo(int x, int y) {
    ApplyPen();
    ApplyRop();
    // A zero-length segment draws nothing. The current position is still set.
    if (x != curX_ || y != curY_) {
        if (pen_.width <= 1 && pen_.style != PenStyle::Null) {
            ThinLine(curX_, curY_, x, y);
        } else {
            painter_.drawLine(curX_, curY_, x, y);
        }
    }
    curX_ = x;
    curY_ = y;
}

void DeviceContext::ThinLine(int x1, int y1, int x2, int y2) {
    const std::int64_t dx = std::abs(std::int64_t{x2} - x1);
    const std::int64_t dy = -std::abs(std::int64_t{y2} - y1);
    const bool plain = painter_.transform().isIdentity() && painter_.device();
    // Stepping only works in device pixels. Any transform, a painter without a device, or a line
    // longer than kMaxStepLine steps is drawn by the engine instead.
    if (!plain || std::max(dx, -dy) > kMaxStepLine) {
        painter_.drawLine(x1, y1, x2, y2);  // scaled or far off the surface: the engine clips
        return;
    }
    // Bresenham from the start up to, not including, the end; dashes run on across LineTo calls.
    const int width = painter_.device()->width();
    const int height = painter_.device()->height();
    const bool dashed = pen_.style == PenStyle::Dash;
    QPolygon on, off;
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // Example from (0,0) to (3,1): dx = 3, dy = -1, err = 2. The points produced are (0,0), (1,0)
    // and (2,1), and the loop stops on reaching (3,1) without plotting it.
    std::int64_t err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        // The phase cycles through 24 steps: steps 0 to 17 fall in a dash and steps 18 to 23 in a
        // gap. It is counted for every point, including points that are not kept.
        const bool inDash = !dashed || dashPhase_ < kDashOn;
        if (dashed) dashPhase_ = (dashPhase_ + 1) % (kDashOn + kDashOff);
        // Points more than one pixel off the surface are stepped through but not stored. This
        // keeps the point lists no longer than the visible part of the line.
        if (x >= -1 && y >= -1 && x <= width && y <= height)
            (inDash ? on : off).append(QPoint(x, y));
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (!on.isEmpty()) painter_.drawPoints(on);
    // Gap points are painted only in opaque mode, with a one-pixel pen in the background colour.
    // In transparent mode they stay untouched.
    if (!off.isEmpty() && bkMode_ == BkMode::Opaque) {
        painter_.setPen(QPen(ToQColor(bkColour_), 0));
        painter_.drawPoints(off);
    }
}

void DeviceContext::Rectangle(int left, int top, int right, int bottom) {
    ApplyPen();
    ApplyBrush();
    ApplyRop();
    // The engine drops the far corner pixel of a one-pixel outline that starts outside the
    // device; a box cut to one pixel beyond the device draws the same visible pixels without it.
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    // The clamping applies only to a solid one-pixel outline under at most a translation, on a box
    // at least 2 pixels across. Any other case goes straight to drawRect.
    if (pen_.style == PenStyle::Solid && pen_.width <= 1 && painter_.device() &&
        painter_.transform().type() <= QTransform::TxTranslate && right - left >= 2 &&
        bottom - top >= 2) {
        // The device rectangle is mapped back into drawing coordinates. For example, with a device
        // 100 pixels wide and no offset, a left edge of -500 becomes -1 and a right edge of 900
        // becomes 101.
        const QRect device = painter_.transform().inverted().mapRect(
            QRect(0, 0, painter_.device()->width(), painter_.device()->height()));
        left = std::max(left, device.left() - 1);
        top = std::max(top, device.top() - 1);
        right = std::min(right, device.left() + device.width() + 1);
        bottom = std::min(bottom, device.top() + device.height() + 1);
        if (right - left < 2 || bottom - top < 2) return;  // wholly outside
    }
    painter_.drawRect(ShapeBox(left, top, right, bottom));
}

void DeviceContext::Ellipse(int left, int top, int right, int bottom) {
    ApplyPen();
    ApplyBrush();
    ApplyRop();
    painter_.drawEllipse(ShapeBox(left, top, right, bottom));
}

void DeviceContext::RoundRect(int left, int top, int right, int bottom, int cornerWidth,
                              int cornerHeight) {
    ApplyPen();
    ApplyBrush();
    ApplyRop();
    painter_.drawRoundedRect(ShapeBox(left, top, right, bottom), cornerWidth / 2.0,
                             cornerHeight / 2.0);
}

void DeviceContext::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                        int yEnd) {
    ApplyPen();
    ApplyRop();
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double start = RayAngle(cx, cy, xStart, yStart);
    // The span is brought into the range (0, 360], so the arc always runs counter-clockwise from
    // the start ray. A start ray at the top (90) and an end ray at the right (0) give a span of
    // 270, passing through the left and bottom.
    double span = RayAngle(cx, cy, xEnd, yEnd) - start;
    while (span <= 0) span += 360.0;
    if (span >= 360.0) {  // equal rays: the whole ellipse
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(ShapeBox(left, top, right, bottom));
        return;
    }
    painter_.drawArc(ShapeBox(left, top, right, bottom), static_cast<int>(std::lround(start * 16)),
                     static_cast<int>(std::lround(span * 16)));
}

// The sweep is drawn counter-clockwise when positive. The pen and raster operation come from the
// LineTo call below, which applies them.
void DeviceContext::AngleArc(int x, int y, int radius, float startDegrees, float sweepDegrees) {
    const double a1 = startDegrees * kPi / 180.0;
    const double a2 = (static_cast<double>(startDegrees) + sweepDegrees) * kPi / 180.0;
    const int sx = x + static_cast<int>(std::lround(radius * std::cos(a1)));
    const int sy = y - static_cast<int>(std::lround(radius * std::sin(a1)));
    // Draws a line from the current position to the arc's start, as the classic call does. When
    // the current position is already there, nothing is drawn.
    LineTo(sx, sy);
    const QRect box(x - radius, y - radius, 2 * radius, 2 * radius);
    // A sweep of 360 degrees or more in either direction draws the whole ellipse, without fill.
    if (std::fabs(sweepDegrees) >= 360.0f) {
        painter_.setBrush(Qt::NoBrush);
        painter_.drawEllipse(box);
    } else {
        painter_.drawArc(box, static_cast<int>(std::lround(startDegrees * 16.0)),
                         static_cast<int>(std::lround(sweepDegrees * 16.0)));
    }
    // The current position moves to the arc's end, so a following LineTo starts from there.
    curX_ = x + static_cast<int>(std::lround(radius * std::cos(a2)));
    curY_ = y - static_cast<int>(std::lround(radius * std::sin(a2)));
}

void DeviceContext::TextOut(int x, int y, std::string_view utf8) {
    ApplyText();
    const QString text = ToQString(utf8);
    const QFontMetrics fm = painter_.fontMetrics();
    painter_.save();
    painter_.translate(x, y);
    // Escapement is in tenths of a degree counter-clockwise. QPainter rotates clockwise on a
    // y-down surface, hence the sign and the division: 900 turns the text to run upward.
    if (font_.escapement != 0) painter_.rotate(-font_.escapement / 10.0);
    if (bkMode_ == BkMode::Opaque) {
        painter_.fillRect(QRect(0, 0, fm.horizontalAdvance(text), fm.ascent() + fm.descent()),
                          ToQColor(bkColour_));
    }
    // Drawing at the ascent puts the top of the text cell at (x, y), not the baseline.
    painter_.drawText(QPoint(0, fm.ascent()), text);
    painter_.restore();
}

void DeviceContext::DrawText(std::string_view utf8, const Rect& rect, std::uint32_t format) {
    ApplyText();
    QString text = ToQString(utf8);
    // Both CRLF and a lone CR become line breaks. CRLF is replaced first so that it does not turn
    // into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    int flags = 0;
    if (format & kDtCenter) {
        flags |= Qt::AlignHCenter;
    } else if (format & kDtRight) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    // Vertical centring and bottom alignment apply only to single-line text. Multi-line text is
    // always aligned to the top, and wraps at words only when asked.
    if (format & kDtSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & kDtVCenter) {
            flags |= Qt::AlignVCenter;
        } else if (format & kDtBottom) {
            flags |= Qt::AlignBottom;
        } else {
            flags |= Qt::AlignTop;
        }
    } else {
        flags |= Qt::AlignTop;
        if (format & kDtWordBreak) flags |= Qt::TextWordWrap;
    }
    const QRect box(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    painter_.save();
    if (!(format & kDtNoClip)) {
        // An existing clip is narrowed to the box rather than replaced. The save and restore
        // around this put the caller's clip back afterwards.
        if (painter_.hasClipping()) {
            painter_.setClipRect(box, Qt::IntersectClip);
        } else {
            painter_.setClipRect(box);
        }
    }
    if (bkMode_ == BkMode::Opaque) {
        // Only the rectangle the text actually takes is filled in the background colour, not the
        // whole box.
        painter_.fillRect(painter_.boundingRect(box, flags, text), ToQColor(bkColour_));
    }
    painter_.drawText(box, flags, text);
    painter_.restore();
}

void DeviceContext::TextExtent(std::string_view utf8, int& width, int& height) {
    // Measured against the painter's device, so the result matches what TextOut draws there.
    const QFontMetrics fm(MakeQFont(font_), painter_.device());
    width = fm.horizontalAdvance(ToQString(utf8));
    height = fm.ascent() + fm.descent();
}

void DeviceContext::SelectClipRegion(const Region& region) {
    const QRect box(region.left, region.top, region.right - region.left,
                    region.bottom - region.top);
    switch (region.shape) {
        case Region::Shape::None:
            // Each case replaces the current clip rather than narrowing it. Shape None removes
            // clipping altogether.
            painter_.setClipping(false);
            break;
        case Region::Shape::Rect:
            painter_.setClipRect(box);
            break;
        case Region::Shape::Ellipse:
            painter_.setClipRegion(QRegion(box, QRegion::Ellipse));
            break;
    }
}

Bitmap DeviceContext::CopyBits(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return Bitmap{};
    QPaintDevice* device = painter_.device();
    if (!device) return Bitmap{};
    const QRect box(x, y, width, height);
    // Only QImage and QPixmap surfaces can be read back. Any other device gives an invalid bitmap.
    if (device->devType() == QInternal::Image) {
        return BitmapFromImage(static_cast<QImage*>(device)->copy(box));
    }
    if (device->devType() == QInternal::Pixmap) {
        return BitmapFromImage(static_cast<QPixmap*>(device)->copy(box).toImage());
    }
    return Bitmap{};
}

void DeviceContext::DrawBitmap(int x, int y, const Bitmap& bitmap) {
    const QImage image = ImageFromBitmap(bitmap);
    if (image.isNull()) return;
    painter_.save();
    // Source mode writes the bitmap's pixels over the target instead of blending them. The save
    // and restore keep the caller's composition mode.
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    painter_.drawImage(QPoint(x, y), image);
    painter_.restore();
}

}  // namespace platform
