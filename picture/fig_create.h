#pragma once
// Building a measured figure in the work record (CGlobalState::figWork) from the dragged
// rectangle or the drawn contour, and recomputing its box and measures after its points change.

#include <cstdint>

#include "picture/fig.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"

// Builds figWork for the current tool (CGlobalState::nFigureType): box figures (rectangle,
// ellipse, line, text, segment) from the picture's processing-rectangle fields as the view left
// them, the others from the contour. False when the tool is not a figure type or the point block
// cannot be had.
bool CreateFigure(CGlobalState& g, const CPicture0& pic);

// The contour-built part of CreateFigure (polyline, polygon, curves, three-point angle); closed
// types get the first point repeated at the end.
bool CreateFigureFromContour(CGlobalState& g, const CPicture0& pic);

// CreateFigure for the current picture of the state block's mirror: the builder the document's
// add-figure command takes (CVarnelDoc::FigureBuilders::create). False, nothing built, when the
// contour holds fewer points than the type is made from (MinContourPoints).
bool CreateCurrentFigure(CGlobalState& g);

// Recomputes box, outline, perimeter, width, height and area after vertex `vertex` moved (any
// index for figures without a fixed box).
void UpdateFigureGeometry(CFig& fig, std::int32_t vertex);

// Perimeter (Ramanujan's approximation) and area of the ellipse inscribed in a box of the given
// width and height, with half-axes of exactly half the box.
void EllipseMeasures(std::int32_t width, std::int32_t height, double& perimeter, double& area);
