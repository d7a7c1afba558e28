// The statistics page: its controls, the histograms it builds and the table that lists them.
#include "panels/page3b.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolBar>
#include <algorithm>

#include "panels/calib_grid.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/c_number.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/ui_services.h"
#include "processing/object_statistics.h"

namespace {

// The toolbar, left to right: command, icon, tooltip; 0 is a separator.
struct PageButton {
    int id;
    const char* icon;
    const char* tip;
};

// BuildToolBar walks this in order. Id 0 rows become separators, and only the display-mode entry
// is made checkable. Each id also needs an entry in the handler table there, or its action stays
// unconnected.
constexpr PageButton kButtons[] = {
    {CPage3b::kCmdToggleGrid, "stats_grid.svg", "Показать или спрятать сетку"},
    {CPage3b::kCmdDisplayMode, "stats_bars.svg", "Режим изображения"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdHistogram, "stats_histogram.svg", "Гистограмма"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdAutoScale, "stats_autoscale.svg", "Автоматический масштаб по оси XY"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdScaleXDecrease, "stats_x_less.svg", "Масштаб по оси Х"},
    {CPage3b::kCmdScaleXIncrease, "stats_x_more.svg", "Масштаб по оси Х"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdScaleYDecrease, "stats_y_less.svg", "Масштаб по оси Y"},
    {CPage3b::kCmdScaleYIncrease, "stats_y_more.svg", "Масштаб по оси Y"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdDeleteHistogram, "stats_delete.svg", "Удаление выбранной гистограммы"},
    {CPage3b::kCmdDeleteAll, "stats_delete_all.svg", "Удаление всех гистограммы"},
    {0, nullptr, nullptr},
    {CPage3b::kCmdReport, "stats_report.svg", "Отчет "},
};

// The kinds in radio order: control and name.
struct Kind {
    int id;
    const char* name;
};

// The index into this array is the kind stored in m_nKind and CGist2::nKind. FillStatisticsTable
// names rows by it, and UnitFactor squares its factor for kinds at or past kGist2S1.
constexpr Kind kKinds[] = {
    {CPage3b::kCtlDiameter, "диаметр"},  {CPage3b::kCtlWidth, "ширина w"},
    {CPage3b::kCtlHeight, "высота h"},   {CPage3b::kCtlAreaS1, "площадь S1"},
    {CPage3b::kCtlAreaS2, "площадь S2"},
};

// Column indices follow the order of kHeads and of ColumnWidths.
enum Column : int { kColIndex = 0, kColKind, kColMean, kColDeviation, kColColour };
constexpr const char* kHeads[] = {"N ", "Тип Число", "М.О.", "С.К.О.", "Вид"};
constexpr int kStartRows = 20;  // the header row and 19 empty rows
constexpr int kDefaultIntervals = 12;

// Where the template puts the controls, in page pixels.
constexpr QRect kFrameRect{4, 28, 528, 325};
constexpr QRect kTableRect{240, 360, 290, 170};

// The grid takes a QColor, so the three channels of the platform colour value are copied over one
// by one.
QColor ColourOf(platform::ColorRef c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

}  // namespace

CPage3b::CPage3b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage3b"));
    BuildToolBar();
    BuildControls();
    BuildTable();

    // The chart area is the frame without its top 5 pixels.
    frameRect_ = kFrameRect;
    // With kFrameRect at (4, 28) and 528 by 325 pixels, the chart area is at (4, 33) and 528 by
    // 320 pixels.
    chartArea_ =
        QRect(frameRect_.left(), frameRect_.top() + 5, frameRect_.width(), frameRect_.height() - 5);
    chart_.Init();
    chart_.nAreaWidth = chartArea_.width();
    chart_.nAreaHeight = chartArea_.height();
    chart_.nXCells = 3;
    chart_.nYDivisions = 5;
    chart_.nCellWidth = 100;
    chart_.nCellHeight = 50;
    chart_.nAxisHeight = 250;
    chart_.nXScaleIndex = 92;  // 0.04
    chart_.nYScaleIndex = 86;  // 0.2
    // The steps are read from the scale tables at the indices set just above, so an index and its
    // step must always change together.
    chart_.fXStep = chart_.xScale[chart_.nXScaleIndex];
    chart_.fYStep = chart_.yScale[chart_.nYScaleIndex];

    memory_ = QImage(kMemoryWidth, kMemoryHeight, QImage::Format_RGB32);
    memory_.fill(Qt::white);

    // The page starts on kind 0 with 12 intervals, and UpdateData(false) shows these in the
    // controls at once.
    m_nKind = 0;
    m_nIntervals = kDefaultIntervals;
    UpdateData(false);
}

CPage3b::~CPage3b() = default;

// A function-local static gives one shared list of widths; it is used both to build the grid and
// to count its columns.
const std::vector<int>& CPage3b::ColumnWidths() {
    static const std::vector<int> widths = {30, 105, 50, 50, 30};
    return widths;
}

// ---- controls ----

void CPage3b::BuildToolBar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QString::number(kCtlToolbar));
    toolbar_->setIconSize(QSize(17, 15));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setGeometry(0, 0, 532, 26);
    for (const PageButton& b : kButtons) {
        if (b.id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        QAction* a = toolbar_->addAction(QIcon(QStringLiteral(":/icons/") + b.icon),
                                         QString::fromUtf8(b.tip));
        a->setObjectName(QString::number(b.id));
        a->setToolTip(QString::fromUtf8(b.tip));
        if (b.id == kCmdDisplayMode) a->setCheckable(true);
    }
    const std::pair<int, void (CPage3b::*)()> handlers[] = {
        {kCmdToggleGrid, &CPage3b::OnToggleGrid},
        {kCmdDisplayMode, &CPage3b::OnToggleDisplayMode},
        {kCmdHistogram, &CPage3b::OnHistogram},
        {kCmdAutoScale, &CPage3b::OnAutoScaleXY},
        {kCmdScaleXDecrease, &CPage3b::OnScaleXDecrease},
        {kCmdScaleXIncrease, &CPage3b::OnScaleXIncrease},
        {kCmdScaleYDecrease, &CPage3b::OnScaleYDecrease},
        {kCmdScaleYIncrease, &CPage3b::OnScaleYIncrease},
        {kCmdDeleteHistogram, &CPage3b::OnDeleteHistogram},
        {kCmdDeleteAll, &CPage3b::OnDeleteAllHistograms},
        {kCmdReport, &CPage3b::OnReport},
    };
    // Each lambda holds its own copy of the member pointer. Action finds each action by its
    // id-named object among the toolbar's direct children, so this must run after the loop above.
    for (const auto& [id, handler] : handlers)
        connect(Action(id), &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
}

void CPage3b::BuildControls() {
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QString::number(kCtlChartFrame));
    frame_->setGeometry(kFrameRect);

    auto* kinds = new QGroupBox(QStringLiteral("Тип гистограммы"), this);
    kinds->setGeometry(4, 358, 130, 132);
    // Kind k sits at y = 20 + 21k inside the group box, so the fifth radio is at y = 104.
    for (int k = 0; k < 5; ++k) {
        kinds_[k] = new QRadioButton(QString::fromUtf8(kKinds[k].name), kinds);
        kinds_[k]->setObjectName(QString::number(kKinds[k].id));
        kinds_[k]->setGeometry(10, 20 + 21 * k, 115, 20);
    }

    auto* label = new QLabel(QStringLiteral("Число интервалов"), this);
    label->setGeometry(140, 364, 98, 18);
    intervals_ = new QLineEdit(this);
    intervals_->setObjectName(QString::number(kCtlIntervals));
    intervals_->setGeometry(140, 384, 60, 21);
    newHistogram_ = new QCheckBox(QStringLiteral("Новая гистогр."), this);
    newHistogram_->setObjectName(QString::number(kCtlNewHistogram));
    newHistogram_->setGeometry(140, 414, 98, 20);
    auto* templateText = new QLabel(QStringLiteral("Static"), this);
    templateText->setObjectName(QString::number(kCtlStatic));
    templateText->setGeometry(140, 444, 60, 18);

    // Present in the template, never shown; the test button's command does nothing.
    const std::pair<int, const char*> hidden[] = {
        {kCtlOk, "OK"}, {kCtlCancel, "Cancel"}, {kCtlTest, "Test"}};
    for (const auto& [id, text] : hidden) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        button->setObjectName(QString::number(id));
        button->setAutoDefault(false);
        button->hide();
    }

    hscroll_ = new QScrollBar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("hscroll"));
    hscroll_->setGeometry(0, 533, 532, 16);
    // Every offset the commands reach can be reached with the thumb too.
    hscroll_->setRange(0, kMaxXOffset);
    hscroll_->setPageStep(10);
    hscroll_->setValue(0);
    connect(hscroll_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // An action with no scroll code (code < 0) keeps the step the slider took by itself.
        const int code = ScrollCodeOfAction(action);
        if (code < 0) return;
        // The handler's offset replaces the step the slider has already taken.
        hscroll_->setSliderPosition(OnHScroll(code, hscroll_->sliderPosition()));
    });
}

void CPage3b::BuildTable() {
    // The grid starts with kStartRows rows; FillStatisticsTable later resizes it to one heading
    // row plus one row per histogram.
    grid_ = new CalibGrid(kCtlTable, kStartRows, ColumnWidths(), this);
    grid_->setGeometry(kTableRect);
    // Row 0 holds the headings. No column is editable, and edit triggers are switched off as well.
    for (int c = 0; c < static_cast<int>(ColumnWidths().size()); ++c) {
        grid_->SetColumnEditable(c, false);
        grid_->SetText(0, c, QString::fromUtf8(kHeads[c]));
    }
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid_, &CalibGrid::CellClicked, this, &CPage3b::OnGridClick);
}

QAction* CPage3b::Action(int command) const {
    return toolbar_->findChild<QAction*>(QString::number(command), Qt::FindDirectChildrenOnly);
}

QRadioButton* CPage3b::KindRadio(int kind) const {
    // Returns null for any kind outside 0..4, so callers must check the result.
    return kind >= 0 && kind < 5 ? kinds_[kind] : nullptr;
}

bool CPage3b::UpdateData(bool saveAndValidate) {
    if (!saveAndValidate) {
        for (int k = 0; k < 5; ++k) kinds_[k]->setChecked(k == m_nKind);
        intervals_->setText(QString::number(m_nIntervals));
        newHistogram_->setChecked(m_bNewHistogram != 0);
        return true;
    }
    bool ok = false;
    // The text is trimmed and parsed in base 10, so an empty field or text such as "0x10" fails.
    // Only 1..kMaxIntervals is accepted, and on failure the field keeps focus with its text
    // selected.
    const qlonglong n = intervals_->text().trimmed().toLongLong(&ok, 10);
    if (!ok || n < 1 || n > kMaxIntervals) {
        platform::Warn(platform::msg::EnterIntegerUpTo(kMaxIntervals));
        intervals_->setFocus();
        intervals_->selectAll();
        return false;
    }
    m_nIntervals = static_cast<std::int32_t>(n);
    // Stays -1 when no radio is checked. A histogram built then carries kind -1, which the table
    // shows with an empty name.
    m_nKind = -1;
    for (int k = 0; k < 5; ++k)
        if (kinds_[k]->isChecked()) m_nKind = k;
    m_bNewHistogram = newHistogram_->isChecked() ? 1 : 0;
    return true;
}

CPicture0* CPage3b::CurrentPicture() const {
    if (g_.nPictures <= 0 || !g_.pPictures) return nullptr;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

float CPage3b::UnitFactor(const CGlobalState& g, std::int32_t kind) const {
    float u = 1.0f;
    // With unit scaling on and a positive pixel count, one pixel equals fScaleValue / nScalePixels
    // units. For example, 10 units over 50 pixels gives 0.2 for lengths and 0.04 for areas;
    // otherwise the factor is 1.
    if (g.params.bScaleUnits != 0 && g.params.nScalePixels > 0)
        u = g.params.fScaleValue / static_cast<float>(g.params.nScalePixels);
    return kind >= kGist2S1 ? u * u : u;
}

// ---- histograms ----

void CPage3b::BuildSizeHistogram(CGlobalState& g, CPicture0* pic) {
    // Nothing is built for a missing picture or an empty object list. The kind and the interval
    // count come from the controls.
    if (!pic || pic->nObjects <= 0) return;
    if (!UpdateData(true)) return;
    CGist2& work = g.gist2Work;
    // Reset before each build so that nothing from a previous histogram carries over into the work
    // slot.
    work = CGist2{};
    work.nKind = m_nKind;
    work.nIntervals = m_nIntervals;
    if (!work.pPercent.Allocate(static_cast<std::size_t>(m_nIntervals))) {
        platform::Warn(platform::msg::kNoMemory, platform::MsgIcon::Error);
        return;
    }
    work.nObjects = pic->nObjects;
    ObjectStatistics(*pic, work);
    // When "Новая гистогр." is unchecked and at least one histogram exists, the result replaces
    // the current one, with nCurGist2 first clamped into 0..nGists2-1. Otherwise the document
    // appends a new one.
    if (m_bNewHistogram == 0 && g.nGists2 >= 1 && g.pGists2) {
        g.nCurGist2 = std::clamp(g.nCurGist2, 0, g.nGists2 - 1);
        g.pGists2[g.nCurGist2] = std::move(work);
        // Cleared after the move so the work slot is left empty again.
        work = CGist2{};
    } else {
        doc_.AddGist2();
    }
}

void CPage3b::OnHistogram() {
    if (g_.nPictures <= 0) return;
    if (!UpdateData(true)) return;
    BuildSizeHistogram(g_, CurrentPicture());
    // Only the very first histogram sets the scales automatically; later ones keep the scale in
    // use.
    if (g_.nGists2 == 1) OnAutoScaleXY();
    FillStatisticsTable(g_);
    Repaint();
}

void CPage3b::FillStatisticsTable(CGlobalState& g) {
    // With no array the count is 0, so the table shrinks to its heading row.
    const int n = g.pGists2 ? std::max(g.nGists2, 0) : 0;
    grid_->SetRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const CGist2& h = g.pGists2[i];
        const int row = i + 1;
        const float f = UnitFactor(g, h.nKind);
        grid_->SetText(
            row, kColIndex,
            QString::fromStdString(platform::FormatC(i == g.nCurGist2 ? "%d*" : "%d", i)));
        const char* name = h.nKind >= 0 && h.nKind < 5 ? kKinds[h.nKind].name : "";
        grid_->SetText(row, kColKind,
                       QString::fromUtf8(name) +
                           QString::fromStdString(platform::FormatC("  %d", h.nObjects)));
        grid_->SetText(row, kColMean,
                       QString::fromStdString(platform::FormatC("%.2f", h.fMean * f)));
        grid_->SetText(row, kColDeviation,
                       QString::fromStdString(platform::FormatC("%.2f", h.fStdDev * f)));
        const platform::ColorRef colour =
            h.bHidden != 0 ? 0xFFFFFF : chart_.PaletteColour(i % kChartColours);
        grid_->SetCellBackground(row, kColColour, ColourOf(colour));
    }
    grid_->Redraw();
    UpdateData(false);
    Repaint();
}

void CPage3b::OnGridClick(int row, int col) {
    // Row 0 is the heading, so row r stands for histogram r - 1. Clicks outside 1..nGists2 are
    // ignored.
    if (g_.nGists2 <= 0 || !g_.pGists2 || row < 1 || row > g_.nGists2) return;
    g_.nCurGist2 = row - 1;
    if (col == kColColour) {
        CGist2& h = g_.pGists2[row - 1];
        // Only a click in the colour column toggles visibility; a click in any other column only
        // selects the histogram.
        h.bHidden = h.bHidden != 0 ? 0 : 1;
    }
    router_.Post(platform::kCmdRedraw);
    FillStatisticsTable(g_);
    Repaint();
}

void CPage3b::OnDeleteHistogram() {
    if (g_.nGists2 <= 0) return;
    // Only a valid current index is deleted, but the table is refilled either way.
    if (g_.nCurGist2 >= 0 && g_.nCurGist2 < g_.nGists2) doc_.DeleteGist2(g_.nCurGist2);
    FillStatisticsTable(g_);
    Repaint();
}

void CPage3b::OnDeleteAllHistograms() {
    if (g_.nGists2 <= 0) return;
    doc_.DeleteAllGist2();
    FillStatisticsTable(g_);
    Repaint();
}

void CPage3b::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Refilled each time the page is shown, so histograms that changed while it was hidden appear
    // in the table.
    if (g_.nPictures > 0) FillStatisticsTable(g_);
}
