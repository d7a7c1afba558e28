#pragma once
// The part of a painter's logical coordinates that reaches its surface (and its clip): what a
// drawing routine needs to compute at all; and the surface's pixels when a routine may write
// them itself.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

namespace platform {

QRect PaintableArea(const QPainter& painter);

// The painter's image when opaque pixels may be written into it directly: a 32-bit image,
// painted opaquely without a clip, its coordinates only shifted by whole pixels (logical x + shift
// is the image column). The painter writes into the same memory, so write through constBits()
// (nothing is detached). Null otherwise.
QImage* DirectImage(const QPainter& painter, QPoint& shift);

}  // namespace platform
