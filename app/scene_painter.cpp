/*
 * Each virtual method of the default painter passes its arguments unchanged to one free drawing or
 * display routine and returns nothing of its own. A subclass can therefore replace single steps
 * while the rest still run the real routines. Real() hands out one shared default instance.
 */
#include "app/scene_painter.h"

#include "picture/display_copy.h"
#include "picture/draw/draw_picture.h"
#include "picture/draw/fig_draw.h"
#include "picture/draw/figure_in_progress.h"
#include "picture/draw/magnifier.h"
#include "picture/draw/object_draw.h"
#include "picture/draw/overlay_draw.h"
#include "picture/visible_rect.h"
#include "processing/levels.h"

// A function-local static is built on the first call, with initialisation the language makes
// thread-safe, and every later call returns the same object until program exit.
ScenePainter& ScenePainter::Real() {
    static ScenePainter painter;
    return painter;
}

void ScenePainter::Picture(platform::DeviceContext& dc, CPicture0& pic) {
    DrawPicture(dc, pic);
}

void ScenePainter::Objects(platform::DeviceContext& dc, CPicture0& pic) {
    DrawObjects(dc, pic);
}

void ScenePainter::Figures(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic) {
    DrawFigures(dc, g, pic);
}

// The percent is forwarded as given; this layer neither checks nor rescales it.
void ScenePainter::BlendedPair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1,
                               float percent) {
    DrawBlendedPair(dc, p0, p1, percent);
}

void ScenePainter::DifferencePair(platform::DeviceContext& dc, CPicture0& p0, CPicture0& p1) {
    DrawDifferencePair(dc, p0, p1);
}

void ScenePainter::RoundMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                  int cx, int cy) {
    DrawRoundMagnifier(dc, g, pic, cx, cy);
}

void ScenePainter::SquareMagnifier(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                   int cx, int cy) {
    DrawSquareMagnifier(dc, g, pic, cx, cy);
}

// The rubber band goes by const reference, so the drawing routine reads the view's band without
// changing it.
void ScenePainter::FigureInProgress(platform::DeviceContext& dc, CGlobalState& g, CPicture0& pic,
                                    const RubberBand& band, int cx, int cy) {
    DrawFigureInProgress(dc, g, pic, band, cx, cy);
}

// This method and the two below take no device context: they work on the picture alone, not on a
// paint surface.
void ScenePainter::DisplayCopy(CPicture0& pic) {
    UpdateDisplayCopy(pic);
}

void ScenePainter::LevelsToDisplay(CPicture0& pic, const LevelsParams& levels) {
    ApplyLevelsToDisplay(pic, levels);
}

// The view's width and height are forwarded unchanged, in whatever units the view passes.
void ScenePainter::VisibleRect(CPicture0& pic, int viewWidth, int viewHeight) {
    ComputeVisibleRect(pic, viewWidth, viewHeight);
}
