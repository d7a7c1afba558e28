/*
 * Runs the calibration page: it builds its controls, moves values between the edits, two CalibGrid
 * tables and the shared state g_, and turns a row or cell into the current scale. The current
 * scale goes from the edits through UpdateData(true) into the members, and OnSetCurrentScale then
 * copies it into g_.params and the current picture and asks for a redraw. Grid 1200 mirrors the
 * document's scale records in g_.pScales, each record built in g_.scaleWork before
 * doc_.AddScale(). Grid 1201 mirrors g_.objectiveTable. The selections are kept in g_.nCurScale,
 * g_.nObjectiveRow and g_.nObjectiveCol, and each Read* call rebuilds state from cell text before
 * a Fill* call redraws it.
 */
#include "panels/page5.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "panels/calib_grid.h"
#include "panels/dialog_fields.h"
#include "picture/global_state.h"
#include "picture/objective_table_file.h"
#include "picture/scale_table_file.h"
#include "picture/varneldoc.h"
#include "platform/binio.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

// Column widths of the two grids.
const std::vector<int> kGrid1Widths = {25, 45, 45, 40, 45, 55, 55};
// Nine equal columns: w, h, then the seven objective columns.
const std::vector<int> kGrid2Widths(9, 52);

// The selected cell of grid 1201.
const QColor kSelectedCell(64, 248, 248);

// Only the starting size: FillScaleGrid resets the row count to the number of scales plus the
// header row.
constexpr int kScaleGridStartRows = 20;
// One header row plus a row for each table row, so table row r sits in grid row r + 1.
constexpr int kObjectiveGridRows = kObjectiveRows + 1;
// Objective k is in grid column k + 2, after the w and h columns.
constexpr int kObjectiveColumns = 7;
constexpr std::size_t kEyepieceChars = 255;

// A cell's leading number as the C library's atoi takes it: blanks, an optional sign, digits;
// anything else ends it, no number gives 0. Values beyond 32 bits stop at the limits.
std::int32_t CellInt(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t i = s.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    bool negative = false;
    // A sign is consumed whichever it is, and only '-' makes the result negative.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    std::int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Capping the running value at 2^32 keeps a long digit run from overflowing 64 bits. For
        // example, "99999999999" stops at 4294967296 and the clamp below gives INT32_MAX, or
        // INT32_MIN with a leading '-'.
        v = std::min<std::int64_t>(v * 10 + (s[i] - '0'), std::int64_t{1} << 32);
    }
    if (negative) v = -v;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// A cell's leading number as atof takes it, with '.' as the decimal point whatever the
// locale; no number, and an infinite or not-a-number result, give 0.
double CellDouble(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t i = s.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string::npos) return 0;
    // from_chars rejects a leading '+', so one is skipped, but not before a second sign. "+2.5"
    // gives 2.5, while "+-5" still fails and gives 0.
    if (s[i] == '+' && i + 1 < s.size() && s[i + 1] != '-' && s[i + 1] != '+') ++i;
    double v = 0;
    // from_chars needs no leading blanks, which were skipped above. It always reads '.' as the
    // decimal point, and it accepts "inf" and "nan", so the finiteness check below is needed.
    const auto [end, ec] = std::from_chars(s.data() + i, s.data() + s.size(), v);
    (void)end;
    if (ec != std::errc() || !std::isfinite(v)) return 0;
    return v;
}

// A finite number with '.' as the decimal point; not-a-number and infinity are refused, since
// they would spoil every calibrated measurement.
bool ParseDialogFloat(const QString& text, float& value) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    // The C locale takes '.' whatever the user's locale, and the whole trimmed text must be a
    // number, so "1.5mm" is refused.
    const double v = QLocale::c().toDouble(t, &ok);
    // A value beyond the float range would turn into infinity when cast, so "1e39" is refused
    // here.
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(v);
    return true;
}

// Strings read from the table files are code page 1251 and pass through UTF-8 on their way into a
// QString.
QString Cp1251Text(std::string_view bytes) {
    return QString::fromStdString(platform::Cp1251ToUtf8(bytes));
}

}  // namespace

CPage5::CPage5(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage5"));
    // Edit() finds the controls by object name, so the edits must exist before ParamsToDialog
    // fills them.
    BuildControls();
    // Grid 1200 shows its records from the first refill on.
    ParamsToDialog(g_);
}

// ---- controls ----

void CPage5::BuildControls() {
    // Labels get no id, and nothing looks them up later.
    auto label = [this](const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(x, y, w, 18);
        return l;
    };
    // Edits and buttons take their id as object name, which is how Edit() and Button() find them.
    auto edit = [this](int id, int x, int y, int w) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(id));
        e->setGeometry(x, y, w, 22);
        return e;
    };
    auto button = [this](int id, const char* text, int x, int y, int w) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(x, y, w, 24);
        return b;
    };

    // Variant 1: scale rows.
    label("Вариант калибровки 1", 8, 4, 300);
    // Row 0 of each grid holds the column headings set below.
    grid1_ = new CalibGrid(kCtlGrid1, kScaleGridStartRows, kGrid1Widths, this);
    grid1_->setGeometry(5, 25, 335, 151);
    const char* const heads1[] = {"№", "w", "h", "10х", "Текст", "Пикселы", "м,мм,мкм"};
    for (int c = 0; c < 7; ++c) grid1_->SetText(0, c, QString::fromUtf8(heads1[c]));
    connect(grid1_, &CalibGrid::CellClicked, this, &CPage5::OnClickGrid1);
    connect(grid1_, &CalibGrid::EditEnded, this, &CPage5::OnEndEditGrid1);

    connect(button(kCtlLoadScales, "Загрузить", 5, 180, 80), &QPushButton::clicked, this,
            [this] { OnLoadScaleTable(); });
    connect(button(kCtlSaveScales, "Сохранить", 90, 180, 80), &QPushButton::clicked, this,
            [this] { OnSaveScaleTable(); });
    connect(button(kCtlScaleToCurrent, "В текущий", 175, 180, 80), &QPushButton::clicked, this,
            [this] { OnScaleRowToCurrent(); });
    connect(button(kCtlDeleteScale, "Удалить", 260, 180, 80), &QPushButton::clicked, this,
            [this] { OnDeleteScale(); });

    // The group box is only a frame: the labels and edits after it are children of the page,
    // placed by absolute geometry inside its rectangle.
    auto* current = new QGroupBox(QStringLiteral("Текущий масштаб"), this);
    current->setGeometry(5, 208, 335, 68);
    label("Пикселы", 12, 228, 70);
    edit(kCtlPixels, 12, 246, 70);
    label("Значение", 90, 228, 70);
    edit(kCtlValue, 90, 246, 70);
    label("Размерность", 168, 228, 80);
    edit(kCtlUnit, 168, 246, 70);
    connect(button(kCtlSetCurrent, "Установка", 246, 245, 88), &QPushButton::clicked, this,
            [this] { OnSetCurrentScale(); });

    // Variant 2: units per pixel by eyepiece and objective.
    label("Вариант калибровки 2", 8, 282, 300);
    grid2_ = new CalibGrid(kCtlGrid2, kObjectiveGridRows, kGrid2Widths, this);
    grid2_->setGeometry(5, 302, 335, 148);
    const char* const heads2[] = {"w", "h", "2x", "4x", "10x", "20x", "40x", "60x", "80x"};
    for (int c = 0; c < 9; ++c) grid2_->SetText(0, c, QString::fromUtf8(heads2[c]));
    QFont head(QStringLiteral("Arial Cyr"));
    head.setPixelSize(16);
    head.setWeight(QFont::Black);
    grid2_->SetHeaderFont(head);
    connect(grid2_, &CalibGrid::CellClicked, this, &CPage5::OnClickGrid2);
    connect(grid2_, &CalibGrid::EditEnded, this, &CPage5::OnEndEditGrid2);

    label("Тип видеоокуляра", 8, 456, 150);
    edit(kCtlEyepiece, 8, 474, 150);
    label("Размерность", 166, 456, 70);
    edit(kCtlUnit2, 166, 474, 70);
    label("Значение", 244, 456, 60);
    edit(kCtlValue2, 244, 474, 60);
    QPushButton* put = button(kCtlPutScale, "!", 310, 473, 30);
    put->setToolTip(QStringLiteral("Автоматическое занесение масштаба в выбранную ячейку"));
    connect(put, &QPushButton::clicked, this, [this] { OnPutScaleInCell(); });

    connect(button(kCtlLoadObjectives, "Загрузить", 5, 504, 80), &QPushButton::clicked, this,
            [this] { OnLoadObjectiveTable(); });
    connect(button(kCtlSaveObjectives, "Сохранить", 90, 504, 80), &QPushButton::clicked, this,
            [this] { OnSaveObjectiveTable(); });
    connect(button(kCtlCellToCurrent, "В текущий", 175, 504, 80), &QPushButton::clicked, this,
            [this] { OnObjectiveCellToCurrent(); });
    QPushButton* fromCurrent = button(kCtlCurrentToCell, "Из текущего", 260, 504, 80);
    fromCurrent->setToolTip(QStringLiteral("Из текущего  занесение масштаба в выбранную ячейку"));
    connect(fromCurrent, &QPushButton::clicked, this, [this] { OnCurrentToObjectiveCell(); });
    connect(button(kCtlClearObjectives, "Очистка", 5, 532, 80), &QPushButton::clicked, this,
            [this] { OnClearObjectiveTable(); });
}

// findChild returns nullptr for an id that has no edit, and the callers here dereference the
// result directly.
QLineEdit* CPage5::Edit(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

QPushButton* CPage5::Button(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

// The store direction parses the three numeric edits first and commits all six members only if
// every parse succeeds. For example, pixels "12" with value "abc" warns and focuses the value
// edit, and m_nPixels keeps its old number. The two unit edits and the eyepiece edit are taken as
// typed.
bool CPage5::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        Edit(kCtlPixels)->setText(QString::number(m_nPixels));
        Edit(kCtlUnit)->setText(m_strUnit);
        Edit(kCtlValue)->setText(QString::number(m_fValue));
        Edit(kCtlEyepiece)->setText(m_strEyepiece);
        Edit(kCtlUnit2)->setText(m_strUnit2);
        Edit(kCtlValue2)->setText(QString::number(m_fValue2));
        return true;
    }
    // Returns false so each check can end UpdateData with a single return.
    auto refuse = [this](int id, const char* text) {
        platform::Warn(text);
        Edit(id)->setFocus();
        Edit(id)->selectAll();
        return false;
    };
    // Read in the order of the members; nothing is taken past the first bad edit.
    std::int32_t pixels = 0;
    float value = 0, value2 = 0;
    if (!ParseDialogInt(Edit(kCtlPixels)->text(), pixels))
        return refuse(kCtlPixels, platform::msg::kEnterInteger);
    if (!ParseDialogFloat(Edit(kCtlValue)->text(), value))
        return refuse(kCtlValue, platform::msg::kEnterNumber);
    if (!ParseDialogFloat(Edit(kCtlValue2)->text(), value2))
        return refuse(kCtlValue2, platform::msg::kEnterNumber);
    m_nPixels = pixels;
    m_strUnit = Edit(kCtlUnit)->text();
    m_fValue = value;
    m_strEyepiece = Edit(kCtlEyepiece)->text();
    m_strUnit2 = Edit(kCtlUnit2)->text();
    m_fValue2 = value2;
    return true;
}

// Only pixels, value and unit come from the state. UpdateData(false) still rewrites all six edits,
// so any unsaved typing in the eyepiece, second unit and second value edits is replaced by their
// members.
void CPage5::ParamsToDialog(const CGlobalState& g) {
    m_nPixels = g.params.nScalePixels;
    m_fValue = g.params.fScaleValue;
    m_strUnit = QString::fromStdString(platform::FixedUtf8(g.params.szScaleUnit));
    UpdateData(false);
}

// Gives nullptr when there are no pictures or the index is out of range, and the scale is then not
// set.
CPicture0* CPage5::CurrentPicture() const {
    if (!g_.pPictures || g_.nPictures <= 0) return nullptr;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

// The program folder and the relative path are joined as they stand, so relative must start with a
// separator.
std::string CPage5::ProgramFile(const char* relative) const {
    return std::string(platform::FixedView(g_.szProgramDir)) + relative;
}

std::string CPage5::SavePath(const std::string& chosen, const char* extension) {
    return platform::WithExtension(chosen, extension);
}

// ---- the current scale ----

void CPage5::OnSetCurrentScale() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // A non-numeric edit is reported before the range checks below.
    if (!UpdateData(true)) return;
    // Every calibrated measurement divides by the pixels.
    if (m_nPixels < 1) {
        platform::Warn(platform::msg::kScalePixelsPositive);
        Edit(kCtlPixels)->setFocus();
        Edit(kCtlPixels)->selectAll();
        return;
    }
    // A value of 0 or below makes every calibrated measure 0 or negative, and a parameter file
    // written with it could not be read back.
    if (!(m_fValue > 0) || !std::isfinite(m_fValue)) {
        platform::Warn(platform::msg::kScaleValuePositive);
        Edit(kCtlValue)->setFocus();
        Edit(kCtlValue)->selectAll();
        return;
    }
    // The parameters and the current picture get the same pixels, value and unit, so both measure
    // alike.
    g_.params.nScalePixels = m_nPixels;
    g_.params.fScaleValue = m_fValue;
    pic->nScalePixels = m_nPixels;
    pic->fScaleValue = m_fValue;
    const std::string unit = m_strUnit.toStdString();
    platform::SetFixedUtf8(g_.params.szScaleUnit, unit);
    platform::SetFixedUtf8(pic->szUnit, unit);
    // The redraw goes through the router, not straight to a view.
    router_.Send(platform::kCmdRedraw);
}

// ---- variant 1: scale rows ----

void CPage5::FillScaleGrid() {
    // A negative count is treated as zero. Record r goes to grid row r + 1, and the current one is
    // marked with '*': when g_.nCurScale is 2, its row shows "2*".
    const int n = std::max(g_.nScales, 0);
    grid1_->SetRowCount(n + 1);
    for (int r = 0; r < n; ++r) {
        const CScale0& s = g_.pScales[r];
        const int row = r + 1;
        grid1_->SetText(
            row, kColIndex,
            r == g_.nCurScale ? QString::asprintf("%d*", r) : QString::asprintf("%d", r));
        grid1_->SetText(row, kColW, QString::asprintf("%d", s.w));
        grid1_->SetText(row, kColH, QString::asprintf("%d", s.h));
        grid1_->SetText(row, kColObjective, QString::asprintf("%d", s.nObjective));
        grid1_->SetText(row, kColUnit, Cp1251Text(platform::FixedView(s.szUnit)));
        grid1_->SetText(row, kColPixels, QString::asprintf("%d", s.nPixels));
        grid1_->SetText(
            row, kColValue,
            QString::fromStdString(platform::FormatC("%.2f", static_cast<double>(s.fValue))));
    }
    grid1_->Redraw();
}

void CPage5::ReadScaleGrid() {
    // The document's records are rebuilt from the grid, not edited in place.
    doc_.DeleteAllScales();
    // Rows are counted up to the first empty Pixels cell, so that row and every row after it are
    // dropped from the records.
    int rows = 0;
    while (rows + 1 < grid1_->RowCount() && !grid1_->Text(rows + 1, kColPixels).isEmpty()) ++rows;
    for (int row = 1; row <= rows; ++row) {
        CScale0& s = g_.scaleWork;
        s.w = CellInt(grid1_->Text(row, kColW));
        s.h = CellInt(grid1_->Text(row, kColH));
        s.nObjective = CellInt(grid1_->Text(row, kColObjective));
        platform::SetFixedUtf8(s.szUnit, grid1_->Text(row, kColUnit).toStdString());
        s.nPixels = CellInt(grid1_->Text(row, kColPixels));
        s.fValue = static_cast<float>(CellDouble(grid1_->Text(row, kColValue)));
        RowMends unused;
        MendScaleRow(s, unused);  // what the file reader would mend is never kept
        doc_.AddScale();
    }
}

void CPage5::OnClickGrid1(int row, int /*col*/) {
    // Clicks on the header row or below the last record are ignored.
    if (g_.nScales <= 0 || row < 1 || row > g_.nScales) return;
    g_.nCurScale = row - 1;
    // Every column except the index becomes editable once a row is chosen.
    for (int c = 0; c < grid1_->columnCount(); ++c) grid1_->SetColumnEditable(c, c != kColIndex);
    // The refill moves the '*' to the clicked row: clicking grid row 3 makes scale 2 current.
    FillScaleGrid();
}

void CPage5::OnEndEditGrid1(int row, int /*col*/) {
    if (g_.nScales <= 0 || row < 1 || row > g_.nScales) return;
    // Edits to any cell are kept only by reading the whole grid back into the records.
    ReadScaleGrid();
    FillScaleGrid();
}

void CPage5::OnScaleRowToCurrent() {
    if (g_.nScales <= 0 || g_.nCurScale < 0 || g_.nCurScale > g_.nScales - 1) return;
    const int row = g_.nCurScale + 1;
    // The values are read from the cell text, not from the record.
    m_nPixels = CellInt(grid1_->Text(row, kColPixels));
    m_fValue = static_cast<float>(CellDouble(grid1_->Text(row, kColValue)));
    m_strUnit = grid1_->Text(row, kColUnit);
    UpdateData(false);
    // OnSetCurrentScale parses the edits again, so a row with 0 pixels is refused there.
    OnSetCurrentScale();
}

void CPage5::OnDeleteScale() {
    // The grid is refilled from the document afterwards, so it shows whatever DeleteScale left.
    doc_.DeleteScale(g_.nCurScale);
    FillScaleGrid();
}

void CPage5::OnLoadScaleTable() {
    platform::FileDialogSpec spec;
    spec.filter = kSclFilter;
    spec.initialPath = ProgramFile("/ParIm/test.scl");
    spec.overwritePrompt = true;
    const std::optional<std::string> path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    // Nothing changes unless the whole file is sound.
    std::vector<CScale0> rows;
    const platform::Status st = ReadSclFile(*path, rows);
    // The message is shown on success as well, to report what was mended.
    if (!st.message.empty()) platform::Warn(st.message);  // the refusal, or what was mended
    if (!st) return;
    // All current records are replaced by the file's rows, each staged in g_.scaleWork.
    doc_.DeleteAllScales();
    for (const CScale0& row : rows) {
        g_.scaleWork = row;
        doc_.AddScale();
    }
    FillScaleGrid();
}

void CPage5::OnSaveScaleTable() {
    // Reading the grid first puts unsaved cell edits into the file.
    ReadScaleGrid();
    if (g_.nScales <= 0) return;
    // A row the file reader would leave out is not written: the operator mends it first.
    for (int r = 0; r < g_.nScales; ++r) {
        if (UsableScaleRow(g_.pScales[r])) continue;
        // The number given is 1-based, so it matches the grid row: record 2 is reported as row 3.
        platform::Warn(platform::msg::ScaleRowWithoutPixels(r + 1));
        return;
    }
    platform::FileDialogSpec spec;
    spec.filter = kSclFilter;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    const std::string path = SavePath(*chosen, ".scl");
    const std::span<const CScale0> rows(g_.pScales, static_cast<std::size_t>(g_.nScales));
    const platform::Status st = WriteSclFile(path, rows);
    if (!st) {
        platform::Warn(platform::msg::CannotWriteScaleFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
    }
}

// ---- variant 2: objective table ----

int CPage5::CountObjectiveRows() const {
    int n = 0;
    while (n < kObjectiveRows && !grid2_->Text(n + 1, 0).isEmpty()) ++n;
    return n;
}

void CPage5::ReadObjectiveGrid() {
    ObjectiveTable& t = g_.objectiveTable;
    const int n = CountObjectiveRows();
    // nColumns is set to all seven objectives and nHundred to 100 on every read. Table rows at and
    // past n are left as they were.
    t.nRows = n;
    t.nColumns = kObjectiveColumns;
    t.nHundred = 100;
    for (int r = 0; r < n; ++r) {
        ObjectiveRow& row = t.rows[r];
        row.w = CellInt(grid2_->Text(r + 1, 0));
        row.h = CellInt(grid2_->Text(r + 1, 1));
        for (int k = 0; k < kObjectiveColumns; ++k)
            row.fUnitsPerPixel[k] = static_cast<float>(CellDouble(grid2_->Text(r + 1, k + 2)));
    }
    MendObjectiveTable(t);  // what the file reader would mend is never kept
}

void CPage5::FillObjectiveGrid() {
    const ObjectiveTable& t = g_.objectiveTable;
    // The table never names more objectives than the grid has columns for.
    const int columns = std::clamp(t.nColumns, 0, kObjectiveColumns);
    for (int r = 0; r < kObjectiveRows; ++r) {
        const ObjectiveRow& row = t.rows[r];
        const int gridRow = r + 1;
        // Cells are only written, never blanked. A 0 value or w leaves the earlier text, which is
        // why OnClearObjectiveTable shrinks and regrows the grid.
        if (row.w > 0) {
            grid2_->SetText(gridRow, 0, QString::asprintf("%d", row.w));
            grid2_->SetText(gridRow, 1, QString::asprintf("%d", row.h));
        }
        for (int k = 0; k < columns; ++k) {
            const float v = row.fUnitsPerPixel[k];
            if (v > 0)
                grid2_->SetText(
                    gridRow, k + 2,
                    QString::fromStdString(platform::FormatC("%.2f", static_cast<double>(v))));
        }
        for (int c = 0; c < grid2_->columnCount(); ++c) {
            // Only the selected cell is coloured: with row 0 and objective 2, grid row 1, column 4
            // ("10x") is highlighted.
            const bool selected = r == g_.nObjectiveRow && c == g_.nObjectiveCol + 2;
            grid2_->SetCellBackground(gridRow, c,
                                      selected ? kSelectedCell : CalibGrid::kCellColour);
        }
    }
    grid2_->Redraw();
}

void CPage5::OnClickGrid2(int row, int col) {
    if (row < 1 || row > kObjectiveRows) return;
    // Only w and h can be typed. The value cells are set through the buttons.
    for (int c = 0; c < grid2_->columnCount(); ++c) grid2_->SetColumnEditable(c, c < 2);
    g_.nObjectiveRow = row - 1;
    // Clicking w or h moves the row but keeps the objective: a click at (3, 5) selects row 2,
    // objective 3 ("20x").
    if (col >= 2 && col <= 8) g_.nObjectiveCol = col - 2;
    FillObjectiveGrid();
}

void CPage5::OnEndEditGrid2(int row, int col) {
    if (row < 1 || row > kObjectiveRows) return;
    // Only w and h edits are read back, since the value cells cannot be edited.
    if (col == 0 || col == 1) ReadObjectiveGrid();
    FillObjectiveGrid();
}

void CPage5::OnObjectiveCellToCurrent() {
    // The edits are rewritten from the members first, so unsaved typing in them is dropped.
    UpdateData(false);
    const QString text = grid2_->Text(g_.nObjectiveRow + 1, g_.nObjectiveCol + 2);
    if (text.isEmpty()) return;
    // One pixel per cell value: a cell "0.25" with the second unit makes 1 pixel equal 0.25 of
    // that unit. OnSetCurrentScale then checks the value.
    m_nPixels = 1;
    m_fValue = static_cast<float>(CellDouble(text));
    m_strUnit = m_strUnit2;
    UpdateData(false);
    OnSetCurrentScale();
}

void CPage5::StoreInSelectedCell(float unitsPerPixel) {
    // The global units per pixel are updated even when no cell is selected and nothing is stored.
    g_.fUnitsPerPixel = unitsPerPixel;
    const int r = g_.nObjectiveRow, k = g_.nObjectiveCol;
    if (r < 0 || r >= kObjectiveRows || k < 0 || k >= kObjectiveColumns) return;
    ObjectiveTable& t = g_.objectiveTable;
    t.rows[r].fUnitsPerPixel[k] = unitsPerPixel;
    // A table that names fewer objectives would hide the value just stored, and the next
    // read-back from the grid would lose it.
    if (t.nColumns < kObjectiveColumns) t.nColumns = kObjectiveColumns;
    FillObjectiveGrid();
}

void CPage5::PutScaleInCell() {
    if (!UpdateData(true)) return;
    const float length = g_.fLineLength;
    // The negated comparison also catches NaN, and it rules out division by zero below.
    if (!(length > 0) || !std::isfinite(length)) {
        platform::Warn(platform::msg::kNoMeasuredLine);
        return;
    }
    // The known length divided by the measured line: 10 over a line of 40 gives 0.25. A large
    // length over a tiny line can overflow to infinity, which is refused.
    const float k = m_fValue2 / length;
    if (!std::isfinite(k)) {
        platform::Warn(platform::msg::kScaleOutOfRange);
        return;
    }
    StoreInSelectedCell(k);
}

void CPage5::OnPutScaleInCell() {
    PutScaleInCell();
}

void CPage5::OnCurrentToObjectiveCell() {
    if (!UpdateData(true)) return;
    if (m_nPixels == 0) {
        platform::Warn(platform::msg::kScalePixelsPositive);
        return;
    }
    // For example, a value of 5 over 100 pixels stores 0.05.
    StoreInSelectedCell(m_fValue / static_cast<float>(m_nPixels));
}

void CPage5::OnClearObjectiveTable() {
    // The grid shrinks to its header row and then grows back to full size, and the table becomes
    // default-constructed.
    grid2_->SetRowCount(1);
    grid2_->SetRowCount(kObjectiveGridRows);
    g_.objectiveTable = ObjectiveTable{};
}

void CPage5::OnLoadObjectiveTable() {
    platform::FileDialogSpec spec;
    spec.filter = kScaFilter;
    spec.initialPath = ProgramFile("/ParIm/test.sca");
    spec.overwritePrompt = true;
    const std::optional<std::string> path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    ObjectiveTable table;
    const platform::Status st = ReadScaFile(*path, table);
    if (!st.message.empty()) platform::Warn(st.message);  // the refusal, or what was mended
    // The grid and table change only after a successful read.
    if (!st) return;
    OnClearObjectiveTable();
    g_.objectiveTable = table;
    FillObjectiveGrid();
    // The eyepiece and unit stored in the file are shown in their edits.
    m_strEyepiece = Cp1251Text(platform::FixedView(table.szEyepiece));
    m_strUnit2 = Cp1251Text(platform::FixedView(table.szUnit));
    UpdateData(false);
}

void CPage5::OnSaveObjectiveTable() {
    ReadObjectiveGrid();
    platform::FileDialogSpec spec;
    spec.filter = kScaFilter;
    spec.overwritePrompt = true;
    const std::optional<std::string> chosen = platform::Ui().ChooseSaveFile(spec);
    if (!chosen) return;
    // The edits are checked only after a name is chosen, so a bad number still cancels the save at
    // this point.
    if (!UpdateData(true)) return;
    const std::string path = SavePath(*chosen, ".sca");
    ObjectiveTable& t = g_.objectiveTable;
    const std::string eyepiece = platform::Utf8ToCp1251(m_strEyepiece.toStdString());
    // The eyepiece is stored in code page 1251 and cut to kEyepieceChars bytes, one byte per
    // character.
    platform::CopyFixed(t.szEyepiece, std::string_view(eyepiece).substr(0, kEyepieceChars));
    platform::SetFixedUtf8(t.szUnit, m_strUnit2.toStdString());
    const platform::Status st = WriteScaFile(path, t);
    if (!st) {
        platform::Warn(
            platform::msg::CannotWriteObjectiveFile(platform::msg::Path(path), st.message),
            platform::MsgIcon::Error);
    }
}
