#include "platform/qt/device_context.h"

#include <QPainter>

namespace platform {

DeviceContext::DeviceContext(QPainter& painter) : painter_(painter) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

void DeviceContext::FillSolidRect(int left, int top, int right, int bottom, ColorRef colour) {
    if (right <= left || bottom <= top) return;
    painter_.fillRect(left, top, right - left, bottom - top,
                      QColor(RedOf(colour), GreenOf(colour), BlueOf(colour)));
}

}  // namespace platform
