// The statistics page headless: its controls, the histograms it builds from the current
// picture's objects, the table's texts and colours, the chart commands and the chart itself
// checked by pixels in its memory image.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>
#include <initializer_list>

#include "app_harness.h"
#include "panels/calib_grid.h"
#include "panels/page3b.h"
#include "panels/param1.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/qt/device_context.h"
#include "platform/text.h"
#include "processing/object_list.h"

namespace {

QColor Colour(platform::ColorRef c) {
    return QColor(platform::RedOf(c), platform::GreenOf(c), platform::BlueOf(c));
}

class StatisticsPage : public ::testing::Test {
  protected:
    void SetUp() override {
        h.AddPicture(24, 200, 100, "a");
        h.Router().Send(platform::kCmdImageFunctions);
        window = qobject_cast<CParam1*>(h.Frame().ImageFunctions().Window());
        ASSERT_NE(window, nullptr);
        window->TabControl()->setCurrentIndex(2);
        page = window->Page3b();
        ASSERT_TRUE(page->isVisible());
    }

    CPicture0& Pic() { return h.G().pPictures[h.G().nCurPicture]; }

    // Objects of the given widths (2 high, areas S1 = S2 = width).
    void SetObjects(std::initializer_list<int> widths) {
        CPicture0& p = Pic();
        EnsureObjectBlock(p);
        p.nObjects = 0;
        int x = 0;
        for (int w : widths) {
            CObjRect r;
            r.x1 = x;
            r.x2 = x + w;
            r.y1 = 10;
            r.y2 = 12;
            r.S1 = r.S2 = w;
            AppendObject(p, r);
            x += w + 1;
        }
    }

    // "Гистограмма" with the kind, interval count and "Новая гистогр." set in the controls.
    void Build(int kind, const QString& intervals, bool appendNew) {
        page->KindRadio(kind)->setChecked(true);
        page->IntervalsEdit()->setText(intervals);
        page->NewHistogramBox()->setChecked(appendNew);
        page->Action(CPage3b::kCmdHistogram)->trigger();
    }

    QString Cell(int row, int col) const { return page->Grid()->Text(row, col); }

    AppHarness h;
    CParam1* window = nullptr;
    CPage3b* page = nullptr;
};

TEST_F(StatisticsPage, ControlsToolbarTableAndChartAsTheTemplateHasThem) {
    // Toolbar: the commands in order, separators where the template has them, tooltips.
    const std::pair<int, const char*> buttons[] = {
        {32771, "Показать или спрятать сетку"},
        {32824, "Режим изображения"},
        {0, nullptr},
        {32777, "Гистограмма"},
        {0, nullptr},
        {33003, "Автоматический масштаб по оси XY"},
        {0, nullptr},
        {32032, "Масштаб по оси Х"},
        {32033, "Масштаб по оси Х"},
        {0, nullptr},
        {32034, "Масштаб по оси Y"},
        {32035, "Масштаб по оси Y"},
        {0, nullptr},
        {32779, "Удаление выбранной гистограммы"},
        {32774, "Удаление всех гистограммы"},
        {0, nullptr},
        {32791, "Отчет "},
    };
    const QList<QAction*> actions = page->ToolBar()->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(buttons)));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(i);
        QAction* a = actions[static_cast<qsizetype>(i)];
        if (buttons[i].first == 0) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->objectName(), QString::number(buttons[i].first));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(buttons[i].second));
        EXPECT_FALSE(a->icon().isNull());
        EXPECT_EQ(a->isCheckable(), buttons[i].first == 32824);
    }
    EXPECT_EQ(page->ToolBar()->iconSize(), QSize(17, 15));

    // The kind radios, the interval count and the check box, with their start values.
    const char* kinds[] = {"диаметр", "ширина w", "высота h", "площадь S1", "площадь S2"};
    const int ids[] = {1007, 1008, 1024, 1026, 1027};
    for (int k = 0; k < 5; ++k) {
        QRadioButton* r = page->findChild<QRadioButton*>(QString::number(ids[k]));
        ASSERT_EQ(r, page->KindRadio(k));
        EXPECT_EQ(r->text(), QString::fromUtf8(kinds[k]));
        EXPECT_EQ(r->isChecked(), k == 0);
    }
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("1028"))->text(), QStringLiteral("12"));
    QCheckBox* fresh = page->findChild<QCheckBox*>(QStringLiteral("1001"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->text(), QStringLiteral("Новая гистогр."));
    EXPECT_FALSE(fresh->isChecked());
    for (const char* id : {"1", "2", "1029"}) {
        QPushButton* b = page->findChild<QPushButton*>(QString::fromUtf8(id));
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->isVisible()) << id;
    }
    ASSERT_NE(page->findChild<QGroupBox*>(QStringLiteral("1016")), nullptr);

    // The table: header row, 5 columns of the template's widths, colours of the grid control.
    CalibGrid* grid = page->Grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("1201"));
    EXPECT_EQ(grid->geometry(), QRect(240, 360, 290, 170));
    ASSERT_EQ(grid->columnCount(), 5);
    const int widths[] = {30, 105, 50, 50, 30};
    const char* heads[] = {"N ", "Тип Число", "М.О.", "С.К.О.", "Вид"};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
        EXPECT_EQ(Cell(0, c), QString::fromUtf8(heads[c]));
        EXPECT_FALSE(grid->ColumnEditable(c));
    }
    // Shown with a picture loaded: refilled from the document (no histograms yet).
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->rowHeight(0), 24);

    // The chart's geometry and scales; the scroll bar reaches every offset.
    CGraph& c = page->Chart();
    EXPECT_EQ(c.nAreaWidth, page->ChartArea().width());
    EXPECT_EQ(c.nAreaHeight, page->ChartArea().height());
    EXPECT_EQ(page->ChartArea().top(),
              page->findChild<QGroupBox*>(QStringLiteral("1016"))->y() + 5);
    EXPECT_EQ(c.nXCells, 3);
    EXPECT_EQ(c.nYDivisions, 5);
    EXPECT_EQ(c.nCellWidth, 100);
    EXPECT_EQ(c.nCellHeight, 50);
    EXPECT_EQ(c.nAxisHeight, 250);
    EXPECT_EQ(c.nXScaleIndex, 92);
    EXPECT_EQ(c.nYScaleIndex, 86);
    EXPECT_EQ(c.fXStep, c.xScale[92]);
    EXPECT_EQ(c.fYStep, c.yScale[86]);
    EXPECT_EQ(page->MemoryImage().size(), QSize(640, 480));
    EXPECT_EQ(page->HScrollBar()->minimum(), 0);
    EXPECT_EQ(page->HScrollBar()->maximum(), CPage3b::kMaxXOffset);
    EXPECT_EQ(page->DisplayMode(), 0);
}

TEST_F(StatisticsPage, WidthsTwoThreeThreeTenInFourIntervals) {
    SetObjects({2, 3, 3, 10});
    Build(1, QStringLiteral("4"), false);
    ASSERT_EQ(h.G().nGists2, 1);
    const CGist2& g2 = h.G().pGists2[0];
    EXPECT_EQ(g2.nKind, 1);
    EXPECT_EQ(g2.nObjects, 4);
    ASSERT_EQ(g2.nIntervals, 4);
    EXPECT_FLOAT_EQ(g2.fIntervalWidth, 2.625f);
    const float percent[] = {0, 75, 0, 25};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(g2.pPercent[b], percent[b]) << b;
    EXPECT_EQ(g2.fMean, 4.5f);
    EXPECT_FLOAT_EQ(g2.fStdDev, std::sqrt(10.25f));
    // The table: current mark, kind and count, mean and deviation, colour of palette entry 0.
    ASSERT_EQ(page->Grid()->RowCount(), 2);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0*"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("ширина w  4"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("4.50"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("3.20"));
    EXPECT_EQ(Cell(1, 4), QString());
    EXPECT_EQ(page->Grid()->CellBackground(1, 4), Colour(page->Chart().clrPalette[0]));

    // The first histogram scales the chart to it, as the automatic scaling does.
    CGraph expected;
    expected.Init();
    expected.nCellWidth = 100;
    expected.nCellHeight = 50;
    expected.nAxisHeight = 250;
    expected.nXScaleIndex = 92;
    expected.nYScaleIndex = 86;
    expected.AutoScaleY(g2.pPercent.data(), 4);
    expected.AutoScaleX(5, static_cast<std::int32_t>(4 * 2.625));
    EXPECT_EQ(page->Chart().nYScaleIndex, expected.nYScaleIndex);
    EXPECT_EQ(page->Chart().nXScaleIndex, expected.nXScaleIndex);
    EXPECT_EQ(page->Chart().fXStep, expected.fXStep);
}

TEST_F(StatisticsPage, UncheckedReplacesTheCurrentCheckedAppendsAndOnlyTheFirstRescales) {
    SetObjects({2, 3, 3, 10});
    Build(1, QStringLiteral("4"), false);
    Build(2, QStringLiteral("3"), false);  // replaces: still one, now of heights
    ASSERT_EQ(h.G().nGists2, 1);
    EXPECT_EQ(h.G().pGists2[0].nKind, 2);
    const int xIndex = page->Chart().nXScaleIndex;
    Build(4, QStringLiteral("6"), true);  // appended and made current
    ASSERT_EQ(h.G().nGists2, 2);
    EXPECT_EQ(h.G().nCurGist2, 1);
    EXPECT_EQ(h.G().pGists2[1].nKind, 4);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("1*"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("площадь S2  4"));
    // Two histograms: the scales stay where the operator or the first one put them.
    page->Chart().nXScaleIndex = xIndex + 3;
    Build(0, QStringLiteral("2"), true);
    EXPECT_EQ(page->Chart().nXScaleIndex, xIndex + 3);
}

TEST_F(StatisticsPage, NothingIsBuiltWithoutObjectsOrWithABadIntervalCount) {
    Build(1, QStringLiteral("4"), false);  // no objects: no histogram, no message
    EXPECT_EQ(h.G().nGists2, 0);
    EXPECT_TRUE(h.Ui().messages.empty());
    SetObjects({2, 3});
    for (const char* text : {"0", "-3", "abc", "10001", ""}) {
        SCOPED_TRACE(text);
        h.Ui().messages.clear();
        Build(1, QString::fromUtf8(text), false);
        EXPECT_EQ(h.G().nGists2, 0);
        ASSERT_EQ(h.Ui().messages.size(), 1u);
        EXPECT_EQ(h.Ui().messages[0], "Введите целое число от 1 до 10000.");
    }
}

TEST_F(StatisticsPage, GridClicksSelectAndHideHistograms) {
    SetObjects({2, 3, 3, 10});
    Build(1, QStringLiteral("4"), false);
    Build(2, QStringLiteral("4"), true);
    ASSERT_EQ(h.G().nCurGist2, 1);
    h.Router().RunPosted();
    const QColor first = Colour(page->Chart().clrPalette[0]);
    // A click in the colour cell selects and hides; the cell turns white.
    emit page->Grid()->CellClicked(1, 4);
    EXPECT_EQ(h.G().nCurGist2, 0);
    EXPECT_EQ(h.G().pGists2[0].bHidden, 1);
    EXPECT_EQ(page->Grid()->CellBackground(1, 4), QColor(Qt::white));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0*"));
    EXPECT_TRUE(h.Router().HasPosted());  // the main window is asked to redraw
    // A second click shows it again.
    emit page->Grid()->CellClicked(1, 4);
    EXPECT_EQ(h.G().pGists2[0].bHidden, 0);
    EXPECT_EQ(page->Grid()->CellBackground(1, 4), first);
    // Another column only selects.
    emit page->Grid()->CellClicked(2, 1);
    EXPECT_EQ(h.G().nCurGist2, 1);
    EXPECT_EQ(h.G().pGists2[1].bHidden, 0);
    EXPECT_EQ(Cell(2, 0), QStringLiteral("1*"));
    // The header row and rows without a histogram change nothing.
    h.Router().RunPosted();
    for (int row : {0, 3, 19}) {
        emit page->Grid()->CellClicked(row, 4);
        EXPECT_EQ(h.G().nCurGist2, 1) << row;
    }
    EXPECT_FALSE(h.Router().HasPosted());
}

TEST_F(StatisticsPage, DeletingLeavesHistogramZeroCurrent) {
    SetObjects({2, 3, 3, 10});
    for (int k = 0; k < 3; ++k) Build(k, QStringLiteral("4"), true);
    ASSERT_EQ(h.G().nCurGist2, 2);
    emit page->Grid()->CellClicked(2, 0);
    page->Action(CPage3b::kCmdDeleteHistogram)->trigger();
    ASSERT_EQ(h.G().nGists2, 2);
    EXPECT_EQ(h.G().nCurGist2, 0);
    EXPECT_EQ(h.G().pGists2[0].nKind, 0);
    EXPECT_EQ(h.G().pGists2[1].nKind, 2);
    EXPECT_EQ(page->Grid()->RowCount(), 3);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("0*"));
    page->Action(CPage3b::kCmdDeleteAll)->trigger();
    EXPECT_EQ(h.G().nGists2, 0);
    EXPECT_EQ(page->Grid()->RowCount(), 1);
    // Without histograms both do nothing.
    page->Action(CPage3b::kCmdDeleteHistogram)->trigger();
    page->Action(CPage3b::kCmdDeleteAll)->trigger();
    EXPECT_EQ(h.G().nGists2, 0);
}

TEST_F(StatisticsPage, CalibratedUnitsScaleLengthsOnceAndAreasTwice) {
    // Widths of mean 10 and areas of mean 10, at 2 units per pixel.
    SetObjects({8, 12});
    Build(1, QStringLiteral("4"), false);
    Build(3, QStringLiteral("4"), true);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("10.00"));
    h.G().params.nScalePixels = 1;
    h.G().params.fScaleValue = 2;
    platform::CopyFixed(h.G().params.szScaleUnit, "mm");
    // The main window's units command refills the visible table.
    h.Router().Send(platform::kCmdScaleUnits);
    ASSERT_EQ(h.G().params.bScaleUnits, 1);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("20.00"));
    EXPECT_EQ(Cell(1, 3), QStringLiteral("4.00"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("40.00"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("8.00"));
    h.Router().Send(platform::kCmdScalePixels);
    EXPECT_EQ(Cell(1, 2), QStringLiteral("10.00"));
}

TEST_F(StatisticsPage, HistogramTwentyFourTakesTheColourOfHistogramZero) {
    SetObjects({2, 3, 3, 10});
    for (int i = 0; i < 26; ++i) Build(i % 5, QStringLiteral("3"), true);
    const CGraph& c = page->Chart();
    EXPECT_EQ(page->Grid()->CellBackground(25, 4), page->Grid()->CellBackground(1, 4));
    EXPECT_EQ(page->Grid()->CellBackground(26, 4), Colour(c.clrPalette[1]));
    EXPECT_EQ(page->Grid()->CellBackground(24, 4), Colour(c.clrPalette[23]));
}

TEST_F(StatisticsPage, ScrollCodesMoveTheChartWithinItsOffsets) {
    struct Case {
        int code, thumb, start, offset;
    };
    const Case cases[] = {
        {CPage3b::kLineLeft, 0, 5, 4},
        {CPage3b::kLineLeft, 0, 0, 0},
        {CPage3b::kLineRight, 0, 5, 6},
        {CPage3b::kLineRight, 0, 125, 125},
        {CPage3b::kPageLeft, 0, 5, 0},
        {CPage3b::kPageRight, 0, 5, 15},
        {CPage3b::kPageRight, 0, 120, 125},
        {CPage3b::kThumbPosition, 37, 5, 37},
        {CPage3b::kThumbTrack, 125, 5, 125},
        {CPage3b::kThumbTrack, 400, 5, 125},
        {CPage3b::kLeftEdge, 0, 50, 0},
        {CPage3b::kRightEdge, 0, 5, 125},
        {8, 70, 5, 5},  // end of scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " from " << c.start);
        page->Chart().nXOffset = c.start;
        EXPECT_EQ(page->OnHScroll(c.code, c.thumb), c.offset);
        EXPECT_EQ(page->Chart().nXOffset, c.offset);
        EXPECT_EQ(page->HScrollBar()->value(), c.offset);
    }
    // The bar's own actions arrive as the same requests.
    page->Chart().nXOffset = 0;
    page->HScrollBar()->setValue(0);
    page->HScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(page->Chart().nXOffset, 10);
    page->HScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(page->Chart().nXOffset, 125);
    EXPECT_EQ(page->HScrollBar()->value(), 125);
}

TEST_F(StatisticsPage, ScaleGridAndModeCommandsKeepTheirLimits) {
    CGraph& c = page->Chart();
    c.nXScaleIndex = 1;
    page->Action(CPage3b::kCmdScaleXDecrease)->trigger();
    page->Action(CPage3b::kCmdScaleXDecrease)->trigger();
    EXPECT_EQ(c.nXScaleIndex, 0);
    EXPECT_EQ(c.fXStep, c.xScale[0]);
    c.nXScaleIndex = 149;
    page->Action(CPage3b::kCmdScaleXIncrease)->trigger();
    page->Action(CPage3b::kCmdScaleXIncrease)->trigger();
    EXPECT_EQ(c.nXScaleIndex, 150);
    EXPECT_EQ(c.fXStep, c.xScale[150]);
    c.nYScaleIndex = 0;
    page->Action(CPage3b::kCmdScaleYDecrease)->trigger();
    EXPECT_EQ(c.nYScaleIndex, 0);
    c.nYScaleIndex = 158;
    page->Action(CPage3b::kCmdScaleYIncrease)->trigger();
    page->Action(CPage3b::kCmdScaleYIncrease)->trigger();
    EXPECT_EQ(c.nYScaleIndex, 159);
    EXPECT_EQ(c.fYStep, c.yScale[159]);
    EXPECT_GT(c.fYStep, 0);
    page->Action(CPage3b::kCmdToggleGrid)->trigger();
    EXPECT_EQ(c.bGrid, 0);
    page->Action(CPage3b::kCmdDisplayMode)->trigger();
    EXPECT_EQ(page->DisplayMode(), 1);
    EXPECT_TRUE(page->Action(CPage3b::kCmdDisplayMode)->isChecked());
    // Without histograms the automatic scaling leaves the scales alone.
    c.nXScaleIndex = 90;
    page->Action(CPage3b::kCmdAutoScale)->trigger();
    EXPECT_EQ(c.nXScaleIndex, 90);
}

// Paints the page's chart onto a surface of its own, as the page's paint does.
void PaintChart(CPage3b& page) {
    QImage surface(page.size(), QImage::Format_RGB32);
    QPainter painter(&surface);
    platform::DeviceContext dc(painter);
    page.DrawChart(dc);
}

// Whether the colour lies within one pixel of (x, y).
bool Near(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(x + dx, y + dy) == colour) return true;
    return false;
}

// The chart: the second histogram's bars in palette entry 1 where the chart's mapping puts
// them, nothing of a hidden histogram, the background white.
TEST_F(StatisticsPage, ChartByPixelsInTheMemoryImage) {
    SetObjects({2, 3, 3, 10});
    Build(1, QStringLiteral("4"), false);
    Build(1, QStringLiteral("4"), true);
    CGraph& c = page->Chart();
    c.nXScaleIndex = 80;  // 1 unit per pixel: interval edges every 2.625 units
    c.fXStep = c.xScale[80];
    c.nYScaleIndex = 69;  // 25 % per division: 75 % is 150 pixels high
    c.fYStep = c.yScale[69];
    c.bGrid = 0;
    emit page->Grid()->CellClicked(1, 4);  // hide histogram 0
    PaintChart(*page);
    const QImage& m = page->MemoryImage();
    const int y0 = page->ChartArea().height() - 40;
    const QRgb red = qRgb(255, 0, 0);
    // Edges at 60 + trunc(i x 2.625 + 0.5): 60, 63, 65, 68, 71. Interval 1 holds 75 %,
    // interval 3 25 % (50 pixels).
    EXPECT_TRUE(Near(m, 63, y0 - 75, red));
    EXPECT_TRUE(Near(m, 64, y0 - 150, red));   // its top
    EXPECT_TRUE(Near(m, 65, y0 - 75, red));    // its right side
    EXPECT_FALSE(Near(m, 64, y0 - 155, red));  // nothing above
    EXPECT_TRUE(Near(m, 68, y0 - 25, red));
    EXPECT_TRUE(Near(m, 70, y0 - 50, red));
    EXPECT_TRUE(Near(m, 71, y0 - 25, red));
    EXPECT_FALSE(Near(m, 90, y0 - 25, red));
    EXPECT_EQ(m.pixel(300, 100), qRgb(255, 255, 255));
    // The hidden histogram in palette entry 0 (black) draws nothing inside the axes.
    int black = 0;
    for (int y = y0 - 240; y < y0 - 2; ++y)
        for (int x = 62; x < 500; ++x) black += m.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 0);
    // Bars mode: a line at each interval's left edge only.
    page->Action(CPage3b::kCmdDisplayMode)->trigger();
    PaintChart(*page);
    EXPECT_TRUE(Near(m, 63, y0 - 75, red));
    EXPECT_FALSE(Near(m, 66, y0 - 75, red));
    EXPECT_FALSE(Near(m, 70, y0 - 50, red));
}

TEST_F(StatisticsPage, ShowingThePageRefillsTheTable) {
    SetObjects({2, 3, 3, 10});
    Build(1, QStringLiteral("4"), false);
    window->TabControl()->setCurrentIndex(0);
    h.Doc().DeleteAllGist2();
    EXPECT_EQ(page->Grid()->RowCount(), 2);  // hidden: left alone
    window->TabControl()->setCurrentIndex(2);
    EXPECT_EQ(page->Grid()->RowCount(), 1);
}

}  // namespace

namespace {

// The page as the operator sees it, with three histograms of 300 objects: the window grabbed
// whole shows the three colours in the chart and the table. VARNEL_SCREENSHOT=<file.png> keeps
// the picture; VARNEL_REPORT_DIR=<folder> writes a report of it there for a look in a browser.
TEST_F(StatisticsPage, ThreeHistogramsOnScreen) {
    CPicture0& p = Pic();
    EnsureObjectBlock(p);
    std::uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int i = 0; i < 300; ++i) {
        CObjRect r;
        r.x1 = next(150);
        r.y1 = next(70);
        r.x2 = r.x1 + 3 + next(12) + next(12);
        r.y2 = r.y1 + 3 + next(10) + next(10);
        r.S2 = (r.x2 - r.x1) * (r.y2 - r.y1);
        r.S1 = r.S2 * 3 / 4;
        AppendObject(p, r);
    }
    platform::CopyFixed(p.szName, "micrograph <3> & co.bmp");
    Build(0, QStringLiteral("12"), false);
    Build(1, QStringLiteral("10"), true);
    Build(2, QStringLiteral("8"), true);
    page->Action(CPage3b::kCmdAutoScale)->trigger();
    QApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), window->size());
    const QPoint chart = page->mapTo(window, page->ChartArea().topLeft());
    int found[3] = {};
    for (int y = 0; y < page->ChartArea().height(); ++y)
        for (int x = 62; x < page->ChartArea().width(); ++x) {
            const QRgb px = shot.pixel(chart.x() + x, chart.y() + y);
            // The offscreen screen keeps six bits a channel.
            for (int i = 0; i < 3; ++i) {
                const QColor c = Colour(page->Chart().clrPalette[i]);
                found[i] += y < 270 && std::abs(qRed(px) - c.red()) < 8 &&
                            std::abs(qGreen(px) - c.green()) < 8 &&
                            std::abs(qBlue(px) - c.blue()) < 8;
            }
        }
    for (int i = 0; i < 3; ++i) EXPECT_GT(found[i], 20) << i;
    const QByteArray keep = qgetenv("VARNEL_SCREENSHOT");
    if (!keep.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(keep)));
    }
    const QByteArray dir = qgetenv("VARNEL_REPORT_DIR");
    if (!dir.isEmpty()) {
        h.Ui().files.push_back(dir.toStdString() + "/report.doc");
        page->Action(CPage3b::kCmdReport)->trigger();
        EXPECT_TRUE(h.Ui().messages.empty());
    }
}

}  // namespace
