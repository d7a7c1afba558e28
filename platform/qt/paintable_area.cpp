/*
 * Answers two questions about a painter. The first is which logical rectangle maps onto its
 * device, cut to the clip's bounds. The second is which 32-bit image lies behind it when pixels
 * may be written straight in. DirectImage checks device type, clip, opacity, composition mode,
 * transform, pixel ratio and format in turn.
 */
#include "platform/qt/paintable_area.h"

#include <QPaintDevice>
#include <QTransform>

namespace platform {

QRect PaintableArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return {};
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    // A transform that cannot be inverted, such as a zero scale, reaches no pixels, so the area is
    // empty.
    if (!invertible) return {};
    // toAlignedRect rounds outwards, so a partly covered pixel counts.
    QRect area = toLogical.mapRect(QRectF(0, 0, device->width(), device->height())).toAlignedRect();
    if (painter.hasClipping()) area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}

QImage* DirectImage(const QPainter& painter, QPoint& shift) {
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
    // A scale, rotation or fractional offset moves pixels off the integer grid; a dx of 2.5 fails
    // here.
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

}  // namespace platform
