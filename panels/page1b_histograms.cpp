// The histogram page's histograms: building them, their table, and the chart's commands.
#include <algorithm>

#include "panels/calib_grid.h"
#include "panels/page1b.h"
#include "picture/global_state.h"
#include "picture/processing_rect.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/ui_services.h"
#include "processing/brightness_histogram.h"
#include "processing/iterative_threshold.h"

namespace {

// The start level and step count that OnHistogram passes to IterativeThreshold; the live histogram
// passes the same numbers as literals.
constexpr int kThresholdStart = 125;
constexpr int kThresholdSteps = 10;
// Upper limits for StepScale's X and Y indices; Y's is the last filled entry of CGraph's scale
// table, so the index never leaves the filled part.
constexpr int kXScaleTop = 150;
constexpr int kYScaleTop = CGraph::kFilledScaleEntries - 1;

// Splits a platform colour value into red, green and blue for Qt.
QColor ColourOf(platform::ColorRef c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

}  // namespace

// Clamps the stored index into 0..nGists-1 and writes it back, so later reads of g_.nCurGist are
// in range; e.g. nCurGist 5 with 3 histograms becomes 2. With no histograms the index is returned
// unchanged, so callers check nGists first.
std::int32_t CPage1b::CurrentGist() {
    if (g_.nGists > 0) g_.nCurGist = std::clamp(g_.nCurGist, 0, g_.nGists - 1);
    return g_.nCurGist;
}

void CPage1b::PostRedraw() {
    router_.Post(platform::kCmdRedraw);
}

void CPage1b::FillTable() {
    // Histogram k goes in row k+1; row 0 is not written here, and an empty list still leaves that
    // one row.
    grid_->SetRowCount(g_.nGists + 1);
    // While the levels preview runs, the current histogram is the live one: its threshold shows.
    const std::int32_t live =
        liveShown_ && g_.nGists > 0 ? std::clamp(g_.nCurGist, 0, g_.nGists - 1) : -1;
    for (std::int32_t k = 0; k < g_.nGists; ++k) {
        const CGist& gist = g_.pGists[k];
        // Only the current histogram's row takes the live threshold; every other row shows its
        // stored one.
        const std::int32_t threshold = k == live ? live_.nThreshold : gist.nThreshold;
        const char* format = k == g_.nCurGist ? "%d*   lim: %d" : "%d   lim: %d";
        grid_->SetText(k + 1, 0, QString::fromStdString(platform::FormatC(format, k, threshold)));
        // A hidden histogram's colour cell is white; the others take palette colour k mod 24, so
        // histogram 24 repeats histogram 0's colour.
        const platform::ColorRef colour = gist.bHidden ? 0xFFFFFF : graph_.PaletteColour(k % 24);
        grid_->SetCellBackground(k + 1, 1, ColourOf(colour));
    }
    grid_->Redraw();
}

// Counts the current picture's processing rectangle into g_.gistWork, finds its threshold, then
// either overwrites the current histogram or appends a new one.
void CPage1b::OnHistogram() {
    CPicture0* pic = CurrentPicture();
    if (pic == nullptr) return;
    // Reads the check box, so m_bNewGist decides below whether to replace or add.
    UpdateData(true);
    {
        const platform::WaitCursor wait;
        // An empty work record, so no bins or fields of an earlier build remain.
        g_.gistWork = CGist{};
        if (!g_.gistWork.pBins.Allocate(kGistBins)) {
            platform::Warn(platform::msg::kNoMemory);
            return;
        }
        SetProcessingRect(g_, *pic, g_.bMarkedArea);
        if (!ComputeHistogram(g_, *pic, true)) {
            // A failed count leaves the work record empty again.
            g_.gistWork = CGist{};
            platform::Warn(platform::msg::kNoMemory);
            return;
        }
        IterativeThreshold(g_.gistWork.pBins.data(), kThresholdStart, kThresholdSteps,
                           &g_.gistWork.nThreshold);
        // Replacement needs the box unchecked and at least one histogram; with none, the first
        // build always adds.
        if (!m_bNewGist && g_.nGists > 0) {
            // The current histogram takes the new bins and fields.
            g_.pGists[CurrentGist()] = std::move(g_.gistWork);
            g_.gistWork = CGist{};
        } else {
            doc_.AddGist();
        }
        // Only the first histogram fits the Y scale to its bins; later ones keep the scale in use.
        if (g_.nGists == 1) graph_.AutoScaleY(g_.pGists[0].pBins.data(), kGistBins);
    }
    DropLiveHistogram();
    FillTable();
    Redraw();
}

void CPage1b::RefreshHistograms(int flag) {
    if (g_.nGists == 1 && flag == 0) graph_.AutoScaleY(g_.pGists[0].pBins.data(), kGistBins);
    FillTable();
    Redraw();
}

void CPage1b::OnAutoScaleY() {
    // Fits the Y scale to the current histogram, not histogram 0.
    if (g_.nGists > 0) graph_.AutoScaleY(g_.pGists[CurrentGist()].pBins.data(), kGistBins);
    Redraw();
}

void CPage1b::StepScale(bool y, int delta) {
    std::int32_t& index = y ? graph_.nYScaleIndex : graph_.nXScaleIndex;
    // Example: a Y index at kYScaleTop with delta +1 stays at kYScaleTop, and fYStep is set again
    // from that entry.
    index = std::clamp(index + delta, 0, y ? kYScaleTop : kXScaleTop);
    (y ? graph_.fYStep : graph_.fXStep) = (y ? graph_.yScale : graph_.xScale)[index];
    Redraw();
}

void CPage1b::OnToggleGrid() {
    graph_.bGrid = graph_.bGrid ? 0 : 1;
    Redraw();
}

void CPage1b::OnToggleDisplayMode() {
    m_nDrawMode = m_nDrawMode ? 0 : 1;
    UpdateData(false);
    Redraw();
}

void CPage1b::OnDeleteHistogram() {
    if (g_.nGists <= 0) return;
    doc_.DeleteGist(CurrentGist());
    DropLiveHistogram();
    // The redraw request goes to the router with Post, while the page's chart is redrawn directly
    // below.
    PostRedraw();
    FillTable();
    Redraw();
}

void CPage1b::OnDeleteAllHistograms() {
    if (g_.nGists <= 0) return;
    doc_.DeleteAllGists();
    DropLiveHistogram();
    PostRedraw();
    FillTable();
    Redraw();
}

void CPage1b::OnGridClick(int row, int col) {
    // Row 0 and rows past the last histogram are ignored; row r selects histogram r-1.
    if (g_.nGists <= 0 || row < 1 || row > g_.nGists) return;
    g_.nCurGist = row - 1;
    // A click in the colour column also toggles that histogram's hidden flag; FillTable then
    // paints its cell white or in its colour.
    if (col == 1) g_.pGists[row - 1].bHidden = g_.pGists[row - 1].bHidden ? 0 : 1;
    // The live histogram stood for the histogram that was current.
    DropLiveHistogram();
    PostRedraw();
    FillTable();
    Redraw();
}
