#include "picture/fig_io.h"

void WriteFigRecord(platform::ByteWriter& out, const CFig& fig) {
    out.I32(fig.nType);
    out.I32(fig.nX1);
    out.I32(fig.nY1);
    out.I32(fig.nX2);
    out.I32(fig.nY2);
    out.I32(fig.nWidth);
    out.I32(fig.nHeight);
    out.Chars(fig.szText);
    out.I32(fig.bSelected);
    out.I32(fig.nReserved292);
    out.I32(fig.bHidden);
    out.I32(fig.bNoLabels);
    out.U32(fig.clrLine);
    out.U32(fig.clrText);
    out.F32(fig.fPerimeter);
    out.F32(fig.fArea);
    out.F32(fig.fPerimeterCal);
    out.F32(fig.fAreaCal);
    out.F32(fig.fWidthCal);
    out.F32(fig.fHeightCal);
    out.Bytes(fig.reserved336, sizeof fig.reserved336);
    out.I32(fig.nPoints);
    out.U32(0);  // the point-list word carries no address in a file
}

void WriteFigPoints(platform::ByteWriter& out, const CFig& fig) {
    for (std::int32_t i = 0; i < fig.nPoints; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const FigPoint p = k < fig.pPoints.size() ? fig.pPoints[k] : FigPoint{};
        out.I32(p.x);
        out.I32(p.y);
    }
}

bool ReadFig(platform::ByteReader& in, CFig& fig) {
    if (in.Remaining() < static_cast<std::size_t>(kFigRecordSize)) return false;
    CFig f;
    f.nType = in.I32();
    f.nX1 = in.I32();
    f.nY1 = in.I32();
    f.nX2 = in.I32();
    f.nY2 = in.I32();
    f.nWidth = in.I32();
    f.nHeight = in.I32();
    in.Chars(f.szText);
    f.bSelected = in.I32();
    f.nReserved292 = in.I32();
    f.bHidden = in.I32();
    f.bNoLabels = in.I32();
    f.clrLine = in.U32();
    f.clrText = in.U32();
    f.fPerimeter = in.F32();
    f.fArea = in.F32();
    f.fPerimeterCal = in.F32();
    f.fAreaCal = in.F32();
    f.fWidthCal = in.F32();
    f.fHeightCal = in.F32();
    in.Bytes(f.reserved336, sizeof f.reserved336);
    f.nPoints = in.I32();
    in.U32();  // the writer's address: meaningless here
    if (!in.Ok() || f.nPoints < 0) return false;
    const auto n = static_cast<std::size_t>(f.nPoints);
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
