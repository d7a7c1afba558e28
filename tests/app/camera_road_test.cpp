// The road of a camera frame through the running program: the idle pump's 32913, the camera
// window's GrabFrame, the document's 34520; a timed recording that ends on its own clock while
// streaming runs and the window is hidden; and a recording that goes on while the window's close
// box hides it, which the window shows when it is shown again.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "app_harness.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "platform/messages.h"
#include "video/camera_rig.h"

namespace {

CVideo* CameraWindow(AppHarness& h) {
    return qobject_cast<CVideo*>(h.Frame().Camera().Window());
}

}  // namespace

TEST(CameraRoad, StreamingFillsTheDocumentAndATimedRecordingStopsOnTime) {
    setenv(camera::kTestCameraEnv, "1", 1);
    AppHarness h;
    ASSERT_TRUE(h.Started());
    h.Router().Send(platform::kCmdCameraConnect);
    CVideo* w = CameraWindow(h);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(PickTestCamera(*w, QStringLiteral("320 x 240 x 16 bit YUY2 30 fps")));
    w->OnConnect();
    w->OnStart();
    ASSERT_EQ(h.G().bCameraRunning, 1);
    ASSERT_TRUE(WaitForFrame(*w));

    // Streaming: the idle pump keeps replacing the document's picture by the latest frame.
    ASSERT_TRUE(h.Action(platform::kCmdCameraStream)->isEnabled());
    h.Router().Send(platform::kCmdCameraStream);
    ASSERT_EQ(h.G().bCameraStream, 1);
    ASSERT_TRUE(WaitFor([&h] { return h.G().nPictures == 1; }, 3000));
    const CPicture0& pic = h.G().pPictures[0];
    EXPECT_EQ(pic.nWidth, 320);
    EXPECT_EQ(pic.nHeight, 240);
    EXPECT_STREQ(pic.szName, "Camera");

    // A timed recording of one second, with streaming on and the window hidden.
    w->Edit(CVideo::kCtlSeconds)->setText(QStringLiteral("1"));
    QElapsedTimer t;
    t.start();
    w->OnTimedRecording();
    ASSERT_EQ(h.G().bRecording, 1);
    h.Router().Send(platform::kCmdCameraConnect);
    EXPECT_FALSE(w->isVisible());
    ASSERT_TRUE(WaitFor(
        [w] { return w->Recording().state() == camera::CameraRecording::State::Idle; }, 4000));
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(h.G().bRecording, 0);
    EXPECT_EQ(h.G().bCameraStream, 1);  // streaming goes on
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_TRUE(std::filesystem::exists(h.Folder() / "1.avi"));
    EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("конец записи")))
        << w->StatusText().toStdString();

    // The close box hides the window and the recording goes on; shown again, the window reads
    // the recording that runs, not the end of the one before.
    h.Router().Send(platform::kCmdCameraConnect);
    ASSERT_TRUE(w->isVisible());
    w->Edit(CVideo::kCtlFileName)->setText(QStringLiteral("2.avi"));
    w->OnStartRecording();
    ASSERT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(CameraWindow(h), w);
    QTest::qWait(1200);
    EXPECT_EQ(w->Recording().state(), camera::CameraRecording::State::Recording);
    EXPECT_TRUE(w->Graph().Recording());
    h.Router().Send(platform::kCmdCameraConnect);
    ASSERT_TRUE(w->isVisible());
    const QString running = w->StatusText();
    EXPECT_TRUE(running.startsWith(QStringLiteral("идет запись: "))) << running.toStdString();
    EXPECT_NE(running, QString::fromStdString(platform::msg::RecordingRuns(0)));  // kept current
    w->OnStopRecording();
    ASSERT_TRUE(WaitFor(
        [w] { return w->Recording().state() == camera::CameraRecording::State::Idle; }, 4000));
    EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("конец записи")))
        << w->StatusText().toStdString();
    EXPECT_TRUE(h.Ui().messages.empty());
    EXPECT_TRUE(std::filesystem::exists(h.Folder() / "2.avi"));

    // "Стоп" ends the stream with the camera.
    w->OnStop();
    EXPECT_EQ(h.G().bCameraStream, 0);
    EXPECT_EQ(h.G().bCameraRunning, 0);
    EXPECT_FALSE(h.Action(platform::kCmdCameraStream)->isEnabled());
}
