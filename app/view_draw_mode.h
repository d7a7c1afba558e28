#pragma once
// Drawing a new figure with the mouse in draw mode: the press, drag and release steps that feed
// the contour or the rubber band for each figure type, open the text box of a text figure and
// keep the lengths the live labels and the calibration panel read. The view runs them from its
// mouse handlers; the figure itself is made by the add-figure command.

class CVarnelView;
struct CGlobalState;
struct CPicture0;

void DrawModeClick(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y);
void DrawModeDrag(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y);
void DrawModeRelease(CVarnelView& view, CGlobalState& g, CPicture0& pic, int x, int y);

// The length in picture pixels of the view's band into CGlobalState::fLineLength (line) or
// CGlobalState::fPolyLength (polyline, polygon, three-point angle), after each band move.
void StoreBandMeasures(const CVarnelView& view, CGlobalState& g, const CPicture0& pic);
