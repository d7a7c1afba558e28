#pragma once
// CVarnelView: the scrollable view that shows every loaded picture with its overlays.

#include <QWidget>

#include "picture/global_state.h"

class CVarnelDoc;

class CVarnelView : public QWidget {
    Q_OBJECT
public:
    CVarnelView(CGlobalState& g, CVarnelDoc& doc, QWidget* parent = nullptr);
    ~CVarnelView() override;

    // 32772: repaint the whole scene.
    void OnRedraw();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    CGlobalState& g_;
    CVarnelDoc& doc_;
};

// The one view, reached by the document and the panels.
extern CVarnelView* g_pView;
