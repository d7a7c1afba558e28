#include "app/engine_setup.h"

#include "app/varnelview.h"
#include "app/view_draw_mode.h"
#include "picture/contour_fill.h"
#include "picture/display_copy.h"
#include "picture/draw/draw_picture.h"
#include "picture/draw/fig_draw.h"
#include "picture/draw/figure_in_progress.h"
#include "picture/draw/magnifier.h"
#include "picture/draw/object_draw.h"
#include "picture/draw/overlay_draw.h"
#include "picture/fig_create.h"
#include "picture/snapshot_file.h"
#include "picture/varneldoc.h"
#include "picture/visible_rect.h"
#include "processing/levels.h"

void InstallViewEngine() {
    CVarnelView::Engine e;
    e.drawPicture = [](platform::DeviceContext& dc, CPicture0& pic) { DrawPicture(dc, pic); };
    e.pictureCoversItsRect = PictureCoversItsRect;
    e.drawObjects = [](platform::DeviceContext& dc, CPicture0& pic) { DrawObjects(dc, pic); };
    e.drawFigures = [](platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic) {
        DrawFigures(dc, g, pic);
    };
    e.drawBlendedPair = [](platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                           const platform::Region&, const platform::Region&,
                           float percent) { DrawBlendedPair(dc, p0, p1, percent); };
    e.drawDifferencePair = [](platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                              const platform::Region&, const platform::Region&,
                              float) { DrawDifferencePair(dc, p0, p1); };
    e.drawRoundMagnifier = [](platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic, int cx,
                              int cy) { DrawRoundMagnifier(dc, g, pic, cx, cy); };
    e.drawSquareMagnifier = [](platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic, int cx,
                               int cy) { DrawSquareMagnifier(dc, g, pic, cx, cy); };
    e.drawFigureInProgress = [](platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                const RubberBand& band, int cx,
                                int cy) { DrawFigureInProgress(dc, g, pic, band, cx, cy); };
    e.drawModeClick = DrawModeClick;
    e.drawModeDrag = DrawModeDrag;
    e.drawModeRelease = DrawModeRelease;
    e.updateDisplayCopy = [](CPicture0& pic) { UpdateDisplayCopy(pic); };
    e.applyLevelsToDisplay = [](CPicture0& pic, const LevelsParams& levels) {
        ApplyLevelsToDisplay(pic, levels);
    };
    e.computeVisibleRect = [](CPicture0& pic, int w, int h) { ComputeVisibleRect(pic, w, h); };
    CVarnelView::InstallDefaultEngine(std::move(e));
    SetSnapshotLevelsStep(
        [](CPicture0& pic, const LevelsParams& levels) { ApplyLevelsToDisplay(pic, levels); });
}

void InstallFigureBuilders(CVarnelDoc& doc) {
    CVarnelDoc::FigureBuilders b;
    b.create = [](CGlobalState& g) { return CreateCurrentFigure(g); };
    b.fillClosed = [](CGlobalState& g) { return FillClosedContour(g); };
    doc.SetFigureBuilders(std::move(b));
}
