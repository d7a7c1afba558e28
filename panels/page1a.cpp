/*
 * Mirrors the shared picture list into a CalibGrid whose row 0 holds headings and row i + 1
 * picture i, refilling it when shown, when the name column is resized and after each change. The
 * name cell is cut in its middle so the pixel-memory suffix stays whole. A click picks the current
 * picture and, on the view column, toggles its hidden flag. The buttons change the pictures
 * through the document, call whichever Shell hooks are set, and ask the router to redraw.
 */
#include "panels/page1a.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "panels/calib_grid.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/text.h"

namespace {

// Pixel widths of the index, name, size and view columns, in that order.
const std::vector<int> kGridWidths = {30, 160, 80, 40};
constexpr int kGridStartRows = 10;
// The colour table is cycled every 24 pictures.
constexpr int kColourCells = 24;

QColor ToColour(platform::ColorRef c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

}  // namespace

// Bytes are stride times height, taken in double: a 500-byte stride over 100 rows is 50,000 bytes,
// 0.0477 MB, shown as "  48.83 Kb"; exactly 1 MB is not above 1.0 and shows as "  1024.00 Kb".
std::string PictureTableSizeText(const CPicture0& pic) {
    const double bytes = static_cast<double>(platform::DibStride(pic.nBpp, pic.nWidth)) *
                         static_cast<double>(pic.nHeight);
    const double mb = bytes / 1048576.0;
    return mb > 1.0 ? platform::FormatC("  %.2f Mb", mb)
                    : platform::FormatC("  %.2f Kb", mb * 1024);
}

std::string PictureTableNameText(const CPicture0& pic) {
    return platform::FixedUtf8(pic.szName) + PictureTableSizeText(pic);
}

CPage1a::CPage1a(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage1a"));
    // Dialog units of the template (x 1.5, y 1.625 in pixels) for the four flat buttons.
    auto button = [this](int id, const char* text, int x) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setFlat(true);
        // For example x = 54 lands at pixel 81.
        b->setGeometry(x * 3 / 2, 3, 75, 23);
        return b;
    };
    connect(button(kCtlClear, "Очистить", 3), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(button(kCtlDelete, "Удалить", 54), &QPushButton::clicked, this,
            [this] { OnDeletePicture(); });
    connect(button(kCtlShowAll, "Показать ", 111), &QPushButton::clicked, this,
            [this] { OnShowAll(); });
    connect(button(kCtlHideAll, "Спрятать", 162), &QPushButton::clicked, this,
            [this] { OnHideAll(); });

    grid_ = new CalibGrid(kCtlGrid, kGridStartRows, kGridWidths, this);
    grid_->setGeometry(5, 35, 335, 215);
    const char* const heads[] = {"№", "Имя", "W x H", "Вид"};
    for (int c = 0; c < 4; ++c) {
        grid_->SetText(0, c, QString::fromUtf8(heads[c]));
        grid_->SetColumnEditable(c, false);
    }
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    connect(grid_, &CalibGrid::CellClicked, this, &CPage1a::OnGridClick);
    // A wider or narrower name column cuts the names anew.
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col) {
        // Only the name column's width matters; the other cells do not depend on width.
        if (col == kColName) FillPictureTable();
    });
}

void CPage1a::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The table is refilled only while it is shown, so it catches up when it appears.
    FillPictureTable();
}

void CPage1a::WriteIndexAndColour(int i) {
    const CPicture0& pic = g_.pPictures[i];
    const int row = i + 1;
    grid_->SetText(row, kColIndex,
                   i == g_.nCurPicture ? QStringLiteral("%1*").arg(i) : QString::number(i));
    grid_->SetCellBackground(
        row, kColView,
        pic.bHidden != 0 ? QColor(255, 255, 255) : ToColour(g_.clrTable[i % kColourCells]));
}

void CPage1a::FillPictureTable() {
    // A null picture array counts as no pictures, and the max below keeps a negative count from
    // leaving fewer rows than the heading.
    const int n = g_.pPictures ? g_.nPictures : 0;
    grid_->SetRowCount(std::max(n, 0) + 1);
    for (int i = 0; i < n; ++i) {
        const CPicture0& pic = g_.pPictures[i];
        const int row = i + 1;
        SetNameCell(row, pic);
        grid_->SetText(row, kColSize, QStringLiteral("%1 x %2").arg(pic.nWidth).arg(pic.nHeight));
        // The view cell carries no text; its background does the showing.
        grid_->SetText(row, kColView, QString());
        WriteIndexAndColour(i);
    }
    grid_->Redraw();
}

int CPage1a::NameRoom() const {
    // The cell less its grid line and the text margins the item painter keeps on both sides.
    const int margin =
        grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1;
    // For example a 160-pixel column with grid lines and a style margin of 2 leaves 160 - 1 - 6 =
    // 153 pixels.
    return grid_->columnWidth(kColName) - (grid_->showGrid() ? 1 : 0) - 2 * margin;
}

void CPage1a::SetNameCell(int row, const CPicture0& pic) {
    // A name too long for the column is cut in its middle, never the size after it.
    const QString name = QString::fromStdString(platform::FixedUtf8(pic.szName));
    const QString size = QString::fromStdString(PictureTableSizeText(pic));
    const QFontMetrics metrics = grid_->fontMetrics();
    // Clamped at 0, so when the size text alone fills the column the name shrinks to nothing and
    // the size still shows whole.
    const int room = std::max(NameRoom() - metrics.horizontalAdvance(size), 0);
    grid_->SetText(row, kColName, metrics.elidedText(name, Qt::ElideMiddle, room) + size);
    // The tooltip keeps the uncut name.
    if (QTableWidgetItem* cell = grid_->item(row, kColName)) cell->setToolTip(name + size);
}

void CPage1a::OnGridClick(int row, int col) {
    if (g_.nPictures <= 0 || !g_.pPictures) return;
    // Row 0, the headings, and rows past the last picture are ignored.
    if (row < 1 || row > g_.nPictures) return;
    g_.nCurPicture = row - 1;
    if (col == kColView) {
        CPicture0& pic = g_.pPictures[row - 1];
        pic.bHidden = pic.bHidden != 0 ? 0 : 1;
    }
    // Every row is rewritten because the star moves from the old current picture to the new one.
    for (int i = 0; i < g_.nPictures; ++i) WriteIndexAndColour(i);
    grid_->Redraw();
    router_.Post(platform::kCmdRedraw);
}

void CPage1a::ClearPictures() {
    // The shell hook runs before the document drops its pictures; the table is refilled before the
    // figure hook and the redraw.
    if (shell_.resetModesAndRefreshPages) shell_.resetModesAndRefreshPages();
    doc_.DeleteAllPictures();
    doc_.OnNewDocument();
    FillPictureTable();
    g_.bTransparency = 0;
    if (shell_.refillFigureTable) shell_.refillFigureTable();
    router_.Send(platform::kCmdRedraw);
}

void CPage1a::OnClear() {
    ClearPictures();
}

void CPage1a::OnDeletePicture() {
    // Without pictures there is nothing to delete.
    if (g_.nPictures <= 0 || !g_.pPictures) return;
    // The index is read before the shell hook and the deletion run.
    const std::int32_t k = g_.nCurPicture;
    if (shell_.resetModesAndRefreshPages) shell_.resetModesAndRefreshPages();
    doc_.DeletePicture(k);
    FillPictureTable();
    doc_.OnNewDocument();
    g_.bTransparency = 0;
    // The pictures that moved down carry their own figures; their mirrors follow them.
    for (std::int32_t i = k; i < g_.nPictures; ++i) doc_.CopyFigures(i);
    if (shell_.refillFigureTable) shell_.refillFigureTable();
    router_.Send(platform::kCmdRedraw);
}

void CPage1a::SetAllHidden(std::int32_t hidden) {
    // The null check is part of the loop test, so a missing array changes no picture.
    for (std::int32_t i = 0; i < g_.nPictures && g_.pPictures; ++i)
        g_.pPictures[i].bHidden = hidden;
    FillPictureTable();
    router_.Send(platform::kCmdRedraw);
}

void CPage1a::OnShowAll() {
    SetAllHidden(0);
}

void CPage1a::OnHideAll() {
    SetAllHidden(1);
}
