#pragma once
// The drawing surface that drawing routines take: a QPainter on a QImage, a widget or a printer,
// with antialiasing off so every pixel lands where the integer geometry says.

#include "platform/dib.h"

class QPainter;

namespace platform {

class DeviceContext {
public:
    explicit DeviceContext(QPainter& painter);
    QPainter& Painter() { return painter_; }

    // Fills [left, right) x [top, bottom) with one colour.
    void FillSolidRect(int left, int top, int right, int bottom, ColorRef colour);

private:
    QPainter& painter_;
};

}  // namespace platform
