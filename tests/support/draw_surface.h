#pragma once
// A 32-bit memory surface filled with a background colour, drawn on through a device context.

#include <QImage>
#include <QPainter>
#include <functional>

#include "platform/qt/device_context.h"

namespace testing_support {

inline QImage DrawOnSurface(int width, int height, QRgb background,
                            const std::function<void(platform::DeviceContext&)>& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    platform::DeviceContext dc(painter);
    draw(dc);
    painter.end();
    return image;
}

}  // namespace testing_support
