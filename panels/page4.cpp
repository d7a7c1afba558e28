/*
 * Shows the current picture's figures in a four-column table (number, type, information, colour
 * swatch) and lets the operator select, hide, delete and recolour them, hide their labels and set
 * the print scale. Every action works on the picture chosen by g_.nCurPicture through
 * CurrentPicture and returns without effect when there is none. Each change is made to the
 * picture's figures or to g_.params, and then the view is asked through the router to redraw. Most
 * actions then refill the table from the picture. The print scale is read from g_.params when the
 * page is built and written back only when a valid value is set.
 */
#include "panels/page4.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "panels/calib_grid.h"
#include "picture/fig_calibrate.h"
#include "picture/fig_hit.h"
#include "picture/fig_table_text.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace {

// One width per column, in pixels, for the four columns the header below names.
const std::vector<int> kGridWidths = {20, 80, 180, 30};
// Only the starting size; FillFigureTable sets the row count to the number of figures plus the
// header row.
constexpr int kGridStartRows = 40;

// Indexed by CFig::nType, and only for values 0..kFigAngle. Entries 3 and 9 show the same name.
const char* const kTypeNames[] = {
    "Прямоугольник", "Эллипс",           "Линия", "Ломаная линия", "Многоугольник",
    "Кривая",        "Замкнутая кривая", "Текст", "Отрезок",       "Ломаная линия",
};

// ColorRef holds red in the low byte, then green, then blue, and the top byte is ignored. For
// example, 0x0000FF becomes QColor(255, 0, 0).
QColor ToColour(platform::ColorRef c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

CPage4::CPage4(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router, QWidget* parent)
    : QWidget(parent), g_(g), doc_(doc), router_(router) {
    setObjectName(QStringLiteral("CPage4"));
    // The controls must exist before the print scale can be shown. The C locale with 6 significant
    // digits always writes a '.' decimal point, which matches the C-locale parse in
    // OnSetPrintScale.
    BuildControls();
    m_fPrintScale = g_.params.fPrintScale;
    printScale_->setText(QLocale::c().toString(static_cast<double>(m_fPrintScale), 'g', 6));
}

void CPage4::BuildControls() {
    // Each button's object name is its numeric control id, so the button can be found by that id.
    auto button = [this](int id, const char* text, int x, int y, int w) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        b->setGeometry(x, y, w, 24);
        return b;
    };
    grid_ = new CalibGrid(kCtlGrid, kGridStartRows, kGridWidths, this);
    grid_->setGeometry(5, 5, 335, 310);
    // Row 0 is the header, and clicks on it are ignored by OnGridClick.
    const char* const heads[] = {"№", "Тип фигуры", "Информация", "Вид"};
    for (int c = 0; c < 4; ++c) {
        grid_->SetText(0, c, QString::fromUtf8(heads[c]));
        grid_->SetColumnEditable(c, false);
    }
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid_, &CalibGrid::CellClicked, this, &CPage4::OnGridClick);

    connect(button(kCtlDeleteFigure, "Удаление *", 5, 322, 100), &QPushButton::clicked, this,
            [this] { OnDeleteFigure(); });
    connect(button(kCtlDeleteAll, "Удален. всех", 110, 322, 100), &QPushButton::clicked, this,
            [this] { OnDeleteAllFigures(); });
    hideText_ = new QCheckBox(QStringLiteral("Спрятать текст"), this);
    hideText_->setObjectName(QString::number(kCtlHideText));
    hideText_->setGeometry(220, 322, 120, 24);
    connect(hideText_, &QCheckBox::clicked, this, [this] { OnHideText(); });

    connect(button(kCtlFigureColour, "Цвет фигур", 5, 354, 100), &QPushButton::clicked, this,
            [this] { OnFigureColour(); });
    connect(button(kCtlTextColour, "Цвет текста", 110, 354, 100), &QPushButton::clicked, this,
            [this] { OnTextColour(); });
    auto* l1 = new QLabel(QStringLiteral("цвет фигуры"), this);
    l1->setGeometry(5, 382, 100, 18);
    auto* l2 = new QLabel(QStringLiteral("цвет текста"), this);
    l2->setGeometry(110, 382, 100, 18);
    figureSwatch_ = QRect(5, 402, 100, 16);
    textSwatch_ = QRect(110, 402, 100, 16);

    auto* print = new QGroupBox(QStringLiteral("Параметры печати"), this);
    print->setGeometry(5, 428, 335, 56);
    auto* scaleLabel = new QLabel(QStringLiteral("Масштаб"), this);
    scaleLabel->setGeometry(14, 452, 60, 18);
    printScale_ = new QLineEdit(this);
    printScale_->setObjectName(QString::number(kCtlPrintScale));
    printScale_->setGeometry(80, 450, 80, 22);
    connect(button(kCtlSetPrintScale, "Установка", 170, 449, 90), &QPushButton::clicked, this,
            [this] { OnSetPrintScale(); });
}

// Returns null when there are no pictures, the array is null, or the current index is outside
// 0..nPictures-1.
CPicture0* CPage4::CurrentPicture() const {
    if (g_.nPictures <= 0 || !g_.pPictures) return nullptr;
    if (g_.nCurPicture < 0 || g_.nCurPicture >= g_.nPictures) return nullptr;
    return &g_.pPictures[g_.nCurPicture];
}

void CPage4::Redraw() {
    router_.Post(platform::kCmdRedraw);
}

void CPage4::FillFigureTable() {
    CPicture0* pic = CurrentPicture();
    // With no picture, the table shrinks to its header row.
    if (!pic) {
        grid_->SetRowCount(1);
        return;
    }
    const bool calibrated = pic->bCalibrated != 0;
    const std::string unit(platform::FixedView(g_.params.szScaleUnit));
    // The figures are calibrated before their text is built, so the information column uses the
    // current calibration.
    CalibrateFigures(g_, *pic);
    const int n = static_cast<int>(pic->figs.size());
    grid_->SetRowCount(n + 1);
    for (int i = 0; i < n; ++i) {
        const CFig& f = pic->figs[static_cast<std::size_t>(i)];
        // Figure i goes in row i + 1. The current figure's number gets a star, so figure 3 shows
        // "3*".
        const int row = i + 1;
        grid_->SetText(row, kColIndex,
                       i == pic->nCurFig ? QStringLiteral("%1*").arg(i) : QString::number(i));
        grid_->SetText(row, kColType,
                       f.nType >= 0 && f.nType <= kFigAngle ? QString::fromUtf8(kTypeNames[f.nType])
                                                            : QString());
        grid_->SetText(
            row, kColInfo,
            QString::fromStdString(platform::Cp1251ToUtf8(FigureTableText(f, calibrated, unit))));
        grid_->SetText(row, kColView, QString());
        // The swatch is white for a hidden figure and the figure's line colour otherwise, so it
        // also shows the visibility toggle.
        grid_->SetCellBackground(row, kColView,
                                 f.bHidden != 0 ? QColor(255, 255, 255) : ToColour(f.clrLine));
    }
    if (pic->nCurFig >= 0 && pic->nCurFig < n) grid_->selectRow(pic->nCurFig + 1);
    grid_->Redraw();
    // The checkbox and the print-scale field are set again from the members, not read from the
    // controls.
    hideText_->setChecked(m_bHideText != 0);
    printScale_->setText(QLocale::c().toString(static_cast<double>(m_fPrintScale), 'g', 6));
}

void CPage4::OnGridClick(int row, int col) {
    CPicture0* pic = CurrentPicture();
    // Header clicks and rows past the last figure do nothing. For 5 figures, rows 1..5 map to
    // figures 0..4.
    if (!pic || row < 1 || row > static_cast<int>(pic->figs.size())) return;
    pic->nCurFig = row - 1;
    CFig& f = pic->figs[static_cast<std::size_t>(row - 1)];
    // Any click selects the figure, but only a click in the swatch column toggles whether it is
    // hidden.
    if (col == kColView) f.bHidden = f.bHidden != 0 ? 0 : 1;
    FillFigureTable();
    Redraw();
}

void CPage4::OnDeleteFigure() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // The selection is cleared before the document deletes the figure at nCurFig.
    DeselectFigures(*pic);
    doc_.DeleteFig(pic->nCurFig);
    Redraw();
    FillFigureTable();
    update();
}

void CPage4::OnDeleteAllFigures() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    DeselectFigures(*pic);
    // The whole picture is emptied through the document, by the picture's index rather than by
    // figure.
    doc_.DeleteAllFigs(g_.nCurPicture);
    Redraw();
    FillFigureTable();
    update();
}

void CPage4::ReadControls() {
    m_bHideText = hideText_->isChecked() ? 1 : 0;
}

void CPage4::OnHideText() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    ReadControls();
    // Every figure of the picture gets the checkbox state, so labels are hidden or shown all
    // together.
    for (CFig& f : pic->figs) f.bNoLabels = m_bHideText;
    router_.Send(platform::kCmdRedraw);
}

void CPage4::OnFigureColour() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    // The chooser opens on the colour in use.
    const auto chosen = platform::Ui().ChooseColour(g_.params.clrFigure);
    if (!chosen) return;
    g_.params.clrFigure = *chosen;
    pic->clrFigure = *chosen;
    for (CFig& f : pic->figs) f.clrLine = *chosen;
    Redraw();
    FillFigureTable();
    update();
}

void CPage4::OnTextColour() {
    CPicture0* pic = CurrentPicture();
    if (!pic) return;
    const auto chosen = platform::Ui().ChooseColour(g_.params.clrFigureText);
    if (!chosen) return;
    g_.params.clrFigureText = *chosen;
    pic->clrFigureText = *chosen;
    // The table is not refilled, because its swatches show line colours only.
    for (CFig& f : pic->figs) f.clrText = *chosen;
    update();
    Redraw();
}

void CPage4::OnSetPrintScale() {
    bool ok = false;
    const double v = QLocale::c().toDouble(printScale_->text().trimmed(), &ok);
    // A scale of 0, below 0 or not a number would print nothing or fail the page layout.
    if (!ok || !std::isfinite(v) || !(v > 0.0) || v > 3.0e38) {
        // The field returns to the last accepted value. The 3.0e38 bound keeps the later cast
        // within float range.
        platform::Warn(platform::msg::kPrintScalePositive);
        printScale_->setText(QLocale::c().toString(static_cast<double>(m_fPrintScale), 'g', 6));
        return;
    }
    m_fPrintScale = static_cast<float>(v);
    g_.params.fPrintScale = m_fPrintScale;
}

void CPage4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With no pictures, the table is not refilled and keeps whatever it showed before.
    if (g_.nPictures >= 1) FillFigureTable();
}

void CPage4::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    // The swatches follow g_.params, so they show the defaults set by the colour buttons rather
    // than a particular picture's colours.
    for (const auto& [rect, colour] : {std::pair{figureSwatch_, g_.params.clrFigure},
                                       std::pair{textSwatch_, g_.params.clrFigureText}}) {
        p.setPen(ToColour(colour));
        p.setBrush(ToColour(colour));
        // Shrinking by one pixel keeps the pen's outline inside the 100x16 area.
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}
