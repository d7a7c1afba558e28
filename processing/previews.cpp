/*
 * Builds slider previews in the picture's adjusted copy. Each entry picks a source with
 * PreviewSource, refreshes the whole adjusted copy from it with CopySourceToAdjusted, and then
 * rewrites only PreviewArea (or the whole source) of that copy with a point, differentiation or
 * running-mean step. Because the copy is refilled from the source on every call, no preview ever
 * builds on an earlier one.
 */
#include "processing/previews.h"

#include <cstring>

#include "processing/differentiate.h"
#include "processing/pixel_block.h"
#include "processing/point_kernel.h"
#include "processing/running_mean.h"

namespace {

PixelBlock BlockWithHeader(platform::ByteBuffer& bits, const platform::BitmapInfoHeader& h) {
    return BlockOver(bits, h.biBitCount, h.biWidth, h.biHeight);
}

// The picture's own bits are used only at zoom 1 or more and when it is 8-bit or nChannel is 0;
// otherwise the first display header describes pDispBits. An empty block means there is nothing to
// preview, and callers report that as success.
PixelBlock PreviewSource(CPicture0& pic) {
    if (pic.fZoom >= 1.0f && (pic.nBpp == 8 || pic.nChannel == 0)) {
        if (!pic.pbi) return {};
        return BlockWithHeader(pic.pBits, pic.pbi->bmiHeader);
    }
    if (pic.pDispInfo.empty()) return {};
    return BlockWithHeader(pic.pDispBits, pic.pDispInfo[0].bmiHeader);
}

// The processing rectangle in source pixels: scaled by the zoom (truncated) below 1.
PixelRect PreviewArea(const CPicture0& pic, const PixelBlock& src) {
    PixelRect r{pic.nRoiX1, pic.nRoiY1, pic.nRoiX2, pic.nRoiY2};
    if (pic.fZoom < 1.0f) {
        auto scale = [&](std::int32_t v) {
            // The cast truncates toward zero: at zoom 0.5 the rectangle 10,20..101,51 becomes
            // 5,10..50,25, since 101 x 0.5 = 50.5 gives 50.
            return static_cast<std::int32_t>(static_cast<float>(v) * pic.fZoom);
        };
        r = PixelRect{scale(r.x1), scale(r.y1), scale(r.x2), scale(r.y2)};
    }
    return ClipRect(r, src);
}

// Copies the whole source into the adjusted copy and returns that copy as a block of the
// source's layout (empty when the memory cannot be had).
PixelBlock CopySourceToAdjusted(CPicture0& pic, const PixelBlock& src) {
    // The buffer is grown only when it is smaller than the source; a larger one is reused, and its
    // bytes past src.Size() are left as they were.
    if (pic.pAdjustedBits.size() < src.Size() &&
        !pic.pAdjustedBits.AllocateForOverwrite(src.Size()))
        return {};
    std::memcpy(pic.pAdjustedBits.data(), src.bits, src.Size());
    return PixelBlock{pic.pAdjustedBits.data(), src.stride, src.width, src.height,
                      src.bytesPerPixel};
}

BytePlanes EveryByte(const PixelBlock& px) {
    // An 8-bit block has one byte plane at offset 0 and a 24-bit block has three at offsets 0, 1
    // and 2, so the point operation reaches every byte of each pixel.
    return px.bytesPerPixel == 1 ? BytePlanes{1, {0, 0, 0}} : BytePlanes{3, {0, 1, 2}};
}

bool Averaging(CPicture0& pic, std::int32_t n, bool wholeSource, bool columns, bool only8) {
    const PixelBlock src = PreviewSource(pic);
    // These early returns come before the copy, so the adjusted copy keeps whatever it held
    // before.
    if (!src || n < 2 || (only8 && src.bytesPerPixel != 1)) return true;
    const PixelRect area = wholeSource ? WholeRect(src) : PreviewArea(pic, src);
    const PixelBlock adj = CopySourceToAdjusted(pic, src);
    if (!adj) return false;
    // The column pass runs on adj after the row pass, so it averages the row means already written
    // there; a failed row pass skips the columns.
    if (!RunningMeanRows(adj, area, n)) return false;
    return !columns || RunningMeanColumns(adj, area, n);
}

}  // namespace

bool PreviewUnchanged(CPicture0& pic) {
    const PixelBlock src = PreviewSource(pic);
    return !src || static_cast<bool>(CopySourceToAdjusted(pic, src));
}

bool PreviewThresholdBand(const LevelsState& g, CPicture0& pic) {
    const PixelBlock src = PreviewSource(pic);
    if (!src) return true;
    // Only the low byte of each slider is kept, so 300 acts as 44.
    const int t1 = g.nThreshold1 & 0xFF, t2 = g.nThreshold2 & 0xFF;
    const PixelBlock adj = CopySourceToAdjusted(pic, src);
    if (!adj) return false;
    const PixelRect area = PreviewArea(pic, src);
    // An empty band blacks every byte of the area; pixels outside the area still show the source
    // because the copy was taken first.
    if (t1 >= t2) {
        ApplyPointOp(adj, area, EveryByte(adj), [](unsigned char) -> unsigned char { return 0; });
        return true;
    }
    // T1 < v <= T2 as one unsigned compare: v - (T1 + 1) <= T2 - T1 - 1.
    const auto base = static_cast<unsigned char>(t1 + 1);
    // With T1 = 10 and T2 = 20, base is 11 and span is 9. Then v = 11 gives 0 and v = 20 gives 9,
    // both kept; v = 10 wraps to 255 and v = 21 gives 10, both rejected.
    const auto span = static_cast<unsigned char>(t2 - t1 - 1);
    ApplyPointOp(adj, area, EveryByte(adj), [base, span](unsigned char v) -> unsigned char {
        return static_cast<unsigned char>(v - base) <= span ? 255 : 0;
    });
    return true;
}

bool PreviewDifferentiation(const LevelsState& g, CPicture0& pic) {
    const PixelBlock src = PreviewSource(pic);
    if (!src) return true;
    // The differentiation reads src and writes adj, so each gradient comes from untouched source
    // levels rather than from values already replaced.
    const PixelBlock adj = CopySourceToAdjusted(pic, src);
    if (!adj) return false;
    // The slider's integer is compared with the float gradient as a float.
    DifferentiateArea(src, adj, PreviewArea(pic, src),
                      FirstEdgeSum(static_cast<float>(g.nDifferentiation)));
    return true;
}

bool PreviewAveraging(const LevelsState& g, CPicture0& pic) {
    // The three averaging entries differ only in their flags. This one works on the area with both
    // passes at any depth, the next on the whole source with rows only, and the last on the whole
    // source with both passes, 8-bit only.
    return Averaging(pic, g.nAveraging, false, true, false);
}

bool PreviewRowAveraging(const LevelsState& g, CPicture0& pic) {
    return Averaging(pic, g.nAveraging, true, false, false);
}

bool PreviewAveragingWhole8(const LevelsState& g, CPicture0& pic) {
    return Averaging(pic, g.nAveraging, true, true, true);
}
