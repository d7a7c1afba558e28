/*
 * A widget that keeps its own copy of the latest BGR frame and paints it stretched over its whole
 * area, or black when there is none.
 */
#include "video/camera_preview.h"

#include <QPainter>

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CameraPreview::ShowFrame(const camera::CameraFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.bytes.size() < static_cast<std::size_t>(frame.stride) * frame.height) {
        image_ = QImage();
    } else {
        // copy() detaches the image from the frame's bytes, which the QImage constructor only
        // borrows.
        image_ = QImage(frame.bytes.data(), frame.width, frame.height, frame.stride,
                        QImage::Format_BGR888)
                     .copy();
    }
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (image_.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawImage(rect(), image_);
}
