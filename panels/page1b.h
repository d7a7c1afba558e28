#pragma once
// CPage1b: the image-functions window's page "Гистограмма" (template 141). It builds brightness
// histograms of the current picture into the document, lists them with their thresholds in a
// table, draws them in a chart, and offers the levels adjustment (brightness, input and output
// levels, gamma K) as a live preview on the display and as a change of the pixels.
//
// While the preview is on, every slider move maps the display copy again and recomputes a live
// histogram of the adjusted pixels, which the chart draws in place of the current histogram;
// the histograms the operator built are never changed by it. Applying the levels changes the
// pixels once and brings the sliders back to their start, so the preview then shows the
// pixels as they are.

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "panels/graph.h"
#include "picture/gist.h"
#include "picture/picture0.h"
#include "picture/state/global_state_fwd.h"
#include "platform/qt/scroll_action.h"

class CalibGrid;
class CVarnelDoc;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolBar;
namespace platform {
class CommandRouter;
}

class CPage1b : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 141;

    // Control ids (each control's object name is its id).
    enum Control : int {
        kCtlChartFrame = 1000,
        kCtlBrightness = 1009,
        kCtlInLow = 1004,
        kCtlInHigh = 1005,
        kCtlGamma = 1008,
        kCtlOutLow = 1006,
        kCtlOutHigh = 1007,
        kCtlTextBrightness = 1010,
        kCtlTextInLow = 1011,
        kCtlTextInHigh = 1012,
        kCtlTextGamma = 1013,
        kCtlTextOutLow = 1014,
        kCtlTextOutHigh = 1015,
        kCtlInfo = 1025,
        kCtlNewGist = 1017,
        kCtlOk = 1,
        kCtlCancel = 2,
        kCtlGrid = 1201,
        kCtlToolbar = 199,
    };

    // Commands of toolbar 199 (the page's own: 32772 is its automatic Y scale here).
    enum Command : int {
        kCmdApplyLevels = 1046,
        kCmdRestoreBackup = 1020,
        kCmdResetLevels = 1021,
        kCmdPreview = 1001,
        kCmdGrid = 32771,
        kCmdDisplayMode = 32824,
        kCmdHistogram = 32777,
        kCmdAutoScaleY = 32772,
        kCmdScaleXDecrease = 32032,
        kCmdScaleXIncrease = 32033,
        kCmdScaleYDecrease = 32034,
        kCmdScaleYIncrease = 32035,
        kCmdDeleteHistogram = 32779,
        kCmdDeleteAllHistograms = 32774,
    };

    // Scroll requests, numbered as the desktop numbers them.
    enum ScrollCode : int {
        kScrollLineLeft = ::kScrollLineUp,
        kScrollLineRight = ::kScrollLineDown,
        kScrollPageLeft = ::kScrollPageUp,
        kScrollPageRight = ::kScrollPageDown,
        kScrollThumbPosition = ::kScrollThumbPosition,
        kScrollThumbTrack = ::kScrollThumbTrack,
        kScrollLeft = ::kScrollTop,
        kScrollRight = ::kScrollBottom,
        kScrollEnd = ::kScrollEnd,
    };

    // The chart area: the frame of control 1000, its top 5 pixels lower.
    static constexpr QRect kChartFrame{10, 36, 384, 315};
    static constexpr QRect kChartArea{10, 41, 384, 310};
    static constexpr QSize kChartBitmap{640, 480};

    CPage1b(CGlobalState& g, CVarnelDoc& doc, platform::CommandRouter& router,
            QWidget* parent = nullptr);

    // Dialog data exchange: the controls into the members (save), or the members into the
    // controls.
    bool UpdateData(bool save);

    // Handlers.
    void OnHScroll(int code, int position, QObject* source);
    void OnGridClick(int row, int col);
    void OnHistogram();                                // 32777
    void OnAutoScaleY();                               // 32772
    void OnScaleXDecrease() { StepScale(false, -1); }  // 32032
    void OnScaleXIncrease() { StepScale(false, 1); }   // 32033
    void OnScaleYDecrease() { StepScale(true, -1); }   // 32034
    void OnScaleYIncrease() { StepScale(true, 1); }    // 32035
    void OnToggleGrid();                               // 32771
    void OnToggleDisplayMode();                        // 32824
    void OnDeleteHistogram();                          // 32779
    void OnDeleteAllHistograms();                      // 32774
    void OnApplyLevels();                              // 1046
    void OnRestoreBackup();                            // 1020
    void OnResetLevels();                              // 1021
    void OnToggleAdjust();                             // 1001: the levels preview on or off
    void OnOK() {}                                     // Enter does nothing
    void OnCancel() { hide(); }                        // Cancel hides the page
    // Fits the Y scale to histogram 0 when it is the only one and flag is 0, then refills the
    // table and repaints. No command calls it.
    void RefreshHistograms(int flag);
    // Draws the chart into the memory bitmap and repaints the page.
    void OnPaint();

    // The controls.
    QSlider* Slider(int id) const;
    QLabel* Text(int id) const;
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return toolbar_; }
    CalibGrid* Grid() const { return grid_; }
    QScrollBar* ScrollBar() const { return scroll_; }
    QCheckBox* NewGistBox() const { return newGist_; }
    QPushButton* Button(int id) const;
    const CGraph& Graph() const { return graph_; }
    const QImage& ChartBitmap() const { return bitmap_; }
    // The live histogram the chart shows in place of the current one while the preview is on
    // and a slider has moved; empty otherwise.
    const CGist& LiveHistogram() const { return live_; }
    bool LiveShown() const { return liveShown_; }

    // Members exchanged with the controls.
    std::int32_t m_nBrightness = 0;
    std::int32_t m_nInLow = 0, m_nInHigh = 255;
    std::int32_t m_nOutLow = 0, m_nOutHigh = 255;
    float m_fGamma = 1.0f;
    std::int32_t m_bRoi = 1;
    std::int32_t m_bNewGist = 0;        // check box 1017
    std::int32_t m_bLevelsPreview = 0;  // the live levels preview is on
    std::int32_t m_nDrawMode = 0;       // chart: 0 curves, 1 bars
    std::int32_t m_nMarker = 0;         // the page's scroll bar: the chart's first level
    QString m_strBrightness, m_strInLow, m_strInHigh, m_strGamma, m_strOutLow, m_strOutHigh;
    QString m_strInfo;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void BuildToolBar();
    void InitDialog();
    // The current picture when it has pixels, else null.
    CPicture0* CurrentPicture() const;
    // The slider positions and texts of the start values.
    void ResetSliders();
    // The page's values into the state block's levels record.
    void CopyLevels();
    // Moves the X or Y scale index by delta within the filled steps and takes its step.
    void StepScale(bool y, int delta);
    // The value of an integer slider at a position, after its rule.
    std::int32_t SliderValue(int id, int position) const;
    void ShowSliders(bool shown);
    void SetSliderPosition(int id, int position);
    // The display copy mapped again and, while histograms exist, the live histogram of it.
    void UpdateLiveHistogram(CPicture0& pic);
    void DropLiveHistogram();
    void FillTable();
    // The current histogram's index limited to the last one (the state block keeps it).
    std::int32_t CurrentGist();
    void Redraw();
    void PostRedraw();

    CGlobalState& g_;
    CVarnelDoc& doc_;
    platform::CommandRouter& router_;
    CGraph graph_;
    QImage bitmap_;
    CGist live_;
    bool liveShown_ = false;
    bool writing_ = false;  // the controls are being written: their signals are not requests

    QToolBar* toolbar_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QLabel* info_ = nullptr;
    CalibGrid* grid_ = nullptr;
    QCheckBox* newGist_ = nullptr;
    QScrollBar* scroll_ = nullptr;
};
