#include <algorithm>
#include <cstring>

#include "picture/param_record.h"
#include "picture/scale0.h"

std::vector<std::uint8_t> SerializeParamRecord(const ParamRecord& p) {
    platform::ByteWriter w;
    w.Bytes(p.reserved, sizeof p.reserved);
    w.U32(p.clrFigure);
    w.U32(p.clrFigureText);
    w.I32(p.bScaleUnits);
    w.I32(p.nScalePixels);
    w.F32(p.fScaleValue);
    w.Chars(p.szScaleUnit);
    w.I32(p.nThresholdStart);
    w.I32(p.nThresholdStep);
    w.I32(p.nThresholdCount);
    w.I32(p.nAreaMin);
    w.I32(p.nAreaMax);
    w.I32(p.nDelta);
    w.I32(p.nQ);
    w.I32(p.nManualObjWidth);
    w.I32(p.nManualObjHeight);
    w.F32(p.fPrintScale);
    return w.Take();
}

void OverlayParamRecord(ParamRecord& p, std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> image = SerializeParamRecord(p);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), image.size()), image.begin());
    platform::ByteReader r(image);
    r.Bytes(p.reserved, sizeof p.reserved);
    p.clrFigure = r.U32();
    p.clrFigureText = r.U32();
    p.bScaleUnits = r.I32();
    p.nScalePixels = r.I32();
    p.fScaleValue = r.F32();
    r.Chars(p.szScaleUnit);
    p.nThresholdStart = r.I32();
    p.nThresholdStep = r.I32();
    p.nThresholdCount = r.I32();
    p.nAreaMin = r.I32();
    p.nAreaMax = r.I32();
    p.nDelta = r.I32();
    p.nQ = r.I32();
    p.nManualObjWidth = r.I32();
    p.nManualObjHeight = r.I32();
    p.fPrintScale = r.F32();
}

void WriteScale0(platform::ByteWriter& out, const CScale0& row) {
    out.I32(row.reserved0);
    out.I32(row.nPixels);
    out.F32(row.fValue);
    out.Chars(row.szUnit);
    out.I32(row.w);
    out.I32(row.h);
    out.I32(row.nObjective);
    out.Bytes(row.reserved32, sizeof row.reserved32);
}

bool ReadScale0(platform::ByteReader& in, CScale0& row) {
    if (in.Remaining() < kScale0Size) return false;
    row.reserved0 = in.I32();
    row.nPixels = in.I32();
    row.fValue = in.F32();
    in.Chars(row.szUnit);
    row.w = in.I32();
    row.h = in.I32();
    row.nObjective = in.I32();
    in.Bytes(row.reserved32, sizeof row.reserved32);
    return in.Ok();
}
