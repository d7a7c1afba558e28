/*
 * Binds the default FigureBuilder to CreateCurrentFigure and FillClosedContour. Real() returns one
 * function-local static that every document shares.
 */
#include "picture/contour_fill.h"
#include "picture/fig_create.h"
#include "picture/varneldoc.h"

CVarnelDoc::FigureBuilder& CVarnelDoc::FigureBuilder::Real() {
    static FigureBuilder builder;
    return builder;
}

bool CVarnelDoc::FigureBuilder::Create(CGlobalState& g) {
    return CreateCurrentFigure(g);
}

std::int64_t CVarnelDoc::FigureBuilder::FillClosed(CGlobalState& g) {
    return FillClosedContour(g);
}
