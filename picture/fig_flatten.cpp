/*
 * Serializes a picture's figures into the state block. The count, current index and calibration
 * are copied first. Each record and its points are then written in order to a byte buffer, which
 * is copied into pStoredFigs.
 */
#include "picture/fig_flatten.h"

#include <cstring>

#include "picture/fig_io.h"

bool FlattenFigures(FiguresState& g, const CPicture0& pic) {
    g.nStoredFigs = static_cast<std::int32_t>(pic.figs.size());
    g.nStoredCurFig = pic.nCurFig;
    g.bStoredCalibrated = pic.bCalibrated;
    g.nStoredScalePixels = pic.nScalePixels;
    g.fStoredScaleValue = pic.fScaleValue;
    platform::ByteWriter out;
    for (const CFig& fig : pic.figs) {
        WriteFigRecord(out, fig);
        WriteFigPoints(out, fig);
    }
    if (!g.pStoredFigs.Allocate(out.Size())) {
        g.nStoredFigs = 0;
        return false;
    }
    // The copy is skipped for an empty set, because memcpy must not be given a null pointer even
    // for zero bytes.
    if (out.Size()) std::memcpy(g.pStoredFigs.data(), out.Data().data(), out.Size());
    return true;
}
