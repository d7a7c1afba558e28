#pragma once
// Where the main window goes at start: its client area at the wanted size with the window's
// outer top-left at the wanted point, made smaller and moved inside when the window with its
// frame (title bar, borders) would reach past the screen's available area.
//
// The frame and the available area are the desktop's, and both may come after the window is
// shown, in any order and however late: the window manager puts its frame around a window only
// when it manages it (later still when it starts after the program), and a panel takes its
// part of the screen when it is up. So the window is fitted again whenever either changes, for
// as long as the operator has not yet used the program.

#include <QMargins>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// The client rectangle in screen coordinates. An empty available area leaves the wish as is.
QRect FitWindowToScreen(QPoint outerTopLeft, QSize client, const QMargins& frame,
                        const QRect& available);

// The start fit's decisions, apart from any window.
class StartFit {
  public:
    // How often the same fit is asked for again while the window manager keeps the window
    // reaching past the area (a manager that insists on its own size is then given its way).
    static constexpr int kRetries = 3;

    StartFit(QPoint outerTopLeft, QSize client) : topLeft_(outerTopLeft), client_(client) {}
    // The client rectangle the window is to take, given its frame, the available area and the
    // window's outer rectangle as the window system has it now: a new fit when the frame or
    // the area is new; the last fit again when the window reaches past the area all the same
    // (a window manager that took the window over gave it back its own place or size); nothing
    // when the last fit holds, or once the start is over.
    std::optional<QRect> Next(const QMargins& frame, const QRect& available, const QRect& outer);
    // The operator has used the program: later frames and areas leave the window where it is.
    void End() { over_ = true; }
    bool Over() const { return over_; }

  private:
    QPoint topLeft_;
    QSize client_;
    bool fitted_ = false;
    QMargins frame_;
    QRect available_;
    QRect fit_;
    int retries_ = 0;
    bool over_ = false;
};

// Keeps a shown top-level window at its start fit: fits it at once, then again whenever its
// frame or its screen's available area has changed (looked at when the window is exposed,
// moved or resized, when the area changes and when the window changes screens), until the
// first key, mouse or wheel press in the program. While the window is maximised, minimised or
// full screen it is left as it is.
class StartPlacement : public QObject {
  public:
    StartPlacement(QWidget& window, QPoint outerTopLeft, QSize client);
    ~StartPlacement() override;
    bool Over() const { return fit_.Over(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit();
    void WatchScreen();
    void End();

    QWidget& window_;
    StartFit fit_;
    QMetaObject::Connection screenArea_, screenChange_;
};
