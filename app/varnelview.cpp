#include "app/varnelview.h"

#include <QPainter>
#include <QResizeEvent>

#include "app/cursors.h"
#include "picture/varneldoc.h"
#include "platform/qt/device_context.h"

CVarnelView* g_pView = nullptr;

CVarnelView::CVarnelView(CGlobalState& g, CVarnelDoc& doc, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc) {
    g_.nMouseMode = 0;
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(200, 200);
    g_pView = this;
}

CVarnelView::~CVarnelView() {
    if (g_pView == this) g_pView = nullptr;
}

void CVarnelView::OnRedraw() { update(); }

void CVarnelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::DeviceContext dc(painter);
    dc.FillSolidRect(0, 0, width(), height(), platform::Rgb(255, 255, 255));
}

void CVarnelView::resizeEvent(QResizeEvent* event) {
    g_.nViewWidth = event->size().width();
    g_.nViewHeight = event->size().height();
    QWidget::resizeEvent(event);
}

void CVarnelView::mouseMoveEvent(QMouseEvent* event) {
    if (g_.bCursorChanged) {
        setCursor(CursorFor(g_.hCursorMode));
        g_.bCursorChanged = 0;
    }
    QWidget::mouseMoveEvent(event);
}
