#pragma once
// CalibGrid: the small editable table of the calibration page. Row 0 is the one fixed header
// row and is addressed like the data rows, so a cell is (row, column) with data from row 1.
// Clicks and the end of an in-place edit are reported with the cell's row and column; the
// texts are held by the grid itself.

#include <QColor>
#include <QFont>
#include <QString>
#include <QTableWidget>
#include <vector>

class CalibGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int kHeaderHeight = 24;
    static constexpr int kRowHeight = 20;
    static const QColor kBackground;  // RGB(252, 252, 252): the grid outside its cells
    static const QColor kCellColour;  // RGB(248, 248, 248): a cell's default background

    // rows counts the header row.
    CalibGrid(int id, int rows, const std::vector<int>& widths, QWidget* parent = nullptr);

    int RowCount() const { return rowCount(); }
    // Keeps the texts of the rows that stay; new rows start empty with the default colour.
    void SetRowCount(int rows);
    // Empty outside the grid.
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);
    void SetHeaderFont(const QFont& font);
    void SetCellBackground(int row, int col, const QColor& colour);
    QColor CellBackground(int row, int col) const;
    // Whether in-place editing is allowed in a column (every column is at the start).
    void SetColumnEditable(int col, bool editable);
    bool ColumnEditable(int col) const;
    void Redraw() { viewport()->update(); }

    // Ends an in-place edit of the cell with the text, as typing it and pressing Enter does.
    void TypeInto(int row, int col, const QString& text);

  Q_SIGNALS:
    void CellClicked(int row, int col);
    void EditEnded(int row, int col);

  protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

  private:
    QTableWidgetItem* Cell(int row, int col) const;
    void InitRow(int row);

    std::vector<bool> editable_;
    QFont headerFont_;
    bool headerFontSet_ = false;
};
