/*
 * Wraps a table widget as a fixed-size grid whose row 0 is a header made of ordinary items. Every
 * cell, header included, gets its own item when its row is created, so the accessors always find
 * one inside the grid and return empty or do nothing outside it. A per-column editable flag sets
 * the item flags both for existing rows and for rows added later, and a header font set once is
 * applied the same way. Both the closing of an in-place edit and TypeInto end by emitting
 * EditEnded with the cell's row and column.
 */
#include "panels/calib_grid.h"

#include <QHeaderView>

const QColor CalibGrid::kBackground(252, 252, 252);
const QColor CalibGrid::kCellColour(248, 248, 248);

CalibGrid::CalibGrid(int id, int rows, const std::vector<int>& widths, QWidget* parent)
    : QTableWidget(0, static_cast<int>(widths.size()), parent), editable_(widths.size(), true) {
    setObjectName(QString::number(id));
    // The header is the grid's own row 0; there is no fixed column.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) setColumnWidth(c, widths[c]);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setSortingEnabled(false);
    // A cell too narrow for its text shows the text's start, as a grid cell does: an index such as
    // "14*" in a 20-pixel column must not turn into an ellipsis.
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, kBackground);
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);
    // Rows are built last and from zero, so every cell of every row, header included, receives its
    // item in InitRow.
    SetRowCount(rows);
    connect(this, &QTableWidget::cellClicked, this, &CalibGrid::CellClicked);
}

QTableWidgetItem* CalibGrid::Cell(int row, int col) const {
    // Bounds are checked first, so Text, SetText and the background accessors quietly do nothing
    // outside the grid.
    if (row < 0 || col < 0 || row >= rowCount() || col >= columnCount()) return nullptr;
    return item(row, col);
}

void CalibGrid::InitRow(int row) {
    setRowHeight(row, row == 0 ? kHeaderHeight : kRowHeight);
    for (int c = 0; c < columnCount(); ++c) {
        auto* cell = new QTableWidgetItem;
        if (row == 0) {
            // The fixed header row: never edited or selected.
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setTextAlignment(Qt::AlignCenter);
            if (headerFontSet_) cell->setFont(headerFont_);
        } else {
            cell->setBackground(kCellColour);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Editability comes from editable_, so rows added after SetColumnEditable follow the
            // column's current setting.
            if (editable_[static_cast<std::size_t>(c)]) flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
        }
        setItem(row, c, cell);
    }
}

void CalibGrid::SetRowCount(int rows) {
    const int before = rowCount();
    if (rows < 0) rows = 0;
    setRowCount(rows);
    // Only rows from the old count on are built: growing from 3 to 5 rows initialises rows 3 and
    // 4, and shrinking builds none.
    for (int r = before; r < rows; ++r) InitRow(r);
}

QString CalibGrid::Text(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    return cell ? cell->text() : QString();
}

void CalibGrid::SetText(int row, int col, const QString& text) {
    if (QTableWidgetItem* cell = Cell(row, col)) cell->setText(text);
}

void CalibGrid::SetHeaderFont(const QFont& font) {
    // The font is remembered so that a header row created later, when the grid had no rows yet,
    // also gets it.
    headerFont_ = font;
    headerFontSet_ = true;
    if (rowCount() == 0) return;
    for (int c = 0; c < columnCount(); ++c) item(0, c)->setFont(font);
}

void CalibGrid::SetCellBackground(int row, int col, const QColor& colour) {
    if (QTableWidgetItem* cell = Cell(row, col)) cell->setBackground(colour);
}

QColor CalibGrid::CellBackground(int row, int col) const {
    const QTableWidgetItem* cell = Cell(row, col);
    return cell ? cell->background().color() : QColor();
}

void CalibGrid::SetColumnEditable(int col, bool editable) {
    if (col < 0 || col >= columnCount()) return;
    editable_[static_cast<std::size_t>(col)] = editable;
    // Starts at 1 to leave the header row's fixed flags alone.
    for (int r = 1; r < rowCount(); ++r) {
        QTableWidgetItem* cell = item(r, col);
        Qt::ItemFlags flags = cell->flags();
        cell->setFlags(editable ? flags | Qt::ItemIsEditable : flags & ~Qt::ItemIsEditable);
    }
}

bool CalibGrid::ColumnEditable(int col) const {
    return col >= 0 && col < columnCount() && editable_[static_cast<std::size_t>(col)];
}

void CalibGrid::TypeInto(int row, int col, const QString& text) {
    // Row 0, locked columns and cells outside the grid are refused, as the item flags refuse an
    // in-place edit there.
    if (row < 1 || !ColumnEditable(col) || !Cell(row, col)) return;
    SetText(row, col, text);
    emit EditEnded(row, col);
}

void CalibGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The edited cell is the current one; read it before the base class may move on.
    const QModelIndex edited = currentIndex();
    QTableWidget::closeEditor(editor, hint);
    // Emitted whatever the hint is, so an edit that is cancelled is reported too.
    if (edited.isValid()) emit EditEnded(edited.row(), edited.column());
}
