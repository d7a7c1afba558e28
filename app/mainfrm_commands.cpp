// The main window's commands: modes of the state block, the floating windows, camera and video
// frames, the recording clock, the frame slider and the side panel's scroll and tabs.
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <iterator>

#include "app/extended_bar.h"
#include "app/frame_host.h"
#include "app/mainfrm.h"
#include "app/recent_files.h"
#include "app/scroll_request.h"
#include "app/side_panel.h"
#include "panels/page4.h"
#include "picture/global_state.h"
#include "platform/c_number.h"
#include "platform/clock.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/text_source.h"

namespace {

// Tool numbers follow the command ids from kCmdDrawRectangle onward: 7 is the text tool, the only
// one that keeps the text edit box shown, and 4 the polygon, which restarts its contour count.
// kToolCount bounds both the handler table and the range check in OnDrawingTool.
constexpr int kTextTool = 7;
constexpr int kPolygonTool = 4;
constexpr int kToolCount = 10;

// Null when there are no pictures, the array is missing or nCurPicture lies outside 0 .. nPictures
// - 1, so callers can skip the per-picture step instead of indexing out of range.
CPicture0* CurrentPicture(CGlobalState& g) {
    if (g.nPictures <= 0 || !g.pPictures) return nullptr;
    if (g.nCurPicture < 0 || g.nCurPicture >= g.nPictures) return nullptr;
    return &g.pPictures[g.nCurPicture];
}

// Flags hold 0 or 1; a flip of any other value gives 0.
std::int32_t Flipped(std::int32_t flag) {
    // The run, processing, marked-area, scale-text and camera-stream toggles all go through it, so
    // the check marks they set always match a 0 or 1 flag.
    return flag != 0 ? 0 : 1;
}

// The text of a toolbar field as its 32-character buffer holds it.
std::string FieldText(const QLineEdit* edit) {
    // left(31) keeps at most 31 characters, leaving room for the terminating zero in a 32-byte
    // buffer; a missing field reads as empty text.
    return edit ? edit->text().left(31).toStdString() : std::string();
}

}  // namespace

// The handler runs when the command arrives, and the optional update lambda sets the enabled and
// checked state of its menu items and buttons when the router asks. The View lambdas dereference
// mainBar_ when they run, so the bars must be built before the router first calls them.
void CMainFrame::RegisterCommands() {
    using platform::CommandState;
    using platform::Route;
    platform::CommandRouter& router = app_.Router();
    // An empty update is for commands whose items are never disabled or checked from here.
    auto add = [&router](int id, std::function<void()> handler,
                         std::function<void(CommandState&)> update = {}) {
        router.Register(Route::Frame, id, std::move(handler), std::move(update));
    };

    add(platform::kCmdTogglePanel, [this] { OnTogglePanel(); });
    add(platform::kCmdImageFunctions, [this] { OnShowImageFunctions(); });
    using Handler = void (CMainFrame::*)();
    // Entry k holds the handler of tool k, so command kCmdDrawRectangle + k reaches
    // OnDrawingTool(k); for example, kCmdDrawRectangle + 3 calls OnDrawPolyline. The static_assert
    // keeps the table the same length as kToolCount.
    const Handler tools[] = {&CMainFrame::OnDrawRectangle,   &CMainFrame::OnDrawEllipse,
                             &CMainFrame::OnDrawLine,        &CMainFrame::OnDrawPolyline,
                             &CMainFrame::OnDrawPolygon,     &CMainFrame::OnDrawOpenCurve,
                             &CMainFrame::OnDrawClosedCurve, &CMainFrame::OnDrawText,
                             &CMainFrame::OnDrawSegment,     &CMainFrame::OnThreePointMode};
    static_assert(std::size(tools) == kToolCount);
    for (int tool = 0; tool < kToolCount; ++tool)
        add(platform::kCmdDrawRectangle + tool, [this, h = tools[tool]] { (this->*h)(); });
    add(platform::kCmdScalePixels, [this] { OnScaleInPixels(); });
    add(platform::kCmdScaleUnits, [this] { OnScaleInUnits(); });
    add(
        platform::kCmdPlayFrames, [this] { OnPlayBmpFiles(); },
        [this](CommandState& s) {
            // Stopping stays possible whatever happened to the list meanwhile.
            s.enabled = CanPlayBmpFiles() || G().bFramesRunning != 0;
            s.checked = G().bFramesRunning != 0;
        });
    add(
        platform::kCmdProcessingMode, [this] { OnProcessingMode(); },
        [this](CommandState& s) { s.checked = G().bFrameProcessing != 0; });
    add(
        platform::kCmdMarkedArea, [this] { OnProcessMarkedArea(); },
        [this](CommandState& s) { s.checked = G().bMarkedArea != 0; });
    add(
        platform::kCmdCameraSingleFrame, [this] { OnGrabCameraFrame(); },
        [this](CommandState& s) { s.enabled = CanGrabCameraFrame(); });
    add(
        platform::kCmdCameraStream, [this] { OnCameraStream(); },
        [this](CommandState& s) {
            // As with playback, a running stream stays enabled so it can be stopped even after the
            // camera is no longer available.
            s.enabled = CanStartCameraStream() || G().bCameraStream != 0;
            s.checked = G().bCameraStream != 0;
        });
    add(platform::kCmdGrabCameraFrame, [this] { OnCameraStreamStep(); });
    add(platform::kCmdGrabPlayerFrame, [this] { OnGrabVideoFileFrame(); });
    add(
        platform::kCmdShowScale, [this] { OnToggleScaleText(); },
        [this](CommandState& s) { s.checked = G().bShowScale != 0; });
    add(platform::kCmdCameraConnect, [this] { OnCameraConnect(); });
    add(platform::kCmdVideoFileWindow, [this] { OnVideoFileWindow(); });
    add(
        platform::kCmdPlayAvi, [this] { OnPlayAviFile(); },
        [this](CommandState& s) { s.enabled = G().bVideoOpen != 0; });
    add(platform::kCmdRecordingTimeCheck, [this] { OnRecordTick(); });

    // The View menu's bar toggles.
    add(
        platform::kCmdViewToolbar, [this] { mainBar_->setVisible(!mainBar_->isVisible()); },
        [this](CommandState& s) { s.checked = mainBar_->isVisible(); });
    add(
        platform::kCmdViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CommandState& s) { s.checked = statusBar()->isVisible(); });
}

// ---- panel and floating windows ----

void CMainFrame::OnTogglePanel() {
    dialogBar_->setVisible(!dialogBar_->isVisible());
}

void CMainFrame::OnShowImageFunctions() {
    imageFunctions_.CreateOrToggle(this);
}

void CMainFrame::OnCameraConnect() {
    camera_.CreateOrToggle(this);
}

void CMainFrame::OnVideoFileWindow() {
    videoPlayer_.CreateOrToggle(this);
}

// ---- drawing tools and scale units ----

void CMainFrame::OnDrawingTool(int tool) {
    // Ids outside 0 .. 9 are ignored. The loop checks only the chosen tool's command, so the ten
    // tool buttons act as one radio group.
    if (tool < 0 || tool >= kToolCount) return;
    CGlobalState& g = G();
    g.nFigureType = tool;
    if (tool != kTextTool && g.hTextEdit) g.hTextEdit->Hide();
    if (tool == kPolygonTool) g.nContourIndex = 0;
    for (int k = 0; k < kToolCount; ++k) SetChecked(platform::kCmdDrawRectangle + k, k == tool);
}

void CMainFrame::OnScaleUnits(int units) {
    CGlobalState& g = G();
    // The units value (0 pixels, 1 units) goes both to the current picture's bCalibrated, when
    // there is a picture, and to g.params.
    if (CPicture0* pic = CurrentPicture(g)) pic->bCalibrated = units;
    g.params.bScaleUnits = units;
    SetChecked(platform::kCmdScalePixels, units == 0);
    SetChecked(platform::kCmdScaleUnits, units == 1);
    // The statistics table is refilled only when the image-functions window exists, shows its
    // statistics page and there is a picture; the visible tables and a redraw follow either way.
    const bool statisticsShown = imageFunctions_.Exists() && StatisticsPageVisible();
    if (statisticsShown && g.nPictures > 0) windows_->FillStatisticsTable();
    RefillVisibleTables(false);
    app_.Router().Post(platform::kCmdRedraw);
}

// ---- playback and processing modes ----

bool CMainFrame::CanPlayBmpFiles() const {
    const CGlobalState& g = app_.State();
    // Playable with a loaded frame list, or when bAviFromFrames is exactly 1.
    return g.bFrameList != 0 || g.bAviFromFrames == 1;
}

void CMainFrame::OnPlayBmpFiles() {
    CGlobalState& g = G();
    // Starting needs something to play; stopping is always allowed, matching the update handler.
    if (g.bFramesRunning == 0 && !CanPlayBmpFiles()) return;
    g.bFramesRunning = Flipped(g.bFramesRunning);
    // The processing type and parameters in force are those of the moment of the click.
    ReadToolbarParams(g);
    const bool running = g.bFramesRunning != 0;
    // First, previous and next frame are disabled while playback runs and enabled again when it
    // stops.
    for (const int id :
         {platform::kCmdFirstFrame, platform::kCmdPrevFrame, platform::kCmdNextFrame})
        SetActionsEnabled(id, !running);
    SetChecked(platform::kCmdPlayFrames, running);
}

// Only the flag and its check mark change; nothing is redrawn here.
void CMainFrame::OnProcessingMode() {
    CGlobalState& g = G();
    g.bFrameProcessing = Flipped(g.bFrameProcessing);
    SetChecked(platform::kCmdProcessingMode, g.bFrameProcessing != 0);
}

void CMainFrame::OnProcessMarkedArea() {
    CGlobalState& g = G();
    g.bMarkedArea = Flipped(g.bMarkedArea);
    SetChecked(platform::kCmdMarkedArea, g.bMarkedArea != 0);
}

void CMainFrame::OnToggleScaleText() {
    CGlobalState& g = G();
    g.bShowScale = Flipped(g.bShowScale);
    SetChecked(platform::kCmdShowScale, g.bShowScale != 0);
    // A redraw follows so the view shows or drops the scale text at once.
    app_.Router().Send(platform::kCmdRedraw);
}

// ---- camera and video frames ----

bool CMainFrame::CanGrabCameraFrame() const {
    // A single frame needs the camera window to exist and bCameraRunning to be non-zero.
    return camera_.Exists() && app_.State().bCameraRunning != 0;
}

void CMainFrame::OnGrabCameraFrame() {
    if (!CanGrabCameraFrame()) return;
    // A result of 1 means a frame was taken; only then is it made the work picture, and any other
    // result sends nothing.
    if (windows_->GrabCameraFrame() == 1) app_.Router().Send(platform::kCmdTakeWorkPicture);
}

bool CMainFrame::CanStartCameraStream() const {
    // The stream can start only when a single frame could be grabbed and no stream is already
    // running.
    return CanGrabCameraFrame() && app_.State().bCameraStream == 0;
}

void CMainFrame::OnCameraStream() {
    CGlobalState& g = G();
    // Starting needs a running camera; stopping is always possible.
    if (g.bCameraStream == 0 && !CanStartCameraStream()) return;
    g.bCameraStream = Flipped(g.bCameraStream);
    const bool streaming = g.bCameraStream != 0;
    // While the stream runs, the single-frame command is disabled; stopping enables it again.
    SetActionsEnabled(platform::kCmdCameraSingleFrame, !streaming);
    SetChecked(platform::kCmdCameraStream, streaming);
}

void CMainFrame::OnCameraStreamStep() {
    // Each step needs the camera window and bCameraRunning equal to 1, and it does not look at
    // bCameraStream.
    if (!camera_.Exists() || G().bCameraRunning != 1) return;
    if (windows_->GrabCameraFrame() == 1) app_.Router().Send(platform::kCmdTakeWorkPicture);
}

void CMainFrame::OnGrabVideoFileFrame() {
    // Needs the player window; a 1 from GrabPlayerFrame means a frame was taken.
    if (!videoPlayer_.Exists()) return;
    if (windows_->GrabPlayerFrame() == 1) app_.Router().Send(platform::kCmdTakeWorkPicture);
}

void CMainFrame::OnPlayAviFile() {
    CGlobalState& g = G();
    // Starting needs an open video file; stopping is always possible.
    if (g.bVideoPlaying != 1 && g.bVideoOpen == 0) return;
    // The engine draws into our own windows: there is no playback window of its own to keep
    // out of the way.
    g.bVideoPlaying ^= 1;
}

void CMainFrame::OnRecordTick() {
    CGlobalState& g = G();
    // Example: 12345 ms since nTimerStart shows as "T: 12.3 сек" in pane 1 on every tick, and
    // 12345 / 1000 = 12 whole seconds is compared with nRecordSeconds, so recording ends on the
    // first tick at or past the limit.
    const std::int64_t ms = platform::MonotonicMs() - g.nTimerStart;
    SetPaneText(1, QString::fromStdString(platform::FormatC("T: %.1f сек ", ms / 1000.0)));
    if (ms / 1000 < g.nRecordSeconds) return;
    // The state stops recording even when the camera window is hidden; only a visible window is
    // told to stop and shows the end status.
    g.bRecording = 0;
    if (camera_.IsVisible()) {
        windows_->StopCameraRecording();
        windows_->SetCameraStatus(QStringLiteral("конец записи"));
    }
}

// ---- the frame's scroll bars ----

std::optional<int> CMainFrame::OnHScroll(int code, int thumb) {
    CGlobalState& g = G();
    // Returns nothing when no video is open or it has no frames.
    if (g.bVideoOpen == 0 || g.nVideoFrames <= 0) return std::nullopt;
    // Frames are numbered 0 .. count - 1.
    const int last = g.nVideoFrames - 1;
    // The old index, clamped, is kept for the restore on failure; for example, with 100 frames
    // last is 99, and an old index of 120 restores as 99.
    const int before = std::clamp(g.nVideoFrame, 0, last);
    const ScrollRule rule{1, 10, 0, last, 0, last};
    // ApplyScrollRequest turns the scroll code, the current index and the thumb into the new frame
    // index.
    const int frame = ApplyScrollRequest(rule, code, g.nVideoFrame, thumb);
    g.nVideoFrame = frame;
    {
        // The blocker stops setValue from emitting signals, so this programmatic move does not
        // reach the slider's connected slots.
        const QSignalBlocker block(frameSlider_);
        frameSlider_->setValue(frame);
    }
    windows_->SeekFileFrame(frame);
    // Seeks, then grabs; because of the ||, the second grab runs only when the first one fails.
    const bool taken = windows_->GrabFileFrame() || windows_->GrabFileFrame();
    if (taken) {
        app_.Router().Send(platform::kCmdTakeWorkPicture);
        return frame;
    }
    // A frame that cannot be taken leaves the index, the slider and the engine where they were.
    g.nVideoFrame = before;
    {
        const QSignalBlocker block(frameSlider_);
        frameSlider_->setValue(before);
    }
    // The engine is sent back only when it was moved; the returned value tells the caller where to
    // put the bar.
    if (before != frame) windows_->SeekFileFrame(before);
    return before;
}

std::optional<int> CMainFrame::OnVScroll(int code, int thumb) {
    CGlobalState& g = G();
    // The bottom request goes to 500, half the range; the thumb reaches 1000.
    const ScrollRule rule{1, 10, 0, 500, 0, 1000};
    // The new offset is stored in the state, written to the panel's scroll bar without signals,
    // and then used to move the tabs.
    g.nPanelScroll = ApplyScrollRequest(rule, code, g.nPanelScroll, thumb);
    QScrollBar* bar = panel_->ScrollBar();
    {
        const QSignalBlocker block(bar);
        bar->setValue(g.nPanelScroll);
    }
    panel_->MoveTabs(g.nPanelScroll);
    return g.nPanelScroll;
}

// ---- operations offered to other windows ----

void CMainFrame::ReadToolbarParams(CGlobalState& g) {
    // The combo is used without a null check, so the processing-type box must exist before this is
    // called.
    const QComboBox* combo = ProcessingTypeCombo();
    int selected = combo->currentIndex();
    // Text typed into the box that is not one of its items selects nothing.
    if (selected >= 0 && combo->currentText() != combo->itemText(selected)) selected = -1;
    g.nFrameProcess = selected;
    const std::string p1 = FieldText(ParamEdit(platform::kCtlParam1));
    const std::string p2 = FieldText(ParamEdit(platform::kCtlParam2));
    // Each field is stored both as an integer and as a float, so a processing type can read
    // either.
    g.nFrameP1 = platform::AtoiC(p1);
    g.fFrameP1 = static_cast<float>(platform::AtofC(p1));
    g.nFrameP2 = platform::AtoiC(p2);
    g.fFrameP2 = static_cast<float>(platform::AtofC(p2));
}

void CMainFrame::ResetOverlayModes() {
    CGlobalState& g = G();
    // State flags and check marks are cleared together, so the menu never shows a mode that is
    // off.
    g.bTransparency = 0;
    g.bSubtraction = 0;
    SetChecked(platform::kCmdTransparency, false);
    SetChecked(platform::kCmdSubtraction, false);
}

void CMainFrame::ResetModesAndRefreshPages() {
    // The pages are refreshed only while the image-functions window is visible; the overlay modes
    // are reset either way.
    if (imageFunctions_.IsVisible()) windows_->RefreshImageFunctionPages();
    ResetOverlayModes();
}

void CMainFrame::ShowFrameCounter(const CGlobalState& g) {
    {
        // Moves the slider without signalling, then shows the frame count and the current frame in
        // pane 2.
        const QSignalBlocker block(frameSlider_);
        frameSlider_->setValue(g.nVideoFrame);
    }
    SetPaneText(
        2, QStringLiteral("Число кадров: %1  nFrame: %2").arg(g.nVideoFrames).arg(g.nVideoFrame));
}
