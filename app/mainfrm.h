#pragma once
// CMainFrame: the main window. Its construction reads the start-up files below the program
// folder and gives the state block its start values, then builds the status bar, the three
// toolbars, the menus and the docked side panel with its six pages; its destruction writes the
// parameters back. Its commands change global modes: drawing tool, scale units, playback,
// camera and video-file frames, the recording clock, the side panel and the floating windows.

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <optional>

#include "app/floating_window.h"
#include "app/frame_windows.h"
#include "app/startup.h"
#include "app/toolbar_tables.h"

class FrameHost;
class StartPlacement;
class CVarnelView;
class CExtendedBar;
class SidePanel;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolBar;
class CPage1;
class CPage2;
class CPage3;
class CPage4;
class CPage5;
class CPage1a;

class CMainFrame : public QMainWindow, private FrameWindows {
    Q_OBJECT
  public:
    explicit CMainFrame(FrameHost& app);
    ~CMainFrame() override;

    // What the commands drive in the windows around (the frame itself unless a test hands it
    // another).
    void SetWindows(FrameWindows& windows) { windows_ = &windows; }
    FrameWindows& OwnWindows() { return *this; }
    CVarnelView* View() const { return view_; }
    const StartupOutcome& Startup() const { return startup_; }
    void RefreshRecentFiles();
    // The start place: the window's top-left at (0, 0) with a 1280 x 1024 client area, made
    // smaller where the window with its frame would reach past the screen's available area;
    // fitted again whenever the frame or the area changes until the operator uses the program
    // (StartPlacement).
    void PlaceAtStart();
    // Gives the document the steps it takes in the windows: refilling the visible tables,
    // clearing the view's rubber band, showing the parameters read on the panels.
    void ConnectDocument();

    // Status bar pane 0..3.
    void SetPaneText(int pane, const QString& text);
    QString PaneText(int pane) const;
    QLabel* Pane(int pane) const { return pane >= 0 && pane < 4 ? panes_[pane] : nullptr; }

    // Bars and controls other windows reach through the main window.
    CExtendedBar* MainBar() const { return mainBar_; }
    CExtendedBar* PlayBar() const { return playBar_; }
    QToolBar* ViewBar() const { return viewBar_; }
    QDockWidget* DialogBar() const { return dialogBar_; }
    SidePanel* Panel() const { return panel_; }
    QLineEdit* ParamEdit(int id) const;  // 200 (P1) or 201 (P2)
    QComboBox* ProcessingTypeCombo() const;
    QTabWidget* TabControl(int id) const;  // 1000 or 1001
    QScrollBar* FrameSlider() const { return frameSlider_; }
    CPage1* Page1() const { return page1_; }
    CPage2* Page2() const { return page2_; }
    CPage3* Page3() const { return page3_; }
    CPage4* Page4() const { return page4_; }
    CPage5* Page5() const { return page5_; }
    CPage1a* Page1a() const { return page1a_; }
    FloatingWindow& ImageFunctions() { return imageFunctions_; }
    FloatingWindow& Camera() { return camera_; }
    FloatingWindow& VideoPlayer() { return videoPlayer_; }
    QMenu* Menu(const QString& title) const;

    // Operations offered to other windows.
    void ReadToolbarParams(CGlobalState& g);
    void ResetOverlayModes();
    void ResetModesAndRefreshPages();
    void ShowFrameCounter(const CGlobalState& g);
    // What the view shows around it. The figure table, and the picture table too when asked,
    // are refilled where they are visible.
    void RefillVisibleTables(bool pictureTable);
    void SetDocumentTitle(const QString& title);
    // A manual object was added: the object panel shows the new count when visible.
    void ShowObjectCount(int count);
    // The main toolbar's field P1 as its 32-byte buffer holds it.
    std::string Param1Text() const;
    // The calibration panel, when visible: the measured line's scale into the chosen cell, and
    // the enabled state of its button for that.
    void PutScaleInCell();
    void EnablePutScaleButton(bool enabled);
    // A video of `frames` frames was opened (the state holds its count and its frame 0): the
    // frame slider's range 0 .. frames - 1 and the frame counter.
    void SetFrameSliderRange(int frames);

    // Commands of the main window.
    void OnTogglePanel();          // 32784
    void OnShowImageFunctions();   // 32031
    void OnDrawingTool(int tool);  // 34000 + tool
    void OnDrawRectangle() { OnDrawingTool(0); }
    void OnDrawEllipse() { OnDrawingTool(1); }
    void OnDrawLine() { OnDrawingTool(2); }
    void OnDrawPolyline() { OnDrawingTool(3); }
    void OnDrawPolygon() { OnDrawingTool(4); }
    void OnDrawOpenCurve() { OnDrawingTool(5); }
    void OnDrawClosedCurve() { OnDrawingTool(6); }
    void OnDrawText() { OnDrawingTool(7); }
    void OnDrawSegment() { OnDrawingTool(8); }
    void OnThreePointMode() { OnDrawingTool(9); }
    void OnScaleUnits(int units);  // 35000 (0), 35001 (1)
    void OnScaleInPixels() { OnScaleUnits(0); }
    void OnScaleInUnits() { OnScaleUnits(1); }
    void OnPlayBmpFiles();  // 32808
    bool CanPlayBmpFiles() const;
    void OnProcessingMode();     // 32822
    void OnProcessMarkedArea();  // 32792
    void OnGrabCameraFrame();    // 32793
    bool CanGrabCameraFrame() const;
    void OnCameraStream();  // 33912
    bool CanStartCameraStream() const;
    void OnCameraStreamStep();    // 32913
    void OnGrabVideoFileFrame();  // 34730
    void OnToggleScaleText();     // 32812
    void OnCameraConnect();       // 35136
    void OnVideoFileWindow();     // 32880
    void OnPlayAviFile();         // 34700
    void OnRecordTick();          // 33916
    // Scroll requests of the frame's two scroll bars: the video frame slider and the side
    // panel. They return the bar's new position, or nothing when ignored.
    std::optional<int> OnHScroll(int code, int thumb);
    std::optional<int> OnVScroll(int code, int thumb);
    void SelectTab(int control, int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Exit and the window's close button: work not saved is not lost without a question.
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildStatusBar();
    void BuildMenus();
    void BuildMainBar();
    void BuildPlayBar();
    void BuildViewBar();
    void BuildSidePanel();
    void BuildFrameSlider();
    // Adds the buttons in order; the field slot is made by addSlot.
    void AddButtons(QToolBar* bar, std::span<const ToolButton> buttons,
                    const std::function<void()>& addSlot);
    QAction* BindButton(QAction* action, int id);
    void PressAtStart();
    bool StatisticsPageVisible();
    void FillFigureTable() override;
    void FillStatisticsTable() override;
    void RefreshImageFunctionPages() override;
    int GrabCameraFrame() override;
    void StopCameraRecording() override;
    void SetCameraStatus(const QString& text) override;
    int GrabPlayerFrame() override;
    void SeekFileFrame(int frame) override;
    bool GrabFileFrame() override;
    void RegisterCommands();
    void SetActionsEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);
    // The range 0 .. frames - 1 with the thumb at 0; hidden when empty.
    void SetFrameSliderBounds(int frames);
    void PlaceFrameSlider();
    // Asks once what to do with work not saved; true when the window may close.
    bool AskToKeepWork();
    // A camera recording in progress finishes its file before the program closes.
    void FinishCameraRecording();
    CGlobalState& G();

    FrameHost& app_;
    FrameWindows* windows_ = this;
    std::unique_ptr<StartPlacement> startPlace_;
    StartupOutcome startup_;
    CVarnelView* view_ = nullptr;
    QLabel* panes_[4] = {};
    QMenu* recentMenu_ = nullptr;
    CExtendedBar* mainBar_ = nullptr;
    CExtendedBar* playBar_ = nullptr;
    QToolBar* viewBar_ = nullptr;
    QDockWidget* dialogBar_ = nullptr;
    SidePanel* panel_ = nullptr;
    QScrollBar* frameSlider_ = nullptr;
    CPage1* page1_ = nullptr;
    CPage2* page2_ = nullptr;
    CPage3* page3_ = nullptr;
    CPage4* page4_ = nullptr;
    CPage5* page5_ = nullptr;
    CPage1a* page1a_ = nullptr;
    FloatingWindow imageFunctions_;
    FloatingWindow camera_;
    FloatingWindow videoPlayer_;
};
