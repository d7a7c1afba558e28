// The statistics page's chart: drawing, its scale and scroll commands, and its image for the
// report.
#include <QAction>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "panels/page3b.h"
#include "picture/draw/dc_bitmaps.h"
#include "picture/global_state.h"
#include "platform/codec/codec_library.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"

namespace {

constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr int kChartCells = 5;  // cells the axes are drawn with
// This corner of the 640x480 memory image is cleared to white before each draw; the rest of the
// image is left as it is.
constexpr int kFilledWidth = 580;
constexpr int kFilledHeight = 400;

// The X extent of a histogram in chart units, as a whole number the X scaling can take.
std::int32_t Extent(double value) {
    // The negated test sends NaN, zero and negative extents to 0. Values at or above the int32
    // maximum saturate there, and the rest are truncated, so 12.7 gives 12.
    if (!(value > 0)) return 0;
    return value >= std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

}  // namespace

void CPage3b::DrawChartIntoMemory() {
    QPainter painter(&memory_);
    platform::DeviceContext dc(painter);
    dc.FillSolidRect(0, 0, kFilledWidth, kFilledHeight, kWhite);
    // The whole chart is redrawn on every call, so the image follows the current histogram list,
    // scale and display mode.
    const std::string caption = g_.params.bScaleUnits != 0
                                    ? std::string(platform::FixedView(g_.params.szScaleUnit))
                                    : platform::Utf8ToCp1251("пиксел");
    chart_.DrawSizeHistogramAxes(dc, kChartCells, 0.0f, false, caption);
    // A null histogram array counts as no histograms, whatever nGists2 says.
    const int n = g_.pGists2 ? g_.nGists2 : 0;
    for (int i = 0; i < n; ++i) {
        const CGist2& h = g_.pGists2[i];
        // Skipped histograms keep their index, so colours stay tied to list position: histogram 25
        // shares colour 1 with histogram 1.
        if (h.pPercent.empty() || h.bHidden != 0) continue;
        // No more intervals are drawn than there are stored percentages.
        const int count = std::min<std::int64_t>(h.nIntervals, h.pPercent.size());
        // The interval width is turned into shown units. For example, 4 pixels at 0.5 units per
        // pixel give 2 for a length, or 4 × 0.25 = 1 for an area.
        chart_.DrawStepHistogram(dc, h.pPercent.data(), h.fIntervalWidth * UnitFactor(g_, h.nKind),
                                 count, i % kChartColours, displayMode_);
    }
}

void CPage3b::DrawChart(platform::DeviceContext& dc) {
    DrawChartIntoMemory();
    // Only the chartArea-sized top-left corner of the memory image reaches the surface, placed at
    // chartArea's top-left.
    dc.Painter().drawImage(chartArea_.topLeft(), memory_,
                           QRect(0, 0, chartArea_.width(), chartArea_.height()));
}

void CPage3b::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::DeviceContext dc(painter);
    DrawChart(dc);
}

bool CPage3b::SaveChartImage(CGlobalState& g, const std::string& path, platform::Status* status) {
    platform::Status st;
    auto fail = [&](platform::Status s) {
        if (status) *status = std::move(s);
        return false;
    };
    // No histograms is not an error: returning false with an OK status lets the report leave the
    // chart out instead of failing.
    if (g.nGists2 <= 0 || !g.pGists2) return fail(platform::CodecOk());
    DrawChartIntoMemory();
    // The previous report bitmap is dropped first, so none is kept after a later failure.
    g.hReportBitmap.reset();
    platform::Bitmap bmp;
    {
        QPainter painter(&memory_);
        platform::DeviceContext dc(painter);
        bmp = BitmapFromDCAligned(dc, 0, 0, frameRect_.width(), frameRect_.height());
    }
    if (!bmp.Valid()) return fail(platform::CodecFail(platform::CodecCode::kNoMemory));
    const std::int32_t w = bmp.width;
    const std::int32_t h = bmp.height;
    const std::int64_t stride = platform::DibStride(24, w);
    platform::ByteBuffer rows;
    if (!rows.Allocate(static_cast<std::size_t>(stride * h)))
        return fail(platform::CodecFail(platform::CodecCode::kNoMemory));
    const int bytesPixel = bmp.bitsPixel / 8;
    // Rows are written bottom-up with three bytes per pixel. With h = 401, output row 0 is bitmap
    // row 400, and any fourth byte of a pixel is dropped.
    for (std::int32_t r = 0; r < h; ++r) {
        const std::uint8_t* src = bmp.Row(h - 1 - r);
        std::uint8_t* dst = rows.data() + stride * r;
        for (std::int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + bytesPixel * x, 3);
    }
    // Size and bitmap are recorded before the codec runs, so they stay set even when saving fails.
    g.nReportImageWidth = w;
    g.nReportImageHeight = h;
    g.hReportBitmap = std::make_shared<platform::Bitmap>(std::move(bmp));
    const platform::CodecLibrary* lib = g.pfnImageDll;
    if (!lib) return fail(platform::CodecFail(platform::CodecCode::kNoLibrary));
    if (st = lib->CreateImage0(w, h); !st.Ok()) return fail(std::move(st));
    if (st = lib->SaveJPG24(path.c_str(), rows.data(), rows.size(), w, h); !st.Ok())
        return fail(std::move(st));
    if (status) *status = platform::CodecOk();
    return true;
}

// ---- commands ----

void CPage3b::OnAutoScaleXY() {
    // Only the current histogram drives the scales, and nothing happens when it is missing or
    // empty.
    if (g_.nGists2 <= 0 || !g_.pGists2) return;
    if (g_.nCurGist2 < 0 || g_.nCurGist2 >= g_.nGists2) return;
    const CGist2& h = g_.pGists2[g_.nCurGist2];
    if (h.pPercent.empty()) return;
    const int count = std::min<std::int64_t>(h.nIntervals, h.pPercent.size());
    chart_.AutoScaleY(h.pPercent.data(), count);
    // The extent is in shown units: 20 intervals of 2.5 pixels at 0.5 units per pixel give 25.
    const double extent = static_cast<double>(count) * static_cast<double>(h.fIntervalWidth) *
                          static_cast<double>(UnitFactor(g_, h.nKind));
    chart_.AutoScaleX(kChartCells, Extent(extent));
    Repaint();
}

void CPage3b::OnToggleGrid() {
    chart_.bGrid = chart_.bGrid != 0 ? 0 : 1;
    Repaint();
}

void CPage3b::OnToggleDisplayMode() {
    displayMode_ = displayMode_ != 0 ? 0 : 1;
    // The toolbar button's checked state mirrors the mode, so it appears pressed while bars are
    // filled.
    if (QAction* a = Action(kCmdDisplayMode)) a->setChecked(displayMode_ != 0);
    Repaint();
}

void CPage3b::OnScaleXDecrease() {
    // Both scale indices are clamped, to 0..150 for X and 0..kFilledScaleEntries-1 for Y, and the
    // step is re-read from the table even when the index stays put.
    chart_.nXScaleIndex = std::max(chart_.nXScaleIndex - 1, 0);
    chart_.fXStep = chart_.xScale[chart_.nXScaleIndex];
    Repaint();
}

void CPage3b::OnScaleXIncrease() {
    chart_.nXScaleIndex = std::min(chart_.nXScaleIndex + 1, 150);
    chart_.fXStep = chart_.xScale[chart_.nXScaleIndex];
    Repaint();
}

void CPage3b::OnScaleYDecrease() {
    chart_.nYScaleIndex = std::max(chart_.nYScaleIndex - 1, 0);
    chart_.fYStep = chart_.yScale[chart_.nYScaleIndex];
    Repaint();
}

void CPage3b::OnScaleYIncrease() {
    chart_.nYScaleIndex = std::min(chart_.nYScaleIndex + 1, CGraph::kFilledScaleEntries - 1);
    chart_.fYStep = chart_.yScale[chart_.nYScaleIndex];
    Repaint();
}

int CPage3b::OnHScroll(int code, int thumb) {
    int offset = chart_.nXOffset;
    // A line moves the offset by 1 and a page by 10, and the thumb codes jump to the thumb
    // position. Unknown codes keep the offset but still clamp and repaint.
    switch (code) {
        case kLineLeft:
            offset -= 1;
            break;
        case kLineRight:
            offset += 1;
            break;
        case kPageLeft:
            offset -= 10;
            break;
        case kPageRight:
            offset += 10;
            break;
        case kThumbPosition:
        case kThumbTrack:
            offset = thumb;
            break;
        case kLeftEdge:
            offset = 0;
            break;
        case kRightEdge:
            offset = kMaxXOffset;
            break;
        default:
            break;
    }
    // For example, 120 plus a page right becomes 125. The bar is set to the clamped value so that
    // it matches the chart.
    chart_.nXOffset = std::clamp(offset, 0, kMaxXOffset);
    hscroll_->setValue(chart_.nXOffset);
    Repaint();
    return chart_.nXOffset;
}
