/*
 * Implements the view widget's painting and scrolling. Each paint first composes the whole scene
 * into the fixed-size scene image, then copies it into the client area beside the two scroll bars.
 * Composition takes one of two paths. Normally it draws every picture in index order with its
 * objects and figures, then the scale text, the lenses and the figure in progress. When
 * transparency or subtraction is on, it draws only the blended or difference pair of pictures 0
 * and 1. The scroll handlers act on the current picture chosen by the shared state's index: each
 * stores the new scroll value and origin in that picture before asking for a repaint. The
 * constructor sets the global view pointer and registers the view's commands, and the destructor
 * removes both again.
 */
#include "app/varnelview.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>

#include "app/cursors.h"
#include "app/figure_text_edit.h"
#include "app/mainfrm.h"
#include "app/printer_chooser.h"
#include "app/scene_painter.h"
#include "app/scroll_request.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"

// Set by each constructor; a destructor clears it only while it still points at that view, so a
// later view that took over is not cleared by an earlier one's destruction.
CVarnelView* g_pView = nullptr;

namespace {

// Half ranges of the scroll bars: each bar runs from the negative to the positive value, and the
// same bounds go into the scroll rules of OnVScroll and OnHScroll.
constexpr int kVScrollRange = 1200;
constexpr int kHScrollRange = 1600;

// Builds the colour from the three channels alone, so the result is fully opaque.
QColor ToQColor(platform::ColorRef c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

}  // namespace

// Tests each flag for exactly 1, as CanZoom, CanReorder and the undo checks do.
bool CVarnelView::OverlayOn() const {
    return g_.bTransparency == 1 || g_.bSubtraction == 1;
}

CVarnelView::CVarnelView(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
                         QWidget* parent)
    : QWidget(parent),
      g_(g),
      doc_(doc),
      router_(router),
      painter_(&ScenePainter::Real()),
      frame_(qobject_cast<CMainFrame*>(parent)),
      scene_(kSceneWidth, kSceneHeight, QImage::Format_RGB32),
      printerChooser_(&PrinterChooser::Real()) {
    g_pView = this;
    g_.nMouseMode = 0;
    // Every paint covers the whole widget itself (scene, strips beyond the scene and the corner
    // between the bars), so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Makes mouseMoveEvent receive moves with no button held as well.
    setMouseTracking(true);
    setMinimumSize(200, 200);

    // The scene is filled with the background at once, so the image holds defined pixels before
    // the first paint.
    scene_.fill(ToQColor(kSceneBackground));

    // The scroll bars belong to the current picture: -1200..1200 and -1600..1600, at 0.
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_->setRange(-kVScrollRange, kVScrollRange);
    hbar_->setRange(-kHScrollRange, kHScrollRange);
    // Single step 1 and page step 10 are the same as the first two values of the ScrollRule the
    // handlers use.
    for (QScrollBar* bar : {vbar_, hbar_}) {
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->setValue(0);
        bar->setCursor(Qt::ArrowCursor);
    }
    ConnectScrollRequests(vbar_, [this](int code, int thumb) { return OnVScroll(code, thumb); });
    ConnectScrollRequests(hbar_, [this](int code, int thumb) { return OnHScroll(code, thumb); });
    // Placed from the current size here; resizeEvent places the bars again on every size change.
    PlaceScrollBars();

    RegisterCommands();
    // The document's save-with-drawing hook renders through this view; the destructor empties it
    // before the view goes away.
    doc_.SetSaveWithDrawing(
        [this](const std::string& path) { return SavePictureWithDrawing(g_, path); });
}

CVarnelView::~CVarnelView() {
    // The hook and the View route both capture this view, so they are removed first.
    doc_.SetSaveWithDrawing({});
    router_.UnregisterRoute(platform::Route::View);
    if (g_pView == this) g_pView = nullptr;
    DetachTextEdit(g_, textEdit_);
}

// Uses the bars' size hints as their thickness: an 800 x 600 widget with 16-pixel bars gives a 784
// x 584 client area.
QRect CVarnelView::ClientRect() const {
    return QRect(0, 0, width() - vbar_->sizeHint().width(), height() - hbar_->sizeHint().height());
}

void CVarnelView::PlaceScrollBars() {
    const QRect client = ClientRect();
    // The vertical bar fills the strip right of the client area, the horizontal bar the strip
    // below it; the corner square where they would meet is painted by paintEvent.
    vbar_->setGeometry(client.width(), 0, width() - client.width(), client.height());
    hbar_->setGeometry(0, client.height(), client.width(), height() - client.height());
}

CPicture0* CVarnelView::CurrentPicture() const {
    // "No picture" is told by the count; the index is checked before it is used.
    if (g_.nPictures <= 0 || !g_.pPictures) return nullptr;
    // An index outside 0..nPictures-1 counts as no current picture instead of reading past the
    // array.
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

bool CVarnelView::HasPictures() const {
    // Needs both a positive count and an array; the drawing and resize loops check this before
    // indexing pPictures.
    return g_.nPictures > 0 && g_.pPictures;
}
bool CVarnelView::HasSeveralPictures() const {
    return HasPictures() && g_.nPictures >= 2;
}

// ---- the scene ----

void CVarnelView::ComposeScene() {
    QPainter painter(&scene_);
    platform::DeviceContext dc(painter);
    // Any nonzero overlay flag skips the full fill, because the overlay branch fills only what the
    // pair left uncovered.
    const bool overlay = HasPictures() && (g_.bTransparency != 0 || g_.bSubtraction != 0);
    if (!overlay) dc.FillSolidRect(0, 0, kSceneWidth, kSceneHeight, kSceneBackground);
    if (HasPictures()) {
        if (overlay) {
            // Nothing but the pair is drawn, and it covers its pixels whole: the background
            // goes around what it covered, so the scene is written once.
            dc.KeepCoveredRects();
            DrawOverlayPair(dc);
            // Starts from the whole scene and subtracts each rectangle the pair covered; QRegion
            // splits what remains into rectangles.
            QRegion rest(0, 0, kSceneWidth, kSceneHeight);
            for (const platform::Rect& r : dc.CoveredRects())
                rest -= QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
            // FillSolidRect is called with right and bottom edges here, hence left plus width and
            // top plus height.
            for (const QRect& r : rest)
                dc.FillSolidRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(),
                                 kSceneBackground);
        } else {
            DrawPictures(dc);
            DrawCalibrationText(dc, g_);
            DrawLensesAndContour(dc);
        }
        // Checked after drawing, on picture 0 only: the first paint after a load notifies the
        // document, and clearing the flag keeps that to one call.
        CPicture0& first = g_.pPictures[0];
        if (first.bJustLoaded == 1) {
            doc_.OnNewDocument();
            first.bJustLoaded = 0;
        }
    }
}

void CVarnelView::DrawOverlayPair(platform::DeviceContext& dc) {
    // Only the pair is drawn in an overlay mode; anything else shows the background alone.
    CPicture0* p = g_.pPictures;
    // Blending needs at least two pictures and subtraction exactly two; with both flags on,
    // neither branch draws and the scene keeps only the background.
    if (g_.nPictures > 1 && g_.bSubtraction == 0 && g_.bTransparency == 1) {
        painter_->BlendedPair(dc, p[0], p[1], g_.fBlendPercent);
    } else if (g_.nPictures == 2 && g_.bSubtraction == 1 && g_.bTransparency == 0) {
        painter_->DifferencePair(dc, p[0], p[1]);
    }
}

void CVarnelView::DrawPictures(platform::DeviceContext& dc) {
    // In index order, so later pictures lie on top.
    for (std::int32_t i = 0; i < g_.nPictures; ++i) {
        CPicture0& pic = g_.pPictures[i];
        // Every picture, hidden or not, takes the global cross flag on each paint.
        pic.bObjCrosses = g_.bObjCrosses;
        if (!pic.pBits.empty() && pic.bHidden == 0) painter_->Picture(dc, pic);
        // Objects and figures of a hidden picture are still shown.
        if (g_.bShowObjects != 0) painter_->Objects(dc, pic);
        if (g_.bHideFigures == 0) painter_->Figures(dc, g_, pic);
    }
}

void CVarnelView::DrawLensesAndContour(platform::DeviceContext& dc) {
    // Lenses and the figure in progress are drawn on the current picture only, after all pictures,
    // so they lie on top.
    CPicture0* cur = CurrentPicture();
    if (!cur) return;
    // Mode 3 draws the round magnifier and mode 4 the square one, both at the lens point and only
    // on a visible picture; the figure in progress is drawn in every mode.
    if (g_.nMouseMode == 3 && cur->bHidden == 0)
        painter_->RoundMagnifier(dc, g_, *cur, g_.nLensX, g_.nLensY);
    if (g_.nMouseMode == 4 && cur->bHidden == 0)
        painter_->SquareMagnifier(dc, g_, *cur, g_.nLensX, g_.nLensY);
    painter_->FigureInProgress(dc, g_, *cur, Band(), g_.nLensX, g_.nLensY);
}

void DrawCalibrationText(platform::DeviceContext& dc, const CGlobalState& g) {
    if (g.bShowScale == 0) return;
    const ParamRecord& p = g.params;
    // A scale of no pixels has no value per pixel to show (it would read "inf").
    if (p.nScalePixels < 1) return;
    // C's "%.2f" (ties as the C library rounds them), whatever the desktop's locale.
    const double perPixel = static_cast<double>(p.fScaleValue) / p.nScalePixels;
    // Example: 100 units over 50 pixels gives a value of 2.00 per pixel.
    const QString line = QString::fromStdString(platform::FormatC(
        "%.2f %s на пиксель", perPixel, platform::FixedUtf8(p.szScaleUnit).c_str()));
    // Cell height 18 pixels in "Arial Cyr" (or the nearest face), no smoothing, transparent.
    QPainter& painter = dc.Painter();
    // save and restore keep this font, pen and background mode from reaching later drawing on the
    // same painter.
    painter.save();
    QFont font(QStringLiteral("Arial Cyr"));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(18);
    const int cell = QFontMetrics(font).height();
    // A face whose cell is taller than 18 pixels shrinks in proportion: a 22-pixel cell gives 18 *
    // 18 / 22 = 14 pixels, and never less than 1.
    if (cell > 18) font.setPixelSize(std::max(1, 18 * 18 / cell));
    painter.setFont(font);
    painter.setPen(QColor(255, 0, 0));
    painter.setBackgroundMode(Qt::TransparentMode);
    // The baseline sits one ascent below y = 10, so the top of the text cell is at 10.
    painter.drawText(10, 10 + QFontMetrics(font).ascent(), line);
    painter.restore();
}

void CVarnelView::paintEvent(QPaintEvent*) {
    // The whole scene is recomposed on every paint, whatever region needs updating.
    ComposeScene();
    QPainter painter(this);
    const QRect client = ClientRect();
    // The clip keeps the scene image inside the client area when the widget is smaller than the
    // scene.
    painter.setClipRect(client);
    painter.drawImage(0, 0, scene_);
    // Client area beyond the scene shows the background as well.
    const QColor bg = ToQColor(kSceneBackground);
    if (client.width() > kSceneWidth)
        painter.fillRect(kSceneWidth, 0, client.width() - kSceneWidth, client.height(), bg);
    if (client.height() > kSceneHeight)
        painter.fillRect(0, kSceneHeight, client.width(), client.height() - kSceneHeight, bg);
    // Clipping is turned off to fill the corner square between the two bars with the window
    // colour.
    painter.setClipping(false);
    painter.fillRect(QRect(client.width(), client.height(), width() - client.width(),
                           height() - client.height()),
                     palette().window());
    if (frame_) frame_->SetDocumentTitle(QStringLiteral("M"));
}

void CVarnelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceScrollBars();
    const QRect client = ClientRect();
    // The shared view size excludes the bars, and every picture's visible rectangle is recomputed
    // from it.
    g_.nViewWidth = client.width();
    g_.nViewHeight = client.height();
    if (HasPictures())
        for (std::int32_t i = 0; i < g_.nPictures; ++i) ComputeVisibleRect(g_.pPictures[i]);
}

// ---- scroll bars ----

void CVarnelView::SetBarPosition(QScrollBar* bar, int pos) {
    // Blocks signals so that setting the position does not come back as a scroll request and
    // re-enter the handlers.
    const QSignalBlocker block(bar);
    bar->setValue(pos);
}

std::optional<int> CVarnelView::OnVScroll(int code, int thumb) {
    CPicture0* pic = CurrentPicture();
    // A picture without pixels does not scroll.
    if (!pic || pic->pBits.empty()) return std::nullopt;
    const ScrollRule rule{1, 10, -kVScrollRange, kVScrollRange, -kVScrollRange, kVScrollRange};
    pic->nScrollY = ApplyScrollRequest(rule, code, pic->nScrollY, thumb);
    SetBarPosition(vbar_, pic->nScrollY);
    // The origin is the negated scroll value: a bar value of 30 puts the picture's nY0 at -30.
    pic->nY0 = -pic->nScrollY;
    OnRedrawView();
    return pic->nScrollY;
}

std::optional<int> CVarnelView::OnHScroll(int code, int thumb) {
    CPicture0* pic = CurrentPicture();
    if (!pic || pic->pBits.empty()) return std::nullopt;
    const ScrollRule rule{1, 10, -kHScrollRange, kHScrollRange, -kHScrollRange, kHScrollRange};
    pic->nScrollX = ApplyScrollRequest(rule, code, pic->nScrollX, thumb);
    SetBarPosition(hbar_, pic->nScrollX);
    // Same rule horizontally: nX0 is always minus nScrollX after a scroll.
    pic->nX0 = -pic->nScrollX;
    OnRedrawView();
    return pic->nScrollX;
}

// ---- display-copy steps ----

void CVarnelView::UpdateDisplayCopy(CPicture0& pic) {
    // These go through painter_, so a painter given by SetPainter takes over; the visible
    // rectangle uses the client size stored by resizeEvent.
    painter_->DisplayCopy(pic);
}

void CVarnelView::ComputeVisibleRect(CPicture0& pic) {
    painter_->VisibleRect(pic, g_.nViewWidth, g_.nViewHeight);
}
