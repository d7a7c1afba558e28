/*
 * Computes the largest rectangle of a picture's aspect ratio that fits a box, centred in it. Width
 * and height are compared in 64-bit cross products, so no division decides the case.
 */
#include "video/video_fit.h"

#include <cstdint>

QRect FitVideoInBox(QSize picture, QRect box) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    const std::int64_t pw = picture.width(), ph = picture.height();
    const std::int64_t bw = box.width(), bh = box.height();
    // Width-bound when pw / ph >= bw / bh, compared without division.
    std::int64_t w = bw, h = bh;
    // For 640 x 480 in 400 x 400: 256000 ≥ 192000, so the width binds, h = 300, and y is offset by
    // 50.
    if (pw * bh >= bw * ph)
        h = std::max<std::int64_t>(1, bw * ph / pw);
    else
        w = std::max<std::int64_t>(1, bh * pw / ph);
    return QRect(box.x() + static_cast<int>((bw - w) / 2), box.y() + static_cast<int>((bh - h) / 2),
                 static_cast<int>(w), static_cast<int>(h));
}
