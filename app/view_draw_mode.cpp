#include "app/view_draw_mode.h"

#include <algorithm>

#include "app/figure_text_edit.h"
#include "app/varnelview.h"
#include "picture/contour.h"
#include "picture/fig.h"
#include "picture/fig_mapping.h"
#include "picture/geometry.h"
#include "picture/global_state.h"
#include "picture/rubber_band.h"
#include "picture/screen_to_image.h"

namespace {

constexpr std::int32_t kRestartTolerance = 6;  // picture pixels from the last vertex
constexpr int kTextBoxMin = 24;                // view pixels, so a clicked box can be typed in

// Draw mode with the select or zoom-area mouse mode and a figure type.
bool Drawing(const CGlobalState& g) {
    return g.bDrawMode != 0 && (g.nMouseMode == 0 || g.nMouseMode == 4) && g.nFigureType >= 0 &&
           g.nFigureType <= kFigAngle;
}

void Advance(CGlobalState& g) {
    if (g.nContourIndex < kMaxContourPoints - 1) ++g.nContourIndex;
}

double ContourEdge(const CGlobalState& g, std::int32_t a, std::int32_t b) {
    return PointDistance(g.nContourX[a], g.nContourY[a], g.nContourX[b], g.nContourY[b]);
}

// A new contour (no vertex yet) starts its length from 0, not from the last figure's.
void StartContourAt(CGlobalState& g, const CPicture0& pic, int x, int y) {
    g.nContourIndex = 0;
    g.fContourLength = 0;
    AddContourPoint(g, pic, x, y);
    g.nContourIndex = 1;
}

void PolylinePress(CGlobalState& g, const CPicture0& pic, int x, int y) {
    if (g.nContourIndex <= 0) {
        StartContourAt(g, pic, x, y);
        return;
    }
    // The pressed point stays outside the count until the release fixes the vertex.
    AddContourPoint(g, pic, x, y);
    g.nContourPoints -= 1;
    if (RestartContourIfFar(g, pic, x, y, kRestartTolerance)) StartContourAt(g, pic, x, y);
}

void AnglePress(CGlobalState& g, const CPicture0& pic, int x, int y) {
    if (g.nContourIndex >= 3) g.nContourIndex = 0;
    AddContourPoint(g, pic, x, y);
    Advance(g);
    if (g.nContourIndex < 2) g.fContourLength = 0;
    // At every scale: the labels may not show below 1:2, the length must still be right.
    if (g.nContourPoints == 2) g.fContourLength += static_cast<float>(ContourEdge(g, 0, 1));
    if (g.nContourPoints == 3) g.fContourLength += static_cast<float>(ContourEdge(g, 1, 2));
}

}  // namespace

void StoreBandMeasures(const CVarnelView& view, CGlobalState& g, const CPicture0& pic) {
    const float length = BandLength(g, pic, view.Band());
    if (g.nFigureType == kFigLine) g.fLineLength = length;
    if (g.nFigureType == kFigPolyline || g.nFigureType == kFigPolygon || g.nFigureType == kFigAngle)
        g.fPolyLength = length;
}

void DrawModeClick(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y) {
    if (!Drawing(g)) return;
    g.fPolyLength = 0;  // no band yet
    switch (g.nFigureType) {
        case kFigRectangle:
        case kFigEllipse:
        case kFigLine:
        case kFigSegment:
            // The box starts at the press even on the picture's first row or column, which the
            // picture hit test leaves out.
            ScreenToImage(pic, x, y, pic.nRoiX1, pic.nRoiY1);
            break;
        case kFigPolyline:
        case kFigPolygon:
            PolylinePress(g, pic, x, y);
            break;
        case kFigCurve:
        case kFigClosedCurve:
            StartContourAt(g, pic, x, y);
            break;
        case kFigText:
            ScreenToImage(pic, x, y, pic.nRoiX1, pic.nRoiY1);
            view.HideTextEdit();
            break;
        case kFigAngle:
            AnglePress(g, pic, x, y);
            break;
        default:
            break;
    }
    view.OnRedrawView();
}

void DrawModeDrag(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y) {
    if (!Drawing(g)) return;
    switch (g.nFigureType) {
        case kFigCurve:
        case kFigClosedCurve:
            // One point per move.
            AddContourPoint(g, pic, x, y);
            Advance(g);
            break;
        case kFigAngle:
            break;  // its band follows the cursor without the button
        default:
            view.SetBand(view.nPressX, view.nPressY, x, y);
            StoreBandMeasures(view, g, pic);
            break;
    }
}

void DrawModeRelease(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y) {
    if (!Drawing(g)) return;
    switch (g.nFigureType) {
        case kFigLine:
            // The line the figure will be made of: the processing rectangle the release left.
            g.fLineLength =
                static_cast<float>(PointDistance(pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2));
            break;
        case kFigPolyline:
        case kFigPolygon: {
            const std::int32_t i = g.nContourIndex;
            const bool stored = AddContourPoint(g, pic, x, y);
            // The segment as the figure will hold it: from the last vertex to the release.
            if (stored && i > 0) g.fPolyLength = static_cast<float>(ContourEdge(g, i - 1, i));
            g.fContourLength += g.fPolyLength;
            g.fPolyLength = 0;
            Advance(g);
            g.bPolyStarted = 1;
            view.OnRedrawView();
            break;
        }
        case kFigText:
            g.bPolyStarted = 1;
            view.ShowTextEdit(g);
            break;
        default:
            break;
    }
}

// ---- the view's band and text box ----

void CVarnelView::SetBand(int x1, int y1, int x2, int y2) {
    nBandX1 = x1;
    nBandY1 = y1;
    nBandX2 = x2;
    nBandY2 = y2;
    bBandExists = true;
}

void CVarnelView::ClearRubberBand() {
    nBandX1 = nBandY1 = nBandX2 = nBandY2 = 0;
    bBandExists = false;
}

void CVarnelView::CancelFigureInProgress() {
    ClearRubberBand();
    g_.nContourPoints = 0;
    g_.fContourLength = 0;
    g_.nContourIndex = 0;
    g_.fPolyLength = 0;
    g_.bPolyStarted = 0;
    HideTextEdit();
    OnRedrawView();
}

void CVarnelView::ShowTextEdit(CGlobalState& g) {
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    if (!textEdit_) textEdit_ = new FigureTextEdit(this);
    g.hTextEdit = textEdit_;
    // Where the text figure will draw its text: the box through the picture's zoom and position.
    const int left = PictureToViewX(*cur, std::min(cur->nRoiX1, cur->nRoiX2));
    const int right = PictureToViewX(*cur, std::max(cur->nRoiX1, cur->nRoiX2));
    const int top = PictureToViewY(*cur, std::max(cur->nRoiY1, cur->nRoiY2));
    const int bottom = PictureToViewY(*cur, std::min(cur->nRoiY1, cur->nRoiY2));
    textEdit_->SetText("");
    textEdit_->setGeometry(left, top, std::max(right - left, kTextBoxMin),
                           std::max(bottom - top, kTextBoxMin));
    textEdit_->show();
    textEdit_->raise();
    textEdit_->setFocus();
    OnRedrawView();
}
