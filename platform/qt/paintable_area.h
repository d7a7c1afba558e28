#pragma once
// The part of a painter's logical coordinates that reaches its surface (and its clip): what a
// drawing routine needs to compute at all.

#include <QPainter>
#include <QRect>

namespace platform {

QRect PaintableArea(const QPainter& painter);

}  // namespace platform
