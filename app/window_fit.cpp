#include "app/window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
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

std::optional<QRect> StartFit::Next(const QMargins& frame, const QRect& available,
                                    const QRect& outer) {
    if (over_) return std::nullopt;
    if (fitted_ && frame == frame_ && available == available_) {
        if (available.isEmpty() || available.contains(outer) || retries_ == kRetries)
            return std::nullopt;
        ++retries_;
        return fit_;
    }
    fitted_ = true;
    frame_ = frame;
    available_ = available;
    retries_ = 0;
    fit_ = FitWindowToScreen(topLeft_, client_, frame, available);
    return fit_;
}

StartPlacement::StartPlacement(QWidget& window, QPoint outerTopLeft, QSize client)
    : window_(window), fit_(outerTopLeft, client) {
    window_.winId();  // the native window, whose frame and screen are watched
    // The program's every event passes here: the window's own, and the operator's presses.
    qApp->installEventFilter(this);
    screenChange_ =
        connect(window_.windowHandle(), &QWindow::screenChanged, this, [this] { WatchScreen(); });
    WatchScreen();
}

StartPlacement::~StartPlacement() {
    End();
}

void StartPlacement::WatchScreen() {
    disconnect(screenArea_);
    if (QScreen* s = window_.windowHandle()->screen())
        screenArea_ = connect(s, &QScreen::availableGeometryChanged, this, [this] { Fit(); });
    Fit();
}

void StartPlacement::Fit() {
    if (fit_.Over()) return;
    // A state the window manager gives (for a moment, while it takes the window over, or for
    // good) has its own size: fitted again when the window is back to normal.
    if (window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QWindow* handle = window_.windowHandle();
    const QMargins frame = handle->frameMargins();
    // A window manager that is only starting may not have said yet what its panels leave: the
    // whole screen until it does.
    const QScreen* s = handle->screen();
    const QRect available = !s                                 ? QRect()
                            : s->availableGeometry().isEmpty() ? s->geometry()
                                                               : s->availableGeometry();
    const std::optional<QRect> client = fit_.Next(frame, available, window_.frameGeometry());
    if (!client) return;
    // The client rectangle itself, not the frame's place: the frame the window system reports
    // may still be the old one, and a move to the place the window already seems to have would
    // not be sent at all.
    window_.setGeometry(*client);
}

void StartPlacement::End() {
    fit_.End();
    qApp->removeEventFilter(this);
    disconnect(screenArea_);
    disconnect(screenChange_);
}

bool StartPlacement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::Wheel:
            End();
            break;
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (watched == window_.windowHandle()) Fit();
            break;
        default:
            break;
    }
    return false;
}
