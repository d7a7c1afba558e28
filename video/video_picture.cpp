/*
 * Holds the frame shown as a top-down QImage and paints it fitted into the widget over black.
 * ShowRows checks the size, stride and row count, then flips the bottom-up rows. On bad input it
 * clears the picture instead, and only a repaint follows.
 */
#include "video/video_picture.h"

#include <QPainter>

#include "video/video_fit.h"

VideoPicture::VideoPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("videoPicture"));
    // Allowed because paintEvent fills the whole widget black before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoPicture::ShowRows(const std::vector<std::uint8_t>& rows, int width, int height,
                            std::int64_t stride) {
    // Rows too short for the given height and stride, or a stride narrower than three bytes per
    // pixel, clear the picture.
    if (width <= 0 || height <= 0 || stride < static_cast<std::int64_t>(width) * 3 ||
        stride > INT32_MAX || rows.size() < static_cast<std::size_t>(stride) * height) {
        Clear();
        return;
    }
    // The rows are bottom-up; the image is top row first, in the same bytes' colours.
    image_ =
        QImage(rows.data(), width, height, static_cast<qsizetype>(stride), QImage::Format_BGR888)
            .mirrored(false, true);
    update();
}

void VideoPicture::Clear() {
    image_ = QImage();
    update();
}

QRect VideoPicture::PictureRect() const {
    return FitVideoInBox(image_.size(), rect());
}

void VideoPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(PictureRect(), image_);
}
