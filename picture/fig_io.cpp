/*
 * Writes a figure as its fixed record followed by its points, and reads one back the same way.
 * ReadFig checks every size before it allocates, and it replaces the caller's figure only after
 * all reads have succeeded.
 */
#include "picture/fig_io.h"

void WriteFigRecord(platform::ByteWriter& out, const CFig& fig) {
    platform::WriteRecord(out, fig);
}

void WriteFigPoints(platform::ByteWriter& out, const CFig& fig) {
    for (std::int32_t i = 0; i < fig.nPoints; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // When nPoints is larger than the point block, the missing places are written as (0, 0),
        // so the count in the record always matches the points that follow.
        const FigPoint p = k < fig.pPoints.size() ? fig.pPoints[k] : FigPoint{};
        out.I32(p.x);
        out.I32(p.y);
    }
}

bool ReadFig(platform::ByteReader& in, CFig& fig) {
    if (in.Remaining() < static_cast<std::size_t>(kFigRecordSize)) return false;
    CFig f;
    platform::ReadRecord(in, f);
    if (!in.Ok() || f.nPoints < 0) return false;
    const auto n = static_cast<std::size_t>(f.nPoints);
    // Dividing the remaining bytes by 8, rather than multiplying n by 8, keeps this check free of
    // overflow for any count.
    if (in.Remaining() / kFigPointSize < n) return false;
    if (!f.pPoints.Allocate(n + 2)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        f.pPoints[i].x = in.I32();
        f.pPoints[i].y = in.I32();
    }
    if (!in.Ok()) return false;
    fig = std::move(f);
    return true;
}
