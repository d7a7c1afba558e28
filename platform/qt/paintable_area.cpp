#include "platform/qt/paintable_area.h"

#include <QPaintDevice>
#include <QTransform>

namespace platform {

QRect PaintableArea(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    if (!device) return {};
    bool invertible = false;
    const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
    if (!invertible) return {};
    QRect area = toLogical.mapRect(QRectF(0, 0, device->width(), device->height())).toAlignedRect();
    if (painter.hasClipping()) area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}

}  // namespace platform
