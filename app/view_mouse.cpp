// The view's input: the mouse modes, the selection of pictures, objects and figures, dragging of
// pictures, figures, vertices and the fragment, the magnifiers, manual objects and the keys.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/cursors.h"
#include "app/mainfrm.h"
#include "app/picture_hit_test.h"
#include "app/varnelview.h"
#include "app/view_draw_mode.h"
#include "app/view_status.h"
#include "picture/draw/magnifier.h"
#include "picture/fig_edit.h"
#include "picture/fig_hit.h"
#include "picture/global_state.h"
#include "picture/picture_select.h"
#include "picture/screen_to_image.h"
#include "picture/varneldoc.h"
#include "picture/zoom_index.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/qt/device_context.h"
#include "platform/ui_services.h"
#include "processing/object_hit_test.h"
#include "processing/object_list.h"

namespace {

// The values are offsets from kCmdModeSelect (SetMouseMode checks id == kCmdModeSelect + mode), so
// their order must match the command ids.
enum MouseMode : std::int32_t {
    kModeSelect = 0,
    kModeMove = 1,
    kModeFragment = 2,
    kModeLens = 3,
    kModeZoomArea = 4,
};

// Any nonzero flag becomes 0 and zero becomes 1: 2 gives 0.
std::int32_t Flipped(std::int32_t flag) {
    return flag != 0 ? 0 : 1;
}

// The integer magnifier factor of the zoom area.
std::int32_t LensFactor(const CGlobalState& g) {
    const float f = g.fLensZoom;
    // Truncated to an integer; values below 1, at or above 1e6, or NaN (every comparison false)
    // give 0. Example: 2.7 gives 2.
    return f >= 1.0f && f < 1e6f ? static_cast<std::int32_t>(f) : 0;
}

std::int32_t Clamp32(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    // std::max(lo, hi) turns an inverted range into lo instead of handing std::clamp an invalid
    // range: a zero-width picture gives right = -1, and every x clamps to 0.
    return static_cast<std::int32_t>(std::clamp(v, lo, std::max(lo, hi)));
}

CFig* FigureAt(CPicture0& pic, std::int32_t i) {
    // A negative or out-of-range index gives null, which callers check before use.
    if (i < 0 || static_cast<std::size_t>(i) >= pic.figs.size()) return nullptr;
    return &pic.figs[static_cast<std::size_t>(i)];
}

}  // namespace

// ---- mouse modes ----

void CVarnelView::SetMouseMode(int mode, platform::CursorHandle cursor) {
    g_.nMouseMode = mode;
    // An unloaded cursor falls back to the system arrow; bCursorChanged = 1 makes the next mouse
    // move apply it.
    g_.hCursorMode = cursor.Loaded() ? cursor : platform::CursorHandle{platform::kCursorArrow};
    g_.bCursorChanged = 1;
    for (int id = platform::kCmdModeSelect; id <= platform::kCmdModeZoomArea; ++id)
        router_.SetChecked(id, id == platform::kCmdModeSelect + mode);
    OnRedrawView();
}

bool CVarnelView::CanUseLens() const {
    const CPicture0* pic = CurrentPicture();
    // The lens modes need pixels and a zoom of at most 1:1.
    return pic && !pic->pBits.empty() && pic->fZoom <= 1.0f;
}

void CVarnelView::OnModeSelect() {
    SetMouseMode(kModeSelect, g_.hCursorArrow);
}

void CVarnelView::OnModeMove() {
    SetMouseMode(kModeMove, g_.hCursorMove);
}

void CVarnelView::OnModeReserve() {
    // The fragment mode is never offered: no command cuts a fragment to drag.
}

void CVarnelView::OnModeMagnifier() {
    if (!CanUseLens()) return;
    // kNoLens hides the lens until a press places it.
    g_.nLensX = g_.nLensY = kNoLens;
    SetMouseMode(kModeLens, g_.hCursorLens);
}

void CVarnelView::OnModeZoomArea() {
    if (!CanUseLens()) return;
    g_.nLensX = g_.nLensY = kNoLens;
    // State 0 means the next press places the zoom area instead of marking inside it.
    g_.nZoomAreaState = 0;
    SetMouseMode(kModeZoomArea, g_.hCursorArrow);
}

// ---- helpers ----

void CVarnelView::ApplyCursor(platform::CursorHandle cursor) {
    setCursor(CursorFor(cursor));
}

void CVarnelView::SetPane(int pane, const std::string& text) {
    if (frame_) frame_->SetPaneText(pane, QString::fromStdString(text));
}

void CVarnelView::PlaceZoomArea(CPicture0& pic, int x, int y) {
    std::int32_t a = 0, b = 0;
    ScreenToImageTopDown(pic, x, y, a, b);
    g_.nLensX = x;
    g_.nLensY = y;
    g_.nLensPicX = a;
    g_.nLensPicY = b;
    // The area's origin is set so that picture point (a, b) drawn at factor f lands under the
    // press point: x = 300, a = 100, f = 2 gives nZoomAreaX = 100. The products are done in 64
    // bits, then clamped.
    const std::int64_t f = LensFactor(g_);
    g_.nZoomAreaX = Clamp32(x - f * a, INT32_MIN, INT32_MAX);
    g_.nZoomAreaY = Clamp32(y - f * b, INT32_MIN, INT32_MAX);
    g_.nContourPoints = 0;
    g_.nContourIndex = 0;
    g_.fContourLength = 0;
    // The area is painted before the state becomes 1, so the next press and release already map
    // through it.
    repaint();  // at once
    g_.nZoomAreaState = 1;
}

// The picture-pixel step of a figure or vertex drag: the whole way from the press point divided
// by the zoom, less what earlier steps already moved.
void CVarnelView::DragStepInPicture(const CPicture0& pic, int x, int y, std::int32_t& dx,
                                    std::int32_t& dy) {
    // The picture step is measured from the press point rather than from the last move, so
    // truncation does not drift. At zoom 2, three moves of 1 screen pixel each give totals 0, 1,
    // 1, so dx is 0, 1, 0, where truncating each step alone would give 0 every time.
    nDragDX = x - nLastX;
    nDragDY = y - nLastY;
    const double z = pic.fZoom > 0.0f ? pic.fZoom : 1.0;
    const auto totalX = Clamp32(static_cast<std::int64_t>((static_cast<double>(x) - nPressX) / z),
                                -(1 << 30), 1 << 30);
    const auto totalY = Clamp32(static_cast<std::int64_t>((static_cast<double>(y) - nPressY) / z),
                                -(1 << 30), 1 << 30);
    dx = totalX - nDragDoneX;
    dy = totalY - nDragDoneY;
    nDragDoneX = totalX;
    nDragDoneY = totalY;
}

// ---- left button press ----

void CVarnelView::OnLButtonDown(std::uint32_t flags, int x, int y) {
    setFocus();
    // Every press starts with no polygon, vertex or figure hit; AfterPicturePress sets the hits
    // again.
    g_.bPolyStarted = 0;
    g_.bVertexHit = g_.bFigureHit = 0;
    CPicture0* cur = CurrentPicture();
    if (!cur) return;

    // With Ctrl held the press adds to the current selection; otherwise picture and object marks
    // are cleared first.
    const std::int32_t toggle = (flags & kMkControl) ? 1 : 0;
    if (!toggle) {
        ClearPictureSelection(g_.pPictures, g_.nPictures);
        ClearObjectMarks(*cur);
    }
    DeselectFigures(*cur);
    // Draw mode sees the press before any hit test, whatever the mouse mode.
    DrawModeClick(*this, g_, *cur, x, y);

    if (g_.nMouseMode == kModeZoomArea && g_.nZoomAreaState == 1) {
        std::int32_t px = 0, py = 0;
        // With a zoom area placed, the press is mapped through it into the picture; the -1/+1
        // shift matches the one on release, and the result becomes the start of the rectangle.
        ZoomAreaToImage(*cur, LensFactor(g_), g_.nZoomAreaX, g_.nZoomAreaY, x, y, px, py);
        px -= 1;
        py += 1;
        cur->nRoiX1 = px;
        cur->nRoiY1 = py;
        std::int32_t k = 0;
        if (HitTestObject(*cur, toggle, px, py, &k))
            SetPane(3, platform::FormatC("x: %d  y: %d  Nrect: %d", px, py, k));
    }
    // Without an area yet, a plain press places one and skips the picture hit test and the drag
    // baseline.
    if (g_.nMouseMode == kModeZoomArea && !toggle && g_.nZoomAreaState == 0) {
        PlaceZoomArea(*cur, x, y);
        return;
    }
    g_.nFragmentHit = HitTestFragment(*cur, x, y);

    std::int32_t hit = 0;
    // The zoom-area mode never switches the current picture.
    if (HitTestPicture(g_.pPictures, g_.nPictures, x, y, g_.bTransparency, hit) &&
        g_.nMouseMode != kModeZoomArea) {
        g_.nCurPicture = hit;
        AfterPicturePress(g_.pPictures[hit], toggle, x, y);
    }
    ClearRubberBand();
    // The press point is the baseline for DragStepInPicture and the band; the moved totals start
    // again from zero.
    nPressX = nLastX = x;
    nPressY = nLastY = y;
    nDragDoneX = nDragDoneY = 0;
}

void CVarnelView::AfterPicturePress(CPicture0& pic, std::int32_t toggle, int x, int y) {
    std::int32_t ix = 0, iy = 0;
    ScreenToImage(pic, x, y, ix, iy);
    if (g_.nMouseMode == kModeSelect) {
        // Only select mode looks for figures; a vertex hit takes priority, and the figure test
        // runs only without one.
        g_.bVertexHit =
            FindFigureVertexAt(pic, ix, iy, kVertexTolerance, g_.nHitFigure, g_.nHitVertex);
        if (!g_.bVertexHit) g_.bFigureHit = FindFigureAt(pic, ix, iy, g_.nHitFigure);
        if (g_.bVertexHit || g_.bFigureHit) {
            pic.nCurFig = g_.nHitFigure;
            if (frame_) frame_->RefillVisibleTables(false);
        }
    }
    // The rectangle starts at the press point in image coordinates; release sets its other corner.
    pic.nRoiX1 = ix;
    pic.nRoiY1 = iy;
    // Ctrl flips the picture's selection; a plain press always selects it.
    pic.bSelected = toggle ? Flipped(pic.bSelected) : 1;
    ShowPointStatus(
        g_, pic, [this](int pane, const std::string& text) { SetPane(pane, text); }, toggle, x, y);
    OnRedrawView();
    // The zoom commands are checked by offset from kCmdZoom1to1, and the channel commands from
    // kCmdChannelRgb, so both id ranges must be consecutive.
    const int zoomId = platform::kCmdZoom1to1 + ZoomToIndex(pic);
    for (int id = platform::kCmdZoom1to1; id <= platform::kCmdZoom4to1; ++id)
        router_.SetChecked(id, id == zoomId);
    SetBarPosition(vbar_, pic.nScrollY);
    SetBarPosition(hbar_, pic.nScrollX);
    const int channelId = platform::kCmdChannelRgb + pic.nChannel;
    for (int id = platform::kCmdChannelRgb; id <= platform::kCmdChannelGrey; ++id)
        router_.SetChecked(id, id == channelId);
    if (frame_) frame_->RefillVisibleTables(true);
}

// ---- mouse move ----

bool CVarnelView::DragFigure(CPicture0& pic, int x, int y) {
    CFig* fig = FigureAt(pic, g_.nHitFigure);
    std::int32_t dx = 0, dy = 0;
    // The step is taken even with no figure, so nDragDoneX/Y keep pace with the pointer.
    DragStepInPicture(pic, x, y, dx, dy);
    // A figure hidden meanwhile stays where it is.
    if (fig && fig->bHidden == 0) MoveFigure(*fig, dx, dy);
    OnRedrawView();
    nLastX = x;
    nLastY = y;
    return true;
}

bool CVarnelView::DragVertex(CPicture0& pic, int x, int y) {
    CFig* fig = FigureAt(pic, g_.nHitFigure);
    // Curves, closed curves, texts and angles keep their shape.
    if (!fig || fig->bHidden != 0 || !(fig->nType < kFigCurve || fig->nType == kFigSegment))
        return true;
    std::int32_t dx = 0, dy = 0;
    DragStepInPicture(pic, x, y, dx, dy);
    MoveFigureVertex(*fig, g_.nHitVertex, dx, dy);
    if (frame_) frame_->RefillVisibleTables(false);
    OnRedrawView();
    nLastX = x;
    nLastY = y;
    return true;
}

void CVarnelView::MovePicture(CPicture0& pic, int x, int y) {
    // Moved by the screen delta since the last event, clamped to half the 32-bit range; the scroll
    // position is the negated origin.
    pic.nX0 = Clamp32(std::int64_t{pic.nX0} + x - nLastX, INT32_MIN / 2, INT32_MAX / 2);
    pic.nY0 = Clamp32(std::int64_t{pic.nY0} + y - nLastY, INT32_MIN / 2, INT32_MAX / 2);
    ComputeVisibleRect(pic);
    pic.nScrollX = -pic.nX0;
    pic.nScrollY = -pic.nY0;
    nLastX = x;
    nLastY = y;
    SetBarPosition(vbar_, pic.nScrollY);
    SetBarPosition(hbar_, pic.nScrollX);
    // While a camera stream or video shows its single picture, the origin is kept in
    // nKeepX0/nKeepY0.
    if ((g_.bCameraStream != 0 || g_.bVideoOpen != 0) && g_.nPictures == 1) {
        g_.nKeepX0 = pic.nX0;
        g_.nKeepY0 = pic.nY0;
    }
    OnRedrawView();
}

void CVarnelView::OnMouseMove(std::uint32_t flags, int x, int y) {
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    if (!g_.hCursorMode.Loaded())
        g_.hCursorMode = g_.hCursorArrow.Loaded() ? g_.hCursorArrow
                                                  : platform::CursorHandle{platform::kCursorArrow};
    std::int32_t ix = 0, iy = 0;
    ScreenToImage(*cur, x, y, ix, iy);

    // Hovering only looks: it shows the hand but selects nothing.
    bool hovered = false;
    // Hover testing runs only in select mode, outside draw mode, and with figures shown.
    if (g_.nMouseMode == kModeSelect && g_.bDrawMode == 0 && g_.bHideFigures == 0) {
        std::int32_t vertex = 0;
        hovered = ProbeFigureVertexAt(*cur, ix, iy, kVertexTolerance, vertex) >= 0 ||
                  ProbeFigureAt(*cur, ix, iy) >= 0;
    }
    if (hovered) {
        // bHoverArmed and bCursorChanged make the cursor change once per enter or leave, not on
        // every move.
        if (g_.bHoverArmed == 1) {
            ApplyCursor(g_.hCursorHand);
            g_.bHoverArmed = 0;
            g_.bCursorChanged = 1;
        }
    } else {
        g_.bHoverArmed = 1;
        if (g_.bCursorChanged == 1) {
            ApplyCursor(g_.hCursorMode);
            g_.bCursorChanged = 0;
        }
    }

    const bool button = (flags & kMkLButton) != 0;
    // A fragment drag adds each screen delta to the fragment offset directly, with no zoom
    // scaling.
    if (button && g_.nMouseMode == kModeFragment && g_.nFragmentHit) {
        nDragDX = x - nLastX;
        nDragDY = y - nLastY;
        cur->nFragX = Clamp32(std::int64_t{cur->nFragX} + nDragDX, INT32_MIN / 2, INT32_MAX / 2);
        cur->nFragY = Clamp32(std::int64_t{cur->nFragY} + nDragDY, INT32_MIN / 2, INT32_MAX / 2);
        OnRedrawView();
        nLastX = x;
        nLastY = y;
        return;
    }
    // A figure is dragged whole only when no vertex was hit, and never in draw mode.
    if (button && g_.bFigureHit && !g_.bVertexHit && g_.bDrawMode == 0) {
        DragFigure(*cur, x, y);
        return;
    }
    if (button && g_.bVertexHit && g_.bDrawMode == 0) {
        DragVertex(*cur, x, y);
        return;
    }
    const bool drawModes = g_.nMouseMode == kModeSelect || g_.nMouseMode == kModeZoomArea;
    // Draw-mode drags are handled in select and zoom-area modes; the move ends there, skipping
    // status and lens.
    if (button && drawModes && g_.bDrawMode != 0) {
        DrawModeDrag(*this, g_, *cur, x, y);
        OnRedrawView();
        return;
    }
    // A three-point angle's band follows the pointer with no button held, until three points
    // exist.
    if (g_.nMouseMode == kModeSelect && g_.bDrawMode != 0 && g_.nFigureType == kFigAngle &&
        g_.nContourIndex < 3) {
        SetBand(nPressX, nPressY, x, y);
        StoreBandMeasures(*this, g_, *cur);
        OnRedrawView();
    }
    // The cursor's status text reaches pane 0 on every move that is not a drag.
    SetPane(0, CursorStatusText(g_, *cur, x, y));
    std::int32_t a = 0, b = 0;
    ScreenToImageTopDown(*cur, x, y, a, b);
    // The round lens follows the pointer only while the button is held.
    if (button && g_.nMouseMode == kModeLens) {
        g_.nLensX = x;
        g_.nLensY = y;
        g_.nLensPicX = a;
        g_.nLensPicY = b;
        OnRedrawView();
    }
    if (button && g_.nMouseMode == kModeMove) MovePicture(*cur, x, y);
}

// ---- left button release ----

void CVarnelView::AddManualObject(CPicture0& pic) {
    // Half sizes in integer division: a width of 21 gives 10 on each side of the click.
    const std::int64_t w = g_.params.nManualObjWidth / 2;
    const std::int64_t h = g_.params.nManualObjHeight / 2;
    std::int64_t x1 = pic.nRoiX1, y1 = pic.nRoiY1, x2 = pic.nRoiX2, y2 = pic.nRoiY2;
    // If the rectangle has zero extent in either direction, it counts as a click.
    if (!(pic.nRoiX1 != pic.nRoiX2 && pic.nRoiY1 != pic.nRoiY2)) {
        // A click: a box of the manual size centred on it.
        x1 -= w;
        y1 -= h;
        x2 += w;
        y2 += h;
    }
    // Objects lie inside their picture, like the ones the finder finds.
    const std::int64_t right = std::int64_t{pic.nWidth} - 1, top = std::int64_t{pic.nHeight} - 1;
    if (!AppendManualObject(pic, Clamp32(x1, 0, right), Clamp32(y1, 0, top), Clamp32(x2, 0, right),
                            Clamp32(y2, 0, top))) {
        platform::Warn(platform::msg::kObjectListFull);
        return;
    }
    OnRedrawView();
    if (frame_) frame_->ShowObjectCount(pic.nObjects);
}

void CVarnelView::OnLButtonUp(std::uint32_t flags, int x, int y) {
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    // Hits last only for one press-drag-release; clearing them stops a later move from dragging.
    g_.bVertexHit = g_.bFigureHit = 0;
    const std::int32_t toggle = (flags & kMkControl) ? 1 : 0;
    const bool drawing = g_.bDrawMode != 0;
    // Puts the rectangle's corners in ascending order in each axis.
    auto order = [cur] {
        if (cur->nRoiX1 > cur->nRoiX2) std::swap(cur->nRoiX1, cur->nRoiX2);
        if (cur->nRoiY1 > cur->nRoiY2) std::swap(cur->nRoiY1, cur->nRoiY2);
    };
    // Outside the zoom area the release point is the rectangle's second corner, in image
    // coordinates.
    if (g_.nMouseMode != kModeZoomArea) {
        std::int32_t ix = 0, iy = 0;
        ScreenToImage(*cur, x, y, ix, iy);
        cur->nRoiX2 = ix;
        cur->nRoiY2 = iy;
        // A line keeps its direction.
        if (!(drawing && g_.nFigureType == kFigLine)) order();
    }
    // The release is mapped through the zoom area with the same -1/+1 shift as the press; here the
    // corners are reordered only when drawing a figure that is not a line.
    if (g_.nMouseMode == kModeZoomArea && g_.nZoomAreaState == 1) {
        std::int32_t px = 0, py = 0;
        ZoomAreaToImage(*cur, LensFactor(g_), g_.nZoomAreaX, g_.nZoomAreaY, x, y, px, py);
        cur->nRoiX2 = px - 1;
        cur->nRoiY2 = py + 1;
        if (drawing && g_.nFigureType != kFigLine) order();
    }
    // Without an area yet, a plain release places it, as a press does.
    if (g_.nMouseMode == kModeZoomArea && !toggle && g_.nZoomAreaState == 0) {
        PlaceZoomArea(*cur, x, y);
        return;
    }
    if (g_.nMouseMode == kModeLens && !toggle) {
        // The round lens shows only while the button is held.
        g_.nLensX = g_.nLensY = kNoLens;
        repaint();
        return;
    }
    // The release goes to draw mode before a manual object is added, and the object uses the
    // rectangle set above.
    DrawModeRelease(*this, g_, *cur, x, y);
    if ((g_.nMouseMode == kModeSelect || g_.nMouseMode == kModeZoomArea) && g_.bObjManual != 0)
        AddManualObject(*cur);
}

// ---- right button ----

void CVarnelView::OnRButtonDown(std::uint32_t, int, int) {
    // A right press hides the lens, drops an unfinished figure and lets the next left press place
    // a new zoom area.
    g_.nLensX = g_.nLensY = kNoLens;
    if (g_.bDrawMode != 0) CancelFigureInProgress();
    OnRedrawView();
    g_.nZoomAreaState = 0;
}

// ---- keys ----

void CVarnelView::OnDeleteKey() {
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    // First the marked objects, then the selected current figure, else the picture itself.
    const std::int32_t objects = ObjectListCount(*cur);
    if (objects > 0) {
        CompactObjects(*cur);
        if (ObjectListCount(*cur) < objects) {
            OnRedrawView();
            return;
        }
    }
    const CFig* fig = FigureAt(*cur, cur->nCurFig);
    // A figure is deleted only if it is the current one and selected; otherwise the whole picture
    // goes.
    if (!cur->figs.empty() && fig && fig->bSelected == 1) {
        doc_.DeleteFig(cur->nCurFig);
        if (frame_) frame_->RefillVisibleTables(false);
        OnRedrawView();
        return;
    }
    // The picture goes with everything it owns, its figures included.
    doc_.DeletePicture(g_.nCurPicture);
    OnRedrawView();
    if (frame_) frame_->RefillVisibleTables(true);
}

void CVarnelView::OnKeyDown(int key) {
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    QPoint cursor = QCursor::pos();
    const bool overlay = g_.bTransparency != 0;
    // The arrows move the picture's origin by one screen pixel in transparency mode, otherwise the
    // system cursor by one pixel.
    auto step = [&](int dx, int dy) {
        if (overlay) {
            cur->nX0 += dx;
            cur->nY0 += dy;
        } else {
            cursor += QPoint(dx, dy);
        }
    };
    switch (key) {
        case Qt::Key_Left:
            step(-1, 0);
            break;
        case Qt::Key_Up:
            step(0, -1);
            break;
        case Qt::Key_Right:
            step(1, 0);
            break;
        case Qt::Key_Down:
            step(0, 1);
            break;
        case Qt::Key_Delete:
            OnDeleteKey();
            break;
        case Qt::Key_Escape:
            if (g_.bDrawMode != 0) CancelFigureInProgress();
            break;
        case Qt::Key_F3:
            g_.bHideFigures = Flipped(g_.bHideFigures);
            OnRedrawView();
            break;
        case Qt::Key_F4:
            g_.bLabelsOff = Flipped(g_.bLabelsOff);
            // F4 sets every figure of the current picture to the new global label state,
            // overriding any figure's own setting.
            for (CFig& fig : cur->figs) fig.bNoLabels = g_.bLabelsOff;
            OnRedrawView();
            break;
        default:
            break;
    }
    // In transparency mode every key redraws; otherwise the cursor is moved only when an arrow
    // changed its position.
    if (overlay) {
        OnRedrawView();
    } else if (cursor != QCursor::pos()) {
        QCursor::setPos(cursor);
    }
}

// ---- Qt events ----

namespace {

// Converts Qt's held buttons and Ctrl into the view's flags; Qt leaves the released button out of
// buttons() on release, so kMkLButton is clear there.
std::uint32_t KeyFlags(const QMouseEvent* e) {
    std::uint32_t flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= CVarnelView::kMkLButton;
    if (e->buttons() & Qt::RightButton) flags |= CVarnelView::kMkRButton;
    if (e->modifiers() & Qt::ControlModifier) flags |= CVarnelView::kMkControl;
    return flags;
}

}  // namespace

void CVarnelView::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(KeyFlags(event), p.x(), p.y());
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(KeyFlags(event), p.x(), p.y());
    }
    // The base handler still sees the event after the view has handled it.
    QWidget::mousePressEvent(event);
}

void CVarnelView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    OnMouseMove(KeyFlags(event), p.x(), p.y());
    QWidget::mouseMoveEvent(event);
}

void CVarnelView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) OnLButtonUp(KeyFlags(event), p.x(), p.y());
    QWidget::mouseReleaseEvent(event);
}

void CVarnelView::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(event->key());
    // Keys are accepted here and not passed on to the parent widget.
    event->accept();
}

// ---- outlines with the current pen ----

void CVarnelView::DrawRectWithCurrentPen(platform::DeviceContext& dc, int x1, int y1, int x2,
                                         int y2) {
    // The outline ends where it began, so the rectangle is closed.
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y1);
    dc.LineTo(x2, y2);
    dc.LineTo(x1, y2);
    dc.LineTo(x1, y1);
}

void CVarnelView::DrawLineWithCurrentPen(platform::DeviceContext& dc, int x1, int y1, int x2,
                                         int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}
