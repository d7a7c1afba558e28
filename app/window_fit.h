#pragma once
// Where the main window goes at start: its client area at the wanted size with the window's
// outer top-left at the wanted point, made smaller and moved inside when the window with its
// frame (title bar, borders) would reach past the screen's available area.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// The client rectangle in screen coordinates. An empty available area leaves the wish as is.
QRect FitWindowToScreen(QPoint outerTopLeft, QSize client, const QMargins& frame,
                        const QRect& available);
