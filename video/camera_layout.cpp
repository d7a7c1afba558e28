/*
 * Turns template dialog units into pixels and builds the dialog font the units assume.
 */
#include "video/camera_layout.h"

QRect CameraDlu(int x, int y, int w, int h) {
    // 8 units: 12 px wide, 13 high.
    return QRect(x * 6 / 4, y * 13 / 8, w * 6 / 4, h * 13 / 8);
}

QFont CameraDialogFont(QFont base) {
    base.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                 QStringLiteral("Arial")});
    base.setPixelSize(11);
    return base;
}
