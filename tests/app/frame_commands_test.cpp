// The main window's commands, called through the router by their ids.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "app/extended_bar.h"
#include "app/scroll_request.h"
#include "app_harness.h"
#include "panels/page4.h"
#include "picture/global_state.h"
#include "platform/clock.h"
#include "platform/commands.h"
#include "platform/text_source.h"
#include "scripted_windows.h"

namespace {

// A TextSource whose only behaviour is counting Hide calls, so a test can measure whether a
// command hid the editor by comparing the count before and after.
class FakeTextEdit : public platform::TextSource {
  public:
    std::string Text() const override { return {}; }
    void SetText(std::string_view) override {}
    void Hide() override { ++hides; }
    int hides = 0;
};

// These are the frame navigation commands that frame-list playback disables while it runs and
// enables again when it stops.
constexpr int kNavigation[] = {platform::kCmdFirstFrame, platform::kCmdPrevFrame,
                               platform::kCmdNextFrame};

// Records the commands other modules take (the work-picture hand-over, the redraw).
class FrameCommandsTest : public ::testing::Test {
  protected:
    // A handler on the Document route takes kCmdTakeWorkPicture, so each work-picture hand-over
    // raises takes. Tests then check takes against the number of grabs that succeeded.
    void SetUp() override {
        h.Router().Register(platform::Route::Document, platform::kCmdTakeWorkPicture,
                            [this] { ++takes; });
    }
    // ASSERT_TRUE inside a helper returns only from the helper, not from the test. The failure
    // message shows the id whose handler the router did not find.
    void Send(int id) { ASSERT_TRUE(h.Router().Send(id)) << id; }
    // Enabled and Checked read the router's update query for an id, which is the state its menu
    // items and buttons get.
    bool Enabled(int id) { return h.Router().Query(id).enabled; }
    bool Checked(int id) { return h.Router().Query(id).checked; }

    AppHarness h;
    int takes = 0;
};

}  // namespace

// The ten tool ids are consecutive from kCmdDrawRectangle. Each sets nFigureType to its offset and
// hides the editor, except offset 7. Only offset 4 resets nContourIndex. In the radio group of ids
// from 34000, only the chosen one reads as checked.
TEST_F(FrameCommandsTest, DrawingToolsSetTheFigureTypeAndHideTheTextEditor) {
    FakeTextEdit editor;
    h.G().hTextEdit = &editor;
    for (int tool = 0; tool < 10; ++tool) {
        SCOPED_TRACE(tool);
        // nContourIndex is reset to 33 on each pass, so the reset by tool 4 shows as 0 and every
        // other tool must leave 33 in place.
        h.G().nContourIndex = 33;
        const int hidesBefore = editor.hides;
        Send(platform::kCmdDrawRectangle + tool);
        EXPECT_EQ(h.G().nFigureType, tool);
        EXPECT_EQ(editor.hides - hidesBefore, tool == 7 ? 0 : 1);
        EXPECT_EQ(h.G().nContourIndex, tool == 4 ? 0 : 33);
        for (int k = 0; k < 10; ++k) EXPECT_EQ(Checked(34000 + k), k == tool);
    }
    h.G().hTextEdit = nullptr;
    // With a null editor pointer the command still runs and must not touch the editor. Line
    // drawing is offset 2 from the rectangle id, so nFigureType becomes 2.
    Send(platform::kCmdDrawLine);  // no editor: nothing to hide
    EXPECT_EQ(h.G().nFigureType, 2);
}

// The actions are triggered directly, as a toolbar click does, rather than sent through the
// router.
TEST_F(FrameCommandsTest, ClickingARadioButtonPressesItAndReleasesTheGroup) {
    QAction* ellipse = h.Action(platform::kCmdDrawEllipse);
    ellipse->trigger();
    EXPECT_TRUE(ellipse->isChecked());
    EXPECT_FALSE(h.Action(platform::kCmdDrawRectangle)->isChecked());
    // Triggering a checkable action toggles it, but here the group must keep the pressed tool
    // checked.
    ellipse->trigger();  // a second click keeps it pressed
    EXPECT_TRUE(ellipse->isChecked());
    h.Action(platform::kCmdLens4)->trigger();
    EXPECT_TRUE(h.Action(platform::kCmdLens4)->isChecked());
    EXPECT_FALSE(h.Action(platform::kCmdLens1)->isChecked());
    // Pressing the fourth lens both moves the check within the lens group and sets the zoom factor
    // to 4.
    EXPECT_FLOAT_EQ(h.G().fLensZoom, 4.0f);
}

TEST_F(FrameCommandsTest, ScaleUnitsSetTheStateAndTheCurrentPictureAndPostARedraw) {
    // Without pictures the units still change.
    Send(platform::kCmdScaleUnits);
    // The units flag changes even with no picture loaded, and the pixels action loses its check.
    EXPECT_EQ(h.G().params.bScaleUnits, 1);
    EXPECT_TRUE(Checked(platform::kCmdScaleUnits));
    EXPECT_FALSE(Checked(platform::kCmdScalePixels));
    // The redraw is queued rather than run at once. processEvents delivers it, after which nothing
    // is pending.
    EXPECT_TRUE(h.Router().HasPosted());  // the redraw is posted, not sent
    QApplication::processEvents();
    EXPECT_FALSE(h.Router().HasPosted());

    // With two pictures and picture 0 current, only the current picture's bCalibrated follows the
    // units. Picture 1 keeps 0 both times.
    h.AddPicture(8, 16, 16);
    h.AddPicture(8, 16, 16);
    h.G().nCurPicture = 0;
    Send(platform::kCmdScaleUnits);
    EXPECT_EQ(h.G().pPictures[0].bCalibrated, 1);
    EXPECT_EQ(h.G().pPictures[1].bCalibrated, 0);
    Send(platform::kCmdScalePixels);
    EXPECT_EQ(h.G().pPictures[0].bCalibrated, 0);
    EXPECT_EQ(h.G().params.bScaleUnits, 0);
}

// The fillFigureTable hook runs only when tab kCtlTab1 shows page 3. A units change on any other
// page leaves the table alone.
TEST_F(FrameCommandsTest, ScaleUnitsRefillTheFigureTableOnlyWhenItsPageShows) {
    int refills = 0;
    ScriptedWindows windows(h.Frame());
    windows.fillFigureTable = [&refills] { ++refills; };
    Send(platform::kCmdScaleUnits);
    EXPECT_EQ(refills, 0);
    h.Frame().SelectTab(platform::kCtlTab1, 3);
    Send(platform::kCmdScalePixels);
    EXPECT_EQ(refills, 1);
}

// With neither a frame list nor an AVI being written, the command reads as disabled, and sending
// it leaves bFramesRunning at 0.
TEST_F(FrameCommandsTest, FrameListPlaybackTogglesReadsTheParametersAndLocksNavigation) {
    // No frame list: disabled, and the handler does nothing.
    EXPECT_FALSE(Enabled(platform::kCmdPlayFrames));
    Send(platform::kCmdPlayFrames);
    EXPECT_EQ(h.G().bFramesRunning, 0);

    h.G().bFrameList = 1;
    EXPECT_TRUE(Enabled(platform::kCmdPlayFrames));
    // " 2.5x" is read the way the C library reads numbers: the leading space is skipped and the
    // trailing x ends the number. The int becomes 2 and the float 2.5. Combo index 2 becomes
    // nFrameProcess.
    h.Frame().ParamEdit(platform::kCtlParam1)->setText(QStringLiteral(" 2.5x"));
    h.Frame().ParamEdit(platform::kCtlParam2)->setText(QStringLiteral("-7"));
    h.Frame().ProcessingTypeCombo()->setCurrentIndex(2);
    Send(platform::kCmdPlayFrames);
    EXPECT_EQ(h.G().bFramesRunning, 1);
    EXPECT_EQ(h.G().nFrameProcess, 2);
    EXPECT_EQ(h.G().nFrameP1, 2);
    EXPECT_FLOAT_EQ(h.G().fFrameP1, 2.5f);
    EXPECT_EQ(h.G().nFrameP2, -7);
    EXPECT_FLOAT_EQ(h.G().fFrameP2, -7.0f);
    EXPECT_TRUE(Checked(platform::kCmdPlayFrames));
    // Every action bound to each navigation id must be disabled, not just the one the router
    // reports.
    for (const int id : kNavigation)
        for (QAction* a : h.App().Bridge().ActionsFor(id)) EXPECT_FALSE(a->isEnabled()) << id;

    // The second click stops, reads the parameters again and unlocks the buttons.
    h.Frame().ParamEdit(platform::kCtlParam1)->setText(QStringLiteral("9"));
    // Param 1 was changed to 9 before stopping, so nFrameP1 becoming 9 shows that stopping also
    // re-reads the fields.
    Send(platform::kCmdPlayFrames);
    EXPECT_EQ(h.G().bFramesRunning, 0);
    EXPECT_EQ(h.G().nFrameP1, 9);
    for (const int id : kNavigation)
        for (QAction* a : h.App().Bridge().ActionsFor(id)) EXPECT_TRUE(a->isEnabled()) << id;

    // Writing a list into an AVI arms it too.
    h.G().bFrameList = 0;
    // bAviFromFrames enables the command only at exactly 1. The value 2 leaves it disabled.
    h.G().bAviFromFrames = 1;
    EXPECT_TRUE(Enabled(platform::kCmdPlayFrames));
    h.G().bAviFromFrames = 2;
    EXPECT_FALSE(Enabled(platform::kCmdPlayFrames));
}

TEST_F(FrameCommandsTest, ReadToolbarParamsTakesTextsAsTheCLibraryReadsThem) {
    struct Case {
        const char* text;
        int n;
        float f;
    };
    // These cases follow C conversion. The int stops at the first non-digit: "1e2" gives 1, "-0.5"
    // gives 0, and "3,5" gives 3 because the comma ends the number. The float reads exponents, so
    // "1e2" gives 100. An int too large saturates at 2147483647 while the float keeps the value.
    // Empty or non-numeric text gives 0.
    const Case cases[] = {
        {"4", 4, 4.0f},          {"", 0, 0.0f},      {"abc", 0, 0.0f},
        {"  12.75", 12, 12.75f}, {"1e2", 1, 100.0f}, {"-0.5", 0, -0.5f},
        {"+3", 3, 3.0f},         {"3,5", 3, 3.0f},   {"99999999999", 2147483647, 99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.Frame().ParamEdit(platform::kCtlParam1)->setText(QString::fromUtf8(c.text));
        h.Frame().ReadToolbarParams(h.G());
        EXPECT_EQ(h.G().nFrameP1, c.n);
        EXPECT_FLOAT_EQ(h.G().fFrameP1, c.f);
    }
    // Only the first 31 characters count.
    const QString longText = QString(31, QLatin1Char('0')) + QStringLiteral("7");
    // The text is 31 zeros followed by a 7. Reading stops after 31 characters, so the 7 is never
    // seen and the int is 0.
    h.Frame().ParamEdit(platform::kCtlParam2)->setText(longText);
    h.Frame().ReadToolbarParams(h.G());
    EXPECT_EQ(h.G().nFrameP2, 0);
    // Text typed into the combo box that is none of its items selects nothing.
    QComboBox* combo = h.Frame().ProcessingTypeCombo();
    // Selecting an item gives its index, here 1.
    combo->setCurrentIndex(1);
    h.Frame().ReadToolbarParams(h.G());
    EXPECT_EQ(h.G().nFrameProcess, 1);
    // Edited text that matches no item sets the index to -1, and ReadToolbarParams passes that on
    // unchanged as nFrameProcess.
    combo->setEditText(QStringLiteral("что-то"));
    h.Frame().ReadToolbarParams(h.G());
    EXPECT_EQ(h.G().nFrameProcess, -1);
}

TEST_F(FrameCommandsTest, ModeTogglesFlipTheirFlagsAndButtons) {
    struct Toggle {
        int id;
        // A pointer to an int32 member of CGlobalState lets one loop check the three flag toggles
        // alike.
        std::int32_t CGlobalState::*flag;
    };
    const Toggle toggles[] = {
        {platform::kCmdProcessingMode, &CGlobalState::bFrameProcessing},
        {platform::kCmdMarkedArea, &CGlobalState::bMarkedArea},
        {platform::kCmdShowScale, &CGlobalState::bShowScale},
    };
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.id);
        Send(t.id);
        EXPECT_EQ(h.G().*t.flag, 1);
        EXPECT_TRUE(Checked(t.id));
        // A click on the button lands in the same state as the command.
        h.Action(t.id)->trigger();
        // The command already checked the action, so a trigger toggles it back. The flag must fall
        // to 0 as well, keeping button and state in step.
        EXPECT_EQ(h.G().*t.flag, 0);
        EXPECT_FALSE(h.Action(t.id)->isChecked());
    }
}

TEST_F(FrameCommandsTest, FloatingWindowsAreMadeOnFirstUseThenToggled) {
    struct Window {
        int id;
        // A pointer to a CMainFrame accessor picks which FloatingWindow each command drives.
        FloatingWindow& (CMainFrame::*window)();
    };
    const Window windows[] = {
        {platform::kCmdImageFunctions, &CMainFrame::ImageFunctions},
        {platform::kCmdCameraConnect, &CMainFrame::Camera},
        {platform::kCmdVideoFileWindow, &CMainFrame::VideoPlayer},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.id);
        // Each window starts unmade. The first send creates it, shown and parented to the main
        // frame. Later sends only flip its visibility and keep the same widget.
        FloatingWindow& fw = (h.Frame().*w.window)();
        EXPECT_FALSE(fw.Exists());
        EXPECT_TRUE(Enabled(w.id));
        Send(w.id);
        ASSERT_TRUE(fw.Exists());
        QWidget* made = fw.Window();
        EXPECT_TRUE(fw.IsVisible());
        EXPECT_EQ(made->parentWidget(), &h.Frame());
        Send(w.id);
        EXPECT_FALSE(fw.IsVisible());
        Send(w.id);
        EXPECT_TRUE(fw.IsVisible());
        EXPECT_EQ(fw.Window(), made);  // made once only
    }
    EXPECT_EQ(h.Frame().ImageFunctions().Window()->windowTitle(),
              QStringLiteral("Функции обработки изображений"));
}

TEST_F(FrameCommandsTest, FloatingWindowFactoryIsUsedWhenGiven) {
    int made = 0;
    // A factory, once set, replaces the default construction of the player window. The count
    // proves it is called exactly once on first use.
    h.Frame().VideoPlayer().SetFactory([&made](QWidget* parent) {
        ++made;
        auto* w = new QWidget(parent, Qt::Tool);
        w->setObjectName(QStringLiteral("player"));
        return w;
    });
    // The View menu reaches the player window.
    QAction* item = nullptr;
    // The menu item is found by its data, which holds the command id, so the test reaches the
    // player window through the menu rather than the router.
    for (QAction* a : h.Frame().Menu(QStringLiteral("Просмотр"))->actions())
        if (a->data().toInt() == platform::kCmdVideoFileWindow) item = a;
    ASSERT_TRUE(item);
    item->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(h.Frame().VideoPlayer().Window()->objectName(), QStringLiteral("player"));
}

TEST_F(FrameCommandsTest, SidePanelToggle) {
    QDockWidget* bar = h.Frame().DialogBar();
    Send(platform::kCmdTogglePanel);
    EXPECT_FALSE(bar->isVisible());
    Send(platform::kCmdTogglePanel);
    EXPECT_TRUE(bar->isVisible());
}

// The grab hook reports success through result. The work picture is handed over only when the grab
// returns nonzero.
TEST_F(FrameCommandsTest, CameraFrameNeedsTheWindowAndARunningCameraAndHandsOverOnSuccess) {
    int grabs = 0;
    int result = 1;
    ScriptedWindows windows(h.Frame());
    windows.cameraGrabFrame = [&] {
        ++grabs;
        return result;
    };
    // With no camera window the command finds a handler but never reaches the grab hook.
    Send(platform::kCmdCameraSingleFrame);  // no window
    EXPECT_EQ(grabs, 0);
    Send(platform::kCmdCameraConnect);
    // The window exists after connect but the camera is not running, so the command is disabled
    // and sending it still grabs nothing.
    EXPECT_FALSE(Enabled(platform::kCmdCameraSingleFrame));
    Send(platform::kCmdCameraSingleFrame);  // camera not running
    EXPECT_EQ(grabs, 0);
    h.G().bCameraRunning = 1;
    EXPECT_TRUE(Enabled(platform::kCmdCameraSingleFrame));
    Send(platform::kCmdCameraSingleFrame);
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(takes, 1);
    result = 0;
    Send(platform::kCmdCameraSingleFrame);
    EXPECT_EQ(grabs, 2);
    EXPECT_EQ(takes, 1);
}

TEST_F(FrameCommandsTest, CameraStreamingTogglesAndLocksTheSingleFrameButton) {
    // Without a camera window, streaming cannot start and the flag stays 0.
    Send(platform::kCmdCameraStream);  // no camera
    EXPECT_EQ(h.G().bCameraStream, 0);
    Send(platform::kCmdCameraConnect);
    h.G().bCameraRunning = 1;
    EXPECT_TRUE(Enabled(platform::kCmdCameraStream));
    Send(platform::kCmdCameraStream);
    EXPECT_EQ(h.G().bCameraStream, 1);
    EXPECT_TRUE(Checked(platform::kCmdCameraStream));
    // While streaming, single-frame grabs are locked on every bound action.
    for (QAction* a : h.App().Bridge().ActionsFor(platform::kCmdCameraSingleFrame))
        EXPECT_FALSE(a->isEnabled());
    // Stopping is always possible, even when the camera stopped meanwhile.
    h.G().bCameraRunning = 0;
    // The enable rule lets a running stream be stopped even after bCameraRunning has dropped.
    // Stopping unlocks single frames again.
    EXPECT_TRUE(Enabled(platform::kCmdCameraStream));
    Send(platform::kCmdCameraStream);
    EXPECT_EQ(h.G().bCameraStream, 0);
    for (QAction* a : h.App().Bridge().ActionsFor(platform::kCmdCameraSingleFrame))
        EXPECT_TRUE(a->isEnabled());
}

TEST_F(FrameCommandsTest, StreamStepAndPlayerFrameHandOverOnlyWhatWasCopied) {
    int camera = 0, player = 0;
    ScriptedWindows windows(h.Frame());
    // Each hook succeeds only on its first call. Two sends that reach a grab therefore produce one
    // hand-over each.
    windows.cameraGrabFrame = [&camera] { return ++camera == 1 ? 1 : 0; };
    windows.playerGrabFrame = [&player] { return ++player == 1 ? 1 : 0; };
    Send(platform::kCmdGrabCameraFrame);
    Send(platform::kCmdGrabPlayerFrame);
    EXPECT_EQ(camera + player, 0);  // neither window exists
    Send(platform::kCmdCameraConnect);
    // The camera step grabs only when bCameraRunning is exactly 1. A value of 2 gets no grab.
    h.G().bCameraRunning = 2;  // the step wants exactly 1
    Send(platform::kCmdGrabCameraFrame);
    EXPECT_EQ(camera, 0);
    h.G().bCameraRunning = 1;
    Send(platform::kCmdGrabCameraFrame);
    Send(platform::kCmdGrabCameraFrame);
    EXPECT_EQ(camera, 2);
    EXPECT_EQ(takes, 1);
    // Sending this command creates the player window, which the player grab needs.
    Send(platform::kCmdVideoFileWindow);
    Send(platform::kCmdGrabPlayerFrame);
    Send(platform::kCmdGrabPlayerFrame);
    EXPECT_EQ(player, 2);
    EXPECT_EQ(takes, 2);
}

// Starting playback needs bVideoOpen. Once playing, the same command stops even after the file is
// closed.
TEST_F(FrameCommandsTest, VideoPlaybackFlipsOnlyWithAnOpenFile) {
    EXPECT_FALSE(Enabled(platform::kCmdPlayAvi));
    Send(platform::kCmdPlayAvi);
    EXPECT_EQ(h.G().bVideoPlaying, 0);
    h.G().bVideoOpen = 1;
    EXPECT_TRUE(Enabled(platform::kCmdPlayAvi));
    Send(platform::kCmdPlayAvi);
    EXPECT_EQ(h.G().bVideoPlaying, 1);
    h.G().bVideoOpen = 0;  // stopping stays possible
    Send(platform::kCmdPlayAvi);
    EXPECT_EQ(h.G().bVideoPlaying, 0);
}

TEST_F(FrameCommandsTest, RecordingClockShowsTheTimeAndStopsAtTheSetSeconds) {
    int stops = 0;
    QString status;
    ScriptedWindows windows(h.Frame());
    windows.cameraStopRecording = [&stops] { ++stops; };
    windows.cameraSetStatus = [&status](const QString& s) { status = s; };
    Send(platform::kCmdCameraConnect);
    h.G().bRecording = 1;
    h.G().nRecordSeconds = 10;
    // Setting the start 9500 ms back puts elapsed time just under the 10 set seconds. Pane 1 shows
    // the seconds with a decimal, and recording continues.
    h.G().nTimerStart = platform::MonotonicMs() - 9500;
    Send(platform::kCmdRecordingTimeCheck);
    EXPECT_TRUE(h.Frame().PaneText(1).startsWith(QStringLiteral("T: 9.")));
    EXPECT_TRUE(h.Frame().PaneText(1).endsWith(QStringLiteral(" сек ")));
    EXPECT_EQ(h.G().bRecording, 1);
    // At 10000 ms elapsed reaches nRecordSeconds. The flag drops, the camera stop hook runs once
    // and the status text is set.
    h.G().nTimerStart = platform::MonotonicMs() - 10000;
    Send(platform::kCmdRecordingTimeCheck);
    EXPECT_EQ(h.G().bRecording, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(status, QStringLiteral("конец записи"));

    // With the camera window hidden only the flag goes down.
    Send(platform::kCmdCameraConnect);
    // The second connect hides the camera window. The start is still over 10 s back, so the flag
    // drops without another call to the stop hook.
    h.G().bRecording = 1;
    Send(platform::kCmdRecordingTimeCheck);
    EXPECT_EQ(h.G().bRecording, 0);
    EXPECT_EQ(stops, 1);
}

TEST_F(FrameCommandsTest, VideoSliderStaysWithinTheFramesAndKeepsTheIndexWhenAGrabFails) {
    std::vector<int> seeks;
    int grabs = 0;
    bool grabOk = true;
    ScriptedWindows windows(h.Frame());
    windows.seekVideoFrame = [&seeks](int f) { seeks.push_back(f); };
    windows.grabVideoFrame = [&] {
        ++grabs;
        return grabOk;
    };
    // Nothing while no video is open.
    EXPECT_EQ(h.Frame().OnHScroll(kScrollLineDown, 0), std::nullopt);
    EXPECT_TRUE(seeks.empty());

    h.G().bVideoOpen = 1;
    h.G().nVideoFrames = 100;
    // A 100-frame range gives the slider a maximum of 99.
    h.Frame().SetFrameSliderRange(100);
    EXPECT_TRUE(h.Frame().FrameSlider()->isVisibleTo(&h.Frame()));
    EXPECT_EQ(h.Frame().FrameSlider()->maximum(), 99);
    struct Case {
        int code, thumb, expected;
    };
    // Line steps move 1 and page steps move 10, clamped to 0..99. Tracing the cases: 0 goes to 1,
    // then 11, 10, 0, 99. Another line down stays at 99. Top gives 0. A thumb at 500 clamps to 99,
    // and a thumb position lands on 42. Each move seeks, grabs and takes once.
    const Case cases[] = {
        {kScrollLineDown, 0, 1}, {kScrollPageDown, 0, 11},     {kScrollLineUp, 0, 10},
        {kScrollPageUp, 0, 0},   {kScrollBottom, 0, 99},       {kScrollLineDown, 0, 99},
        {kScrollTop, 0, 0},      {kScrollThumbTrack, 500, 99}, {kScrollThumbPosition, 42, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(h.Frame().OnHScroll(c.code, c.thumb), c.expected);
        EXPECT_EQ(h.G().nVideoFrame, c.expected);
        EXPECT_EQ(h.Frame().FrameSlider()->value(), c.expected);
        EXPECT_EQ(seeks.back(), c.expected);
    }
    EXPECT_EQ(takes, static_cast<int>(std::size(cases)));

    // Two failed grabs: the index, the slider and the engine go back to frame 42.
    grabOk = false;
    // Page down from 42 seeks 52. Both grab tries fail, so the seek goes back to 42, the slider
    // returns to 42 and nothing is taken.
    grabs = 0;
    seeks.clear();
    EXPECT_EQ(h.Frame().OnHScroll(kScrollPageDown, 0), 42);
    EXPECT_EQ(grabs, 2);
    EXPECT_EQ(h.G().nVideoFrame, 42);
    EXPECT_EQ(h.Frame().FrameSlider()->value(), 42);
    EXPECT_EQ(seeks, (std::vector<int>{52, 42}));
    EXPECT_EQ(takes, static_cast<int>(std::size(cases)));

    // A second try that succeeds takes the frame.
    int tries = 0;
    // A grab that fails once and then succeeds still takes the frame, reached here at 43.
    windows.grabVideoFrame = [&tries] { return ++tries == 2; };
    EXPECT_EQ(h.Frame().OnHScroll(kScrollLineDown, 0), 43);
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(takes, static_cast<int>(std::size(cases)) + 1);

    // The bar's own action goes through the same rule.
    windows.grabVideoFrame = [] { return true; };
    // The slider's own action takes the same clamp, seek and grab path as OnHScroll.
    h.Frame().FrameSlider()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(h.G().nVideoFrame, 99);
    EXPECT_EQ(h.Frame().FrameSlider()->value(), 99);
}

TEST_F(FrameCommandsTest, FrameCounterAndOverlayResetForOtherWindows) {
    h.G().nVideoFrames = 250;
    h.G().nVideoFrame = 17;
    h.Frame().SetFrameSliderRange(250);
    // Pane 2 shows the frame count and the current index, and the slider moves to the index.
    h.Frame().ShowFrameCounter(h.G());
    EXPECT_EQ(h.Frame().PaneText(2), QStringLiteral("Число кадров: 250  nFrame: 17"));
    EXPECT_EQ(h.Frame().FrameSlider()->value(), 17);

    h.G().bTransparency = 1;
    h.G().bSubtraction = 1;
    h.Router().SetChecked(platform::kCmdTransparency, true);
    h.Router().SetChecked(platform::kCmdSubtraction, true);
    int refreshes = 0;
    ScriptedWindows windows(h.Frame());
    windows.refreshImageFunctionPages = [&refreshes] { ++refreshes; };
    // The transparency and subtraction flags and their checks are cleared whether or not the
    // image-functions window exists. The refresh hook needs the window.
    h.Frame().ResetModesAndRefreshPages();  // the window does not exist: no refresh
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(h.G().bTransparency, 0);
    EXPECT_EQ(h.G().bSubtraction, 0);
    EXPECT_FALSE(h.Action(platform::kCmdTransparency)->isChecked());
    EXPECT_FALSE(h.Action(platform::kCmdSubtraction)->isChecked());
    Send(platform::kCmdImageFunctions);
    h.Frame().ResetModesAndRefreshPages();
    EXPECT_EQ(refreshes, 1);
}

TEST_F(FrameCommandsTest, MainToolbarToggleOfTheViewMenuShowsAndHidesTheBar) {
    // The main toolbar starts shown, so its action starts checked. The command flips both the bar
    // and the check.
    EXPECT_TRUE(h.Action(platform::kCmdViewToolbar)->isChecked());
    Send(platform::kCmdViewToolbar);
    EXPECT_FALSE(h.Frame().MainBar()->isVisible());
    EXPECT_FALSE(h.Action(platform::kCmdViewToolbar)->isChecked());
    Send(platform::kCmdViewToolbar);
    EXPECT_TRUE(h.Frame().MainBar()->isVisible());
}

TEST_F(FrameCommandsTest, IdlePumpDrivesTheRecordingClockAndTheCameraStream) {
    int grabs = 0;
    ScriptedWindows windows(h.Frame());
    // The first three grabs succeed. Streaming keeps grabbing, but only those three may be handed
    // over.
    windows.cameraGrabFrame = [&grabs] { return ++grabs <= 3 ? 1 : 0; };
    Send(platform::kCmdCameraConnect);
    h.G().bCameraRunning = 1;
    Send(platform::kCmdCameraStream);
    // The event loop runs until the pump has done its part (or 10 s on a busy machine).
    auto runUntil = [](const std::function<bool()>& done) {
        // A 5 ms poll quits the loop once done holds, and a 10 s timer quits it regardless. The
        // expectations after each wait decide whether the test passes.
        QEventLoop loop;
        QTimer poll, limit;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done()) loop.quit();
        });
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(5);
        limit.start(10000);
        loop.exec();
    };
    runUntil([&] { return grabs > 3; });
    EXPECT_GT(grabs, 3);
    EXPECT_EQ(takes, 3);

    // Streaming off: the timed recording's clock runs and stops the recording.
    Send(platform::kCmdCameraStream);
    // With zero set seconds and the start at the current time, the idle clock's first check ends
    // the recording. Pane 1 then shows just over 0 seconds.
    h.G().bRecording = 1;
    h.G().nRecordSeconds = 0;
    h.G().nTimerStart = platform::MonotonicMs();
    runUntil([&] { return h.G().bRecording == 0; });
    EXPECT_EQ(h.G().bRecording, 0);
    EXPECT_TRUE(h.Frame().PaneText(1).startsWith(QStringLiteral("T: 0.")));
}
