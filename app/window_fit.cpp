#include "app/window_fit.h"

#include <algorithm>

QRect FitWindowToScreen(QPoint outerTopLeft, QSize client, const QMargins& frame,
                        const QRect& available) {
    const int frameW = frame.left() + frame.right(), frameH = frame.top() + frame.bottom();
    if (available.isEmpty()) return QRect(outerTopLeft + QPoint(frame.left(), frame.top()), client);
    const int left = std::clamp(outerTopLeft.x(), available.left(), available.right());
    const int top = std::clamp(outerTopLeft.y(), available.top(), available.bottom());
    const int outerW = std::min(client.width() + frameW, available.right() + 1 - left);
    const int outerH = std::min(client.height() + frameH, available.bottom() + 1 - top);
    return QRect(left + frame.left(), top + frame.top(), std::max(outerW - frameW, 1),
                 std::max(outerH - frameH, 1));
}
