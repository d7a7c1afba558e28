#pragma once
// CPage3b: the image-functions window's page of the object statistics and the report
// (template 1201). It builds object-size histograms of the current picture's objects into the
// document, lists them with their mean and deviation in a table, draws them together on a
// chart that the operator scales, scrolls and restyles, and writes the report: an HTML
// document (saved as .doc) with the picture, the chart and the table, then opened by the
// desktop.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "panels/graph.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/codec/codec_status.h"
#include "platform/qt/scroll_action.h"

class CalibGrid;
class CVarnelDoc;
class QAction;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QToolBar;
namespace platform {
class CommandRouter;
class DeviceContext;
}  // namespace platform

class CPage3b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1201;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlChartFrame = 1016,
        kCtlStatic = 1025,
        kCtlDiameter = 1007,
        kCtlWidth = 1008,
        kCtlHeight = 1024,
        kCtlAreaS1 = 1026,
        kCtlAreaS2 = 1027,
        kCtlIntervals = 1028,
        kCtlNewHistogram = 1001,
        kCtlOk = 1,
        kCtlCancel = 2,
        kCtlTest = 1029,
        kCtlTable = 1201,
        kCtlToolbar = 200,
    };

    // The page toolbar's commands (each action's object name is its id).
    enum Command : int {
        kCmdToggleGrid = 32771,
        kCmdDisplayMode = 32824,
        kCmdHistogram = 32777,
        kCmdAutoScale = 33003,
        kCmdScaleXDecrease = 32032,
        kCmdScaleXIncrease = 32033,
        kCmdScaleYDecrease = 32034,
        kCmdScaleYIncrease = 32035,
        kCmdDeleteHistogram = 32779,
        kCmdDeleteAll = 32774,
        kCmdReport = 32791,
    };

    // Horizontal scroll requests, numbered as the desktop's classic scroll codes.
    enum ScrollCode : int {
        kLineLeft = ::kScrollLineUp,
        kLineRight = ::kScrollLineDown,
        kPageLeft = ::kScrollPageUp,
        kPageRight = ::kScrollPageDown,
        kThumbPosition = ::kScrollThumbPosition,
        kThumbTrack = ::kScrollThumbTrack,
        kLeftEdge = ::kScrollTop,
        kRightEdge = ::kScrollBottom,
    };

    static constexpr int kMemoryWidth = 640;  // the chart's memory image
    static constexpr int kMemoryHeight = 480;
    static constexpr int kMaxXOffset = 125;  // the furthest the chart scrolls
    // Histogram i is drawn, and its colour cell painted, in palette entry i modulo 24.
    static constexpr int kChartColours = 24;
    static constexpr int kMaxIntervals = 10000;
    static constexpr const char* kReportFilter = "DOC Files (*.doc)|*.doc|All Files (*.*)|*.*||";

    // Renders the current picture with its drawing into an image file (the main window gives
    // the view's renderer); its size goes into nReportImageWidth/Height.
    using PictureExport = std::function<platform::Status(CGlobalState&, const std::string&)>;

    CPage3b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
            QWidget* parent = nullptr);
    ~CPage3b() override;

    void SetPictureExport(PictureExport exportPicture) { export_ = std::move(exportPicture); }

    // Widths of the table's columns in pixels.
    static const std::vector<int>& ColumnWidths();

    // The table from the document's histograms (also when the scale units change), then a
    // repaint.
    void FillStatisticsTable(CGlobalState& g);
    // The chart into the memory image, copied to the surface at the chart area.
    void DrawChart(platform::DeviceContext& dc);
    // The chart's image written to the path (the report's second image), its size in
    // nReportImageWidth/Height: the frame's size plus one, the width rounded down to a multiple
    // of 4. False without histograms (nothing written, status OK) or when the image could not
    // be written (status says why).
    bool SaveChartImage(CGlobalState& g, const std::string& path,
                        platform::Status* status = nullptr);
    // A histogram of the picture's objects by the kind and interval count of the controls:
    // replaces the current histogram, or is appended when "Новая гистогр." is checked or
    // there is none.
    void BuildSizeHistogram(CGlobalState& g, CPicture0* pic);

    // Commands of the toolbar.
    void OnToggleGrid();           // 32771
    void OnToggleDisplayMode();    // 32824
    void OnHistogram();            // 32777 "Гистограмма"
    void OnAutoScaleXY();          // 33003
    void OnScaleXDecrease();       // 32032
    void OnScaleXIncrease();       // 32033
    void OnScaleYDecrease();       // 32034
    void OnScaleYIncrease();       // 32035
    void OnDeleteHistogram();      // 32779
    void OnDeleteAllHistograms();  // 32774
    void OnReport();               // 32791 "Отчет "
    // A click on a cell of the table (row 0 is the header).
    void OnGridClick(int row, int col);
    // A scroll request of the horizontal bar; returns the chart's new X offset.
    int OnHScroll(int code, int thumb);

    // Controls and state, for the window and the tests.
    QToolBar* ToolBar() const { return toolbar_; }
    QAction* Action(int command) const;
    CalibGrid* Grid() const { return grid_; }
    QScrollBar* HScrollBar() const { return hscroll_; }
    QRadioButton* KindRadio(int kind) const;
    QLineEdit* IntervalsEdit() const { return intervals_; }
    QCheckBox* NewHistogramBox() const { return newHistogram_; }
    QRect ChartArea() const { return chartArea_; }
    const QImage& MemoryImage() const { return memory_; }
    CGraph& Chart() { return chart_; }
    int DisplayMode() const { return displayMode_; }

    // Members exchanged with the controls.
    std::int32_t m_nKind = -1;         // radio group 1007
    std::int32_t m_nIntervals = 0;     // 1028
    std::int32_t m_bNewHistogram = 0;  // 1001

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void BuildToolBar();
    void BuildTable();
    // Controls to members (false, with the operator told, when the interval count is not a
    // whole number in 1..kMaxIntervals), or members to controls.
    bool UpdateData(bool saveAndValidate);
    // Units per pixel shown for a histogram of the kind: u for lengths, u^2 for areas.
    float UnitFactor(const CGlobalState& g, std::int32_t kind) const;
    // Steps 1-3 of drawing: the axes and every shown histogram into the memory image.
    void DrawChartIntoMemory();
    CPicture0* CurrentPicture() const;
    void Repaint() { update(); }

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    PictureExport export_;
    QToolBar* toolbar_ = nullptr;
    QGroupBox* frame_ = nullptr;  // control 1016
    QRect frameRect_;
    QRect chartArea_;
    CGraph chart_;
    QImage memory_;
    int displayMode_ = 0;  // 0 bar outlines, 1 bars
    CalibGrid* grid_ = nullptr;
    QRadioButton* kinds_[5] = {};
    QLineEdit* intervals_ = nullptr;
    QCheckBox* newHistogram_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
};
