/*
 * Checks start-up in an empty program folder: the shared state, the program folder, the cursors
 * and the window geometry, the report templates, a command-line file that will not open, the help
 * command, and how idle passes step running modes and pace video playback. Each test builds its
 * own CVarnelApp after the fixture has made a fresh temporary folder current, and reads what the
 * program tells the operator from the fixture's ScriptedUi.
 */
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "app/app_harness.h"
#include "app/cursors.h"
#include "app/idle_pump.h"
#include "app/mainfrm.h"
#include "app/startup.h"
#include "app/varnel.h"
#include "picture/global_state.h"
#include "picture/startup_files.h"
#include "platform/commands.h"
#include "platform/qt/qt_command_bridge.h"
#include "platform/scripted_ui.h"
#include "res/resources.h"
#include "support/test_support.h"

namespace {

// Runs the program's start-up in a fresh program folder, as the current directory.
class AppStartup : public ::testing::Test {
  protected:
    void SetUp() override {
        QSettings().clear();  // no recent files from other tests
        oldDir_ = QDir::currentPath();
        // The folder must be current before InitInstance, which takes it as the program folder.
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(dir_.Str())));
    }
    void TearDown() override { QDir::setCurrent(oldDir_); }

    testing_support::TempDir dir_;
    platform::ScriptedUi ui_;
    QString oldDir_;
};

TEST_F(AppStartup, SetsTheProgramFolderWindowAndCursors) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    CGlobalState& g = app.State();
    EXPECT_EQ(g_pState, &g);
    // canonical resolves links in the temporary path, as the stored program folder does.
    EXPECT_EQ(std::string(g.szProgramDir), std::filesystem::canonical(dir_.Path()).string());
    EXPECT_EQ(g.nAviFps, 15);
    EXPECT_EQ(g.hCursorMove.id, 109);
    EXPECT_EQ(g.hCursorHand.id, 110);
    EXPECT_EQ(g.hCursorLens.id, 139);
    EXPECT_EQ(g.hCursorSpare[0].id, 113);
    EXPECT_EQ(g.hCursorSpare[4].id, 183);
    // The second arrow cursor is the same handle as the first.
    EXPECT_EQ(g.hCursorArrow, g.hCursorArrow2);
    EXPECT_FALSE(CursorFor(g.hCursorLens).pixmap().isNull());
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_EQ(app.MainFrame()->pos(), QPoint(0, 0));
    EXPECT_EQ(app.MainFrame()->size(), QSize(1280, 1024));
    EXPECT_EQ(QCoreApplication::organizationName(), QString("Varnel Applications ver 1.0"));
}

TEST_F(AppStartup, ReportTemplatesAreCopiedExactly) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    const CGlobalState& g = app.State();
    // The tail is compared byte for byte, including its CRLF line ends.
    EXPECT_EQ(g.pszHtmlTail, "\r\n</BODY>\r\n</HTML>\r\n");
    EXPECT_EQ(g.pszHtmlHead.size(), 188u);
    EXPECT_EQ(g.pszHtmlHead.rfind("<HTML>\r\n<HEAD>\r\n", 0), 0u);
    // The title's bytes are compared as the resource stores them, with no conversion.
    EXPECT_NE(g.pszHtmlHead.find("<TITLE> \xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2</TITLE>\r\n"),
              std::string::npos);
    EXPECT_EQ(g.pszHtmlHead.substr(g.pszHtmlHead.size() - 8), "<BODY>\r\n");
    EXPECT_FALSE(g.pszHtmlTableHead.empty());
    // The byte past the end must be a terminating zero.
    EXPECT_EQ(g.pszHtmlTail.c_str()[g.pszHtmlTail.size()], '\0');
    // The stored head and a fresh read of resource 146 are equal, and an unknown number gives
    // nothing.
    EXPECT_EQ(res::ReportTemplate(146), g.pszHtmlHead);
    EXPECT_TRUE(res::ReportTemplate(1).empty());
}

TEST_F(AppStartup, ACommandLineFileThatCannotOpenIsReportedAndTheProgramStarts) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({QString::fromStdString((dir_.Path() / "missing.bmp").string())},
                                 {.keepInstalledUi = true}));
    ASSERT_FALSE(ui_.messages.empty());
    // A missing file on the command line leaves a message, no picture and no recent entry, and the
    // window still shows.
    EXPECT_EQ(ui_.messages.back().rfind("Не удается открыть файл", 0), 0u);
    EXPECT_EQ(app.State().nPictures, 0);
    EXPECT_TRUE(app.Recent().Entries().isEmpty());
    EXPECT_TRUE(app.MainFrame()->isVisible());
}

TEST_F(AppStartup, HelpOpensThePageOrSaysItIsMissing) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    ui_.messages.clear();
    EXPECT_TRUE(app.Router().Send(platform::kCmdHelpContents));
    ASSERT_EQ(ui_.messages.size(), 1u);
    // Without Varnel.html the command only reports the missing file and opens nothing.
    EXPECT_EQ(ui_.messages[0].rfind("Файл справки не найден", 0), 0u);
    testing_support::WriteBytes(dir_.Path() / "Varnel.html", {'<', 'p', '>'});
    app.Router().Send(platform::kCmdHelpContents);
    ASSERT_EQ(ui_.opened.size(), 1u);
    EXPECT_EQ(ui_.opened[0], std::string(app.State().szProgramDir) + "/Varnel.html");
    // Once the file exists its full path is handed to the shell, with no new message.
    EXPECT_EQ(ui_.messages.size(), 1u);
    // The page is there but no viewer takes it: that is what the operator is told.
    ui_.shellOpenResult = false;
    app.Router().Send(platform::kCmdHelpContents);
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1],
              "Справку показать не удается: страницы HTML открывает веб-браузер, а он не "
              "установлен, не назначен или не запустился. Файл справки:\n" +
                  std::string(app.State().szProgramDir) + "/Varnel.html");
    // A folder of that name is no help file.
    std::filesystem::remove(dir_.Path() / "Varnel.html");
    // A folder with the help file's name takes the not-found path again.
    std::filesystem::create_directory(dir_.Path() / "Varnel.html");
    app.Router().Send(platform::kCmdHelpContents);
    ASSERT_EQ(ui_.messages.size(), 3u);
    EXPECT_EQ(ui_.messages[2].rfind("Файл справки не найден", 0), 0u);
}

TEST_F(AppStartup, OnIdleSendsOneStepOfTheFirstRunningModeElseUpdatesTheButtons) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    CGlobalState& g = app.State();
    int steps = 0;
    app.Router().Register(platform::Route::Document, platform::kCmdPlayFramesStep,
                          [&] { ++steps; });
    g.bFrameList = 1;
    g.bFramesRunning = 1;
    // While a frame list runs, each idle pass sends one step and asks for another pass.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_EQ(steps, 2);
    g.bFramesRunning = 0;
    g.bFrameList = 0;
    // With no mode running the buttons take their state from the update pass.
    QAction* zeroOffsets = app.Bridge().ActionsFor(platform::kCmdResetOrigin).front();
    // With nothing running OnIdle returns false, and the reset-origin action is disabled until a
    // picture exists.
    EXPECT_FALSE(app.OnIdle(0));
    EXPECT_FALSE(zeroOffsets->isEnabled());
    ASSERT_TRUE(app.Doc().AddNewPicture(8, 4, 4));
    EXPECT_FALSE(app.OnIdle(0));
    EXPECT_TRUE(zeroOffsets->isEnabled());
    EXPECT_EQ(steps, 2);
}

TEST_F(AppStartup, IdlePumpStepsOneCommandPerPassUntilTheModeStops) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    CGlobalState& g = app.State();
    int steps = 0;
    app.Router().Register(platform::Route::Document, platform::kCmdPlayFramesStep, [&] {
        // The handler stops the run itself on its fifth step.
        if (++steps == 5) g.bFramesRunning = 0;  // the handler ends its run
    });
    int streamed = 0;
    app.Router().Register(platform::Route::Frame, platform::kCmdGrabCameraFrame, [&] {
        ++streamed;
        g.bCameraStream = 0;
    });
    g.bFrameList = 1;
    g.bFramesRunning = 1;
    g.bCameraStream = 1;  // waits: a frame list exists
    // The camera stream is not served while the frame list exists, even though its flag is set.
    RunEventLoopUntil([&] { return steps >= 5; }, 5000);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(streamed, 0);
    g.bFrameList = 0;  // the list is dropped: streaming may advance
    // The grab handler clears its own flag, so exactly one frame comes through.
    RunEventLoopUntil([&] { return streamed > 0; }, 5000);
    EXPECT_EQ(streamed, 1);
    EXPECT_EQ(steps, 5);
}

TEST_F(AppStartup, VideoPlaybackIsPacedAt50Milliseconds) {
    CVarnelApp app;
    ASSERT_TRUE(app.InitInstance({}, {.keepInstalledUi = true}));
    CGlobalState& g = app.State();
    int frames = 0;
    app.Router().Register(platform::Route::View, platform::kCmdVideoNextFrame, [&] {
        if (++frames == 4) g.bVideoPlaying = 0;
    });
    g.bVideoOpen = 1;
    g.bVideoPlaying = 1;
    QElapsedTimer clock;
    clock.start();
    RunEventLoopUntil([&] { return frames >= 4; }, 5000);
    EXPECT_EQ(frames, 4);
    // Four frames with 50 ms between them take at least 3 x 50 = 150 ms.
    EXPECT_GE(clock.elapsed(), 150);  // three pauses between four frames
}

}  // namespace
