// The histogram page's controls, its start, data exchange and painting.
#include "panels/page1b.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>

#include "panels/calib_grid.h"
#include "panels/levels_sliders.h"
#include "picture/global_state.h"
#include "platform/qt/device_context.h"

namespace {

// Toolbar 199 in button order (0: separator): command, icon, tooltip (null: none), check style.
struct PageButton {
    // A command id, or 0 for a separator.
    int id;
    const char* icon;
    const char* tip;
    // Makes the action checkable; UpdateData(false) then sets its check state.
    bool check;
};

// Twenty items in the order they appear on the bar.
constexpr PageButton kButtons[] = {
    {CPage1b::kCmdApplyLevels, "levels_apply.svg", nullptr, false},
    {CPage1b::kCmdRestoreBackup, "levels_restore.svg", nullptr, false},
    {CPage1b::kCmdResetLevels, "levels_reset.svg", nullptr, false},
    {CPage1b::kCmdPreview, "levels_preview.svg", nullptr, true},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdGrid, "chart_grid.svg", "Показать или спрятать сетку", false},
    {CPage1b::kCmdDisplayMode, "chart_bars.svg", "Режим изображения", true},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdHistogram, "histogram.svg", "Гистограмма", false},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdAutoScaleY, "chart_fit_y.svg", "Автоматический масштаб по оси Y", false},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdScaleXDecrease, "chart_x_less.svg", "Масштаб по оси Х", false},
    {CPage1b::kCmdScaleXIncrease, "chart_x_more.svg", "Масштаб по оси Х", false},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdScaleYDecrease, "chart_y_less.svg", "Масштаб по оси Y", false},
    {CPage1b::kCmdScaleYIncrease, "chart_y_more.svg", "Масштаб по оси Y", false},
    {0, nullptr, nullptr, false},
    {CPage1b::kCmdDeleteHistogram, "histogram_delete.svg", "Удаление выбранной гистограммы", false},
    {CPage1b::kCmdDeleteAllHistograms, "histogram_delete_all.svg", "Удаление всех гистограммы",
     false},
};

// The six sliders with their texts, in two columns under the chart.
struct SliderPlace {
    // The object-name ids of the slider and its caption label.
    int slider, text;
    const char* label;
    // Top-left of the caption; the slider sits 16 pixels below it.
    int x, y;
};

constexpr SliderPlace kSliders[] = {
    {CPage1b::kCtlBrightness, CPage1b::kCtlTextBrightness, "Яркость", 10, 358},
    {CPage1b::kCtlInLow, CPage1b::kCtlTextInLow, "In1", 10, 402},
    {CPage1b::kCtlInHigh, CPage1b::kCtlTextInHigh, "In2", 10, 446},
    {CPage1b::kCtlGamma, CPage1b::kCtlTextGamma, "K", 205, 358},
    {CPage1b::kCtlOutLow, CPage1b::kCtlTextOutLow, "Out1", 205, 402},
    {CPage1b::kCtlOutHigh, CPage1b::kCtlTextOutHigh, "Out2", 205, 446},
};

constexpr int kGridStartRows = 20;
constexpr platform::ColorRef kWhite = 0xFFFFFF;

}  // namespace

// BuildControls comes first because the toolbar and InitDialog look the controls up by object
// name, and the toolbar comes before InitDialog, whose UpdateData(false) sets the checked actions.
CPage1b::CPage1b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage1b"));
    BuildControls();
    BuildToolBar();
    InitDialog();
}

// ---- controls ----

void CPage1b::BuildControls() {
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QString::number(kCtlChartFrame));
    frame_->setGeometry(kChartFrame);

    // "Static" lasts only until InitDialog writes m_strInfo into it.
    info_ = new QLabel(QStringLiteral("Static"), this);
    info_->setObjectName(QString::number(kCtlInfo));
    info_->setGeometry(400, 4, 130, 18);

    auto* title = new QLabel(QStringLiteral("Таблица гистограмм"), this);
    title->setGeometry(400, 24, 130, 18);

    for (const SliderPlace& s : kSliders) {
        auto* text = new QLabel(QString::fromUtf8(s.label), this);
        text->setObjectName(QString::number(s.text));
        text->setGeometry(s.x, s.y, 180, 16);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::number(s.slider));
        // Every slider spans 0..255, the domain of the levels_sliders conversions, and a page step
        // moves it by 16.
        slider->setRange(0, 255);
        slider->setPageStep(16);
        slider->setGeometry(s.x, s.y + 16, 180, 22);
        connect(slider, &QSlider::valueChanged, this, [this, slider](int value) {
            // writing_ is set while the page itself moves a slider, so only user moves reach
            // OnHScroll as a thumb-track scroll.
            if (!writing_) OnHScroll(kScrollThumbTrack, value, slider);
        });
    }

    // Two columns of 77 and 30 pixels, starting with 20 rows.
    grid_ = new CalibGrid(kCtlGrid, kGridStartRows, {77, 30}, this);
    grid_->setGeometry(400, 43, 130, 289);
    grid_->SetText(0, 0, QStringLiteral("N   "));
    grid_->SetText(0, 1, QStringLiteral("Вид"));
    grid_->SetColumnEditable(0, false);
    grid_->SetColumnEditable(1, false);
    // One whole row at a time can be selected.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(grid_, &CalibGrid::CellClicked, this, &CPage1b::OnGridClick);

    newGist_ = new QCheckBox(QStringLiteral("Новая гистогр."), this);
    newGist_->setObjectName(QString::number(kCtlNewGist));
    newGist_->setGeometry(400, 340, 130, 20);

    auto button = [this](int id, const char* text, int x) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(x, 490, 62, 24);
        b->setAutoDefault(false);
        return b;
    };
    connect(button(kCtlOk, "OK", 400), &QPushButton::clicked, this, [this] { OnOK(); });
    connect(button(kCtlCancel, "Cancel", 468), &QPushButton::clicked, this, [this] { OnCancel(); });

    // The page's own scroll bar along its bottom edge.
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("hscroll"));
    scroll_->setSingleStep(1);
    scroll_->setPageStep(10);
    // Qt moves the bar by its own step first; the handler's marker is what it then shows.
    connect(scroll_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // Actions with no scroll code come back negative and are ignored.
        const int code = ScrollCodeOfAction(action);
        if (code < 0) return;
        OnHScroll(code, scroll_->sliderPosition(), scroll_);
        scroll_->setSliderPosition(m_nMarker);
    });
    connect(scroll_, &QAbstractSlider::sliderReleased, this, [this] {
        // Letting go of the thumb reports its final position as kScrollThumbPosition, after which
        // the bar is set back to the marker too.
        OnHScroll(kScrollThumbPosition, scroll_->sliderPosition(), scroll_);
        scroll_->setSliderPosition(m_nMarker);
    });
}

void CPage1b::BuildToolBar() {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QString::number(kCtlToolbar));
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setMovable(false);
    // The twenty items fit the bar's 395 pixels only without gaps between them.
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(0);
    toolbar_->setGeometry(0, 0, 395, 28);
    // Command ids paired with their member handlers; a button whose id has no entry gets an action
    // that does nothing.
    const std::pair<int, void (CPage1b::*)()> handlers[] = {
        {kCmdApplyLevels, &CPage1b::OnApplyLevels},
        {kCmdRestoreBackup, &CPage1b::OnRestoreBackup},
        {kCmdResetLevels, &CPage1b::OnResetLevels},
        {kCmdPreview, &CPage1b::OnToggleAdjust},
        {kCmdGrid, &CPage1b::OnToggleGrid},
        {kCmdDisplayMode, &CPage1b::OnToggleDisplayMode},
        {kCmdHistogram, &CPage1b::OnHistogram},
        {kCmdAutoScaleY, &CPage1b::OnAutoScaleY},
        {kCmdScaleXDecrease, &CPage1b::OnScaleXDecrease},
        {kCmdScaleXIncrease, &CPage1b::OnScaleXIncrease},
        {kCmdScaleYDecrease, &CPage1b::OnScaleYDecrease},
        {kCmdScaleYIncrease, &CPage1b::OnScaleYIncrease},
        {kCmdDeleteHistogram, &CPage1b::OnDeleteHistogram},
        {kCmdDeleteAllHistograms, &CPage1b::OnDeleteAllHistograms},
    };
    for (const PageButton& b : kButtons) {
        if (b.id == 0) {
            toolbar_->addSeparator();
            continue;
        }
        auto* a = toolbar_->addAction(
            QIcon(QStringLiteral(":/icons/") + QString::fromLatin1(b.icon)), QString());
        // The object name is the id, which is how Action finds it later.
        a->setObjectName(QString::number(b.id));
        if (b.tip) a->setToolTip(QString::fromUtf8(b.tip));
        a->setCheckable(b.check);
        for (const auto& entry : handlers) {
            if (entry.first != b.id) continue;
            // A named copy: clang before 16 cannot capture a structured binding.
            const auto handler = entry.second;
            connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        }
    }
}

void CPage1b::InitDialog() {
    // The graph is rebuilt from its defaults each time, then the chart sizes below replace them.
    m_nDrawMode = 0;
    m_bRoi = 1;
    graph_ = CGraph{};
    graph_.Init();
    graph_.nAreaWidth = kChartArea.width();
    graph_.nAreaHeight = kChartArea.height();
    // Three 100-pixel cells across and five 50-pixel divisions down.
    graph_.nXCells = 3;
    graph_.nYDivisions = 5;
    graph_.nCellWidth = 100;
    graph_.nCellHeight = 50;
    // Curves are cut at the axis height, so it must be the axis's 5 x 50 pixels.
    graph_.nAxisHeight = graph_.nYDivisions * graph_.nCellHeight;
    // Each scale index picks its step from the graph's scale table, so index and step always agree
    // here.
    graph_.nXScaleIndex = 80;
    graph_.fXStep = graph_.xScale[graph_.nXScaleIndex];
    graph_.nYScaleIndex = 86;
    graph_.fYStep = graph_.yScale[graph_.nYScaleIndex];
    graph_.clrBackground = kWhite;
    graph_.brBackground = platform::Brush::Solid(kWhite);

    // The chart is drawn into this off-screen image and copied to the page on paint.
    bitmap_ = QImage(kChartBitmap, QImage::Format_RGB32);
    bitmap_.fill(Qt::white);

    m_nMarker = 0;
    ResetSliders();
    CopyLevels();
    m_bLevelsPreview = 0;
    m_strInfo = QStringLiteral("Info");

    // The bar ranges over 0..255 and starts at the marker's 0.
    scroll_->setRange(0, 255);
    scroll_->setValue(0);
    // The sliders start hidden with preview off.
    ShowSliders(false);
    // Writes the member strings, "Info" among them, into the labels and the check states into the
    // controls.
    UpdateData(false);
}

// Controls are found by their object name, the id as decimal text; no match gives nullptr.
QSlider* CPage1b::Slider(int id) const {
    return findChild<QSlider*>(QString::number(id));
}

QLabel* CPage1b::Text(int id) const {
    return findChild<QLabel*>(QString::number(id));
}

// Actions are searched among the toolbar's children, where addAction put them.
QAction* CPage1b::Action(int id) const {
    return toolbar_->findChild<QAction*>(QString::number(id));
}

QPushButton* CPage1b::Button(int id) const {
    return findChild<QPushButton*>(QString::number(id));
}

void CPage1b::ShowSliders(bool shown) {
    for (const SliderPlace& s : kSliders) {
        Slider(s.slider)->setVisible(shown);
        Text(s.text)->setVisible(shown);
    }
}

void CPage1b::SetSliderPosition(int id, int position) {
    // The old flag is restored rather than cleared, so a call made while writing_ was already set
    // leaves it set.
    const bool was = writing_;
    writing_ = true;
    Slider(id)->setValue(position);
    writing_ = was;
}

// ---- data exchange ----

bool CPage1b::UpdateData(bool save) {
    // Label ids paired with the QString members that mirror them.
    const std::pair<int, QString CPage1b::*> texts[] = {
        {kCtlTextInLow, &CPage1b::m_strInLow},   {kCtlTextInHigh, &CPage1b::m_strInHigh},
        {kCtlTextOutLow, &CPage1b::m_strOutLow}, {kCtlTextOutHigh, &CPage1b::m_strOutHigh},
        {kCtlTextGamma, &CPage1b::m_strGamma},   {kCtlTextBrightness, &CPage1b::m_strBrightness},
        {kCtlInfo, &CPage1b::m_strInfo},
    };
    // save copies the label texts and the new-histogram box into the members; otherwise they go
    // the other way and the two checkable actions are set too.
    if (save) {
        for (const auto& [id, member] : texts) this->*member = Text(id)->text();
        m_bNewGist = newGist_->isChecked() ? 1 : 0;
    } else {
        for (const auto& [id, member] : texts) Text(id)->setText(this->*member);
        newGist_->setChecked(m_bNewGist != 0);
        if (QAction* a = Action(kCmdPreview)) a->setChecked(m_bLevelsPreview != 0);
        if (QAction* a = Action(kCmdDisplayMode)) a->setChecked(m_nDrawMode != 0);
    }
    return true;
}

// ---- painting ----

void CPage1b::OnPaint() {
    // Each paint redraws the whole chart image from white before the curves.
    QPainter painter(&bitmap_);
    platform::DeviceContext dc(painter);
    dc.FillSolidRect(0, 0, 580, 400, kWhite);
    graph_.DrawHistogramAxes(dc, graph_.nXCells);
    // The current index is clamped into range, for example 5 with three histograms becomes 2; with
    // none it is 0.
    const std::int32_t current = g_.nGists > 0 ? std::clamp(g_.nCurGist, 0, g_.nGists - 1) : 0;
    for (std::int32_t k = 0; k < g_.nGists; ++k) {
        const CGist& stored = g_.pGists[k];
        // While the live preview is shown, the current histogram is drawn from live_ instead of
        // its stored copy.
        const CGist& drawn = liveShown_ && k == current ? live_ : stored;
        // Hiding follows the stored histogram even when live_ is drawn, and a curve with fewer
        // than kGistBins bins is skipped.
        if (stored.bHidden || drawn.pBins.size() < kGistBins) continue;
        // The table's colour: the palette has 25 entries, the table cycles through 24.
        graph_.DrawCurve(dc, drawn.pBins.data(), kGistBins, k % 24, m_nDrawMode);
    }
}

void CPage1b::paintEvent(QPaintEvent*) {
    OnPaint();
    QPainter painter(this);
    // Only a chart-area-sized block from the image's top-left is copied, to the chart area's
    // top-left.
    painter.drawImage(kChartArea.topLeft(), bitmap_, QRect(QPoint(0, 0), kChartArea.size()));
}

void CPage1b::Redraw() {
    // Only schedules a paint; OnPaint runs from paintEvent.
    update();
}

void CPage1b::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The bar spans the full width along the bottom, as high as its size hint.
    const int h = scroll_->sizeHint().height();
    scroll_->setGeometry(0, height() - h, width(), h);
}

void CPage1b::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With no pictures the controls are not read and preview is left as it was.
    if (g_.nPictures <= 0) return;
    // Reads the controls into the members first, so the new-histogram box is current before the
    // toggle.
    UpdateData(true);
    if (m_bLevelsPreview) {
        // Off, then the toggle switches it on again: the sliders start over on this picture.
        m_bLevelsPreview = 0;
        UpdateData(false);
        OnToggleAdjust();
    }
}
