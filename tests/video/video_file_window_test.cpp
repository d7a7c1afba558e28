// The AVI player window on files written by the program's own AVI writer: opening, the
// duration text, frame-exact steps, playback at the file's pace apart from the document's
// engine, the slider, the frame saved as 1.bmp and taken by the main window, and the picture
// fitted into its box.
#include "video/video_file_window.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "app/idle_rules.h"
#include "camera_rig.h"
#include "platform/binio.h"
#include "player_rig.h"
#include "support/avi_probe.h"
#include "video/file/video_engine.h"
#include "video/video_fit.h"
#include "video/video_picture.h"

namespace {

using State = VideoPlayback::State;

// The duration and play-time labels as they read with no file open: the caption alone.
const QString kNoDuration = QStringLiteral("Продолжительность:");
const QString kNoPlayTime = QStringLiteral("Воспроизведение:");

// The state of the window's own player, not the state block's video flags.
State StateOf(CVideoFile& w) {
    return w.Playback().GetState();
}

}  // namespace

TEST(PlayerWindow, ShowsNothingAndDoesNothingBeforeAFileIsOpen) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Окно проигрывания видео файлов"));
    EXPECT_EQ(w.Text(CVideoFile::kCtlDuration), kNoDuration);
    EXPECT_EQ(w.Text(CVideoFile::kCtlPlayTime), kNoPlayTime);
    EXPECT_TRUE(w.Text(CVideoFile::kCtlFrame).isEmpty());
    w.OnStart();
    w.OnStepForward();
    w.OnHScroll(CVideoFile::kScrollJump, 50);
    w.OnSaveFrame();
    // A sentinel width: with no file, GrabFrame must return 0 and leave the work picture as it
    // was.
    rig.G().picWork.nWidth = 7;
    EXPECT_EQ(w.GrabFrame(rig.G()), 0);
    EXPECT_EQ(rig.G().picWork.nWidth, 7);  // untouched
    EXPECT_TRUE(w.Picture()->Image().isNull());
    EXPECT_TRUE(w.Text(CVideoFile::kCtlFrame).isEmpty());
    // PlayerRig points the program folder at its temporary folder, so a saved frame would land
    // here.
    EXPECT_FALSE(std::filesystem::exists(rig.Dir().Path() / "1.bmp"));
    EXPECT_FALSE(w.PlayTimeTimerActive() || w.SliderTimerActive() || w.FrameTimerActive());
    // Cancelled choice: still nothing.
    w.OnOpenFile();
    EXPECT_TRUE(w.Picture()->Image().isNull());
    EXPECT_FALSE(w.PlayTimeTimerActive());
}

TEST(PlayerWindow, OpensAFileShowsFrameZeroAndItsDurationAndStepsWithinIt) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 30, 25);
    // Exactly one file dialog was shown, with this filter string, and no message box appeared.
    ASSERT_EQ(rig.Ui().dialogs.size(), 1u);
    EXPECT_EQ(rig.Ui().dialogs[0].filter, "AVI Files (*.avi)|*.avi|");
    EXPECT_TRUE(rig.Ui().messages.empty());
    // 1.2 s is truncated to 1 s in the text.
    EXPECT_EQ(w.Text(CVideoFile::kCtlDuration),
              QStringLiteral("Продолжительность: 0 ч. 0 м. 1 с."));
    EXPECT_EQ(w.Text(CVideoFile::kCtlPlayTime), QStringLiteral("Воспроизведение: 0 ч. 0 м. 0 с."));
    EXPECT_TRUE(w.PlayTimeTimerActive());
    EXPECT_EQ(StateOf(w), State::Stopped);
    EXPECT_EQ(rig.ShownCode(), 0);
    ASSERT_FALSE(w.Picture()->Image().isNull());
    // One row of the table: a handler called through a member pointer, how many times to call it,
    // and the counter text expected afterwards.
    struct Step {
        void (CVideoFile::*handler)();
        int repeat;
        const char* counter;
    };
    // Forward 3 gives 3. Back 5 from 3 stops at 0. Forward 40 stops at 29, the last of 30. Back 1
    // gives 28. Every step leaves play paused.
    const Step steps[] = {{&CVideoFile::OnStepForward, 3, "3/30"},
                          {&CVideoFile::OnStepBack, 5, "0/30"},
                          {&CVideoFile::OnStepForward, 40, "29/30"},
                          {&CVideoFile::OnStepBack, 1, "28/30"}};
    for (const Step& s : steps) {
        for (int k = 0; k < s.repeat; ++k) (w.*s.handler)();
        EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QString::fromUtf8(s.counter));
        // The number before the slash must be the frame actually decoded.
        EXPECT_EQ(rig.ShownCode(), QString::fromUtf8(s.counter).split('/')[0].toInt());
        EXPECT_EQ(StateOf(w), State::Paused);
        EXPECT_TRUE(w.PlayTimeTimerActive());
    }
    // The buttons reach the same handlers.
    w.Button(CVideoFile::kCtlStepBack)->click();
    EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("27/30"));
}

TEST(PlayerWindow, PlaysAtTheFilesPaceWithoutTheDocumentsEngineOrTheIdlePump) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 30, 25);
    // Started through the button, so the click's connection to OnStart is exercised as well.
    w.Button(CVideoFile::kCtlStart)->click();
    EXPECT_EQ(StateOf(w), State::Running);
    EXPECT_TRUE(w.FrameTimerActive());
    EXPECT_TRUE(w.SliderTimerActive());
    // The player's playing is its own: the state block's video flags stay clear, so the idle
    // pump has nothing to step.
    EXPECT_EQ(rig.G().bVideoOpen, 0);
    EXPECT_EQ(rig.G().bVideoPlaying, 0);
    EXPECT_EQ(ChooseIdleCommand(rig.G()).command, 0);
    // Waits on real time. At 40 ms a frame, frame 5 is due after about 200 ms; the 5 s limit only
    // ends a failing wait.
    ASSERT_TRUE(WaitFor([&] { return w.Playback().FrameIndex() >= 5; }, 5000));
    w.Button(CVideoFile::kCtlPause)->click();
    EXPECT_EQ(StateOf(w), State::Paused);
    EXPECT_FALSE(w.FrameTimerActive());
    const int at = w.Playback().FrameIndex();
    EXPECT_EQ(rig.ShownCode(), at);
    // 120 ms is three frame intervals, and a paused player must not move during them.
    QTest::qWait(120);
    EXPECT_EQ(w.Playback().FrameIndex(), at);
    // To the end, where it rests on the last frame; the times follow.
    w.OnStart();
    ASSERT_TRUE(WaitFor([&] { return w.Playback().AtEnd(); }, 5000));
    EXPECT_EQ(rig.ShownCode(), 29);
    EXPECT_FALSE(w.FrameTimerActive());
    // The timers are fired by hand so the texts are read at once. 1.2 s shows as 1 s, and the
    // slider stands at 100 at the end.
    w.OnPlayTimeTimer();
    w.OnSliderTimer();
    EXPECT_EQ(w.Text(CVideoFile::kCtlPlayTime), QStringLiteral("Воспроизведение: 0 ч. 0 м. 1 с."));
    EXPECT_EQ(w.Slider()->value(), 100);
    w.Button(CVideoFile::kCtlStop)->click();
    EXPECT_EQ(StateOf(w), State::Stopped);
    EXPECT_EQ(rig.G().bVideoPlaying, 0);
}

TEST(PlayerWindow, TheSliderSeeksAndADragGivesBackTheStateItStartedIn) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 30, 25);
    // A move without a drag seeks and keeps the state, stopped or running.
    w.OnHScroll(CVideoFile::kScrollJump, 50);
    // 50 % of 1.2 s is 0.6 s, frame 15. kScrollEnd closes the move without changing the stopped
    // state.
    w.OnHScroll(CVideoFile::kScrollEnd, 50);
    EXPECT_EQ(StateOf(w), State::Stopped);
    EXPECT_EQ(rig.ShownCode(), 15);
    w.OnStart();
    w.OnHScroll(CVideoFile::kScrollJump, 10);
    // 10 % is 0.12 s, and 0.12 s / 40 ms is frame 3.
    EXPECT_EQ(w.Playback().FrameIndex(), 3);
    w.OnHScroll(CVideoFile::kScrollEnd, 10);
    EXPECT_EQ(StateOf(w), State::Running);
    EXPECT_TRUE(w.FrameTimerActive());
    // A drag of a running file pauses it while it lasts and runs it again at its end.
    w.OnHScroll(CVideoFile::kScrollTrack, 20);
    // Tracking to 50 % pauses the running file and shows frame 15 while the thumb is held.
    w.OnHScroll(CVideoFile::kScrollTrack, 50);
    EXPECT_EQ(StateOf(w), State::Paused);
    EXPECT_FALSE(w.FrameTimerActive());
    EXPECT_EQ(rig.ShownCode(), 15);
    // The end of the drag restores the state the drag began in: Running.
    w.OnHScroll(CVideoFile::kScrollEnd, 50);
    EXPECT_EQ(StateOf(w), State::Running);
    EXPECT_TRUE(w.FrameTimerActive());
    // A drag of a stopped file leaves it stopped.
    w.OnStop();
    // 90 % of 1.2 s is 1.08 s, frame 27. The drag neither pauses nor runs a stopped file.
    w.OnHScroll(CVideoFile::kScrollTrack, 90);
    w.OnHScroll(CVideoFile::kScrollEnd, 90);
    EXPECT_EQ(StateOf(w), State::Stopped);
    EXPECT_EQ(rig.ShownCode(), 27);
}

TEST(PlayerWindow, AClickIntoTheSlidersChannelSeeksAndTheFilePlaysOn) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 250, 25);  // ten seconds
    w.OnStart();
    QSlider* s = w.Slider();
    ASSERT_EQ(s->value(), 0);
    // Right of the thumb: the slider moves by a page, as the operator sees it.
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 5, s->height() / 2));
    ASSERT_GT(s->value(), 0);
    EXPECT_EQ(StateOf(w), State::Running);
    // The file keeps running after the click, so the frame may already be past the one the new
    // slider value names, but it stays within the file.
    EXPECT_GE(w.Playback().FrameIndex(),
              w.Playback().FrameAt(w.Playback().TimeAtPercent(s->value())));
    EXPECT_LT(w.Playback().FrameIndex(), 250);
}

TEST(PlayerWindow, TheCounterNamesTheFrameOnScreenHoweverItGotThere) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 50, 25);
    EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("0/50"));
    w.OnStepForward();
    w.OnStepForward();
    EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("2/50"));
    struct Move {
        CVideoFile::ScrollCode code;
        int position;
        int frame;  // 50 frames over 100 slider steps
    };
    // With 50 frames over 100 steps, 50 gives frame 25, 80 gives 40 both while tracking and at the
    // end, and 0 gives 0. Each kind of move updates the counter along with the picture.
    for (const Move& m :
         {Move{CVideoFile::kScrollJump, 50, 25}, Move{CVideoFile::kScrollTrack, 80, 40},
          Move{CVideoFile::kScrollEnd, 80, 40}, Move{CVideoFile::kScrollJump, 0, 0}}) {
        w.OnHScroll(m.code, m.position);
        EXPECT_EQ(rig.ShownCode(), m.frame) << m.position;
        EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("%1/50").arg(m.frame))
            << m.position;
    }
    // Playback moves it with the picture.
    w.OnStart();
    // 300 ms at 40 ms a frame. Only that some frames passed is checked, since the timer's pace can
    // vary.
    QTest::qWait(300);
    w.OnPause();
    const int shown = rig.ShownCode();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("%1/50").arg(shown));
}

TEST(PlayerWindow, AHeaderClaimingMoreFramesThanTheFileHoldsGivesTheFramesThere) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    const std::string path = rig.File("claims.avi");
    ASSERT_TRUE(testing_video::WriteCodedAvi(path, 8, 25));
    // The main header's frame count and the stream's length claim 2^31 - 1 frames.
    std::vector<unsigned char> bytes = testing_support::ReadBytes(path);
    ASSERT_EQ(testing_video::PatchAviField(bytes, "avih", 16, 0x7fffffff), 1);
    ASSERT_EQ(testing_video::PatchAviField(bytes, "strh", 32, 0x7fffffff), 1);
    testing_support::WriteBytes(path, bytes);
    // ProbeAvi confirms that both inflated claims are in the file before the player reads it.
    const AviProbe claims = ProbeAvi(path);
    ASSERT_EQ(claims.totalFrames, 0x7fffffffu);
    ASSERT_EQ(claims.length, 0x7fffffffu);
    rig.Open(path);
    ASSERT_TRUE(rig.Ui().messages.empty()) << rig.Ui().messages.front();
    // The player counts the 8 frames the file really holds, not the claimed 2^31 − 1.
    EXPECT_EQ(w.Playback().FrameCount(), 8);
    // 8 frames at 25 a second.
    EXPECT_EQ(w.Playback().DurationUnits(), 3'200'000);
    // 3,200,000 units is 0.32 s, which the text truncates to 0 s.
    EXPECT_EQ(w.Text(CVideoFile::kCtlDuration),
              QStringLiteral("Продолжительность: 0 ч. 0 м. 0 с."));
    // 20 steps forward stop at the last real frame, 7.
    for (int k = 0; k < 20; ++k) w.OnStepForward();
    EXPECT_EQ(w.Text(CVideoFile::kCtlFrame), QStringLiteral("7/8"));
    EXPECT_EQ(rig.ShownCode(), 7);
    // 99 % of 0.32 s is 0.3168 s, or 7.92 frame intervals, so the picture stays on frame 7.
    w.OnHScroll(CVideoFile::kScrollJump, 99);
    EXPECT_EQ(rig.ShownCode(), 7);
}

TEST(PlayerWindow, AnHourLongFileShowsItsDurationAndSeeksToItsMiddle) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("long.avi", 3725, 1, 16, 16);
    // 3725 s is 1 h 2 m 5 s.
    EXPECT_EQ(w.Text(CVideoFile::kCtlDuration),
              QStringLiteral("Продолжительность: 1 ч. 2 м. 5 с."));
    // Half of 3725 s is 1862.5 s, which falls in frame 1862; its coded index wraps at 256.
    w.OnHScroll(CVideoFile::kScrollJump, 50);
    EXPECT_EQ(w.Playback().FrameIndex(), 1862);
    EXPECT_EQ(rig.ShownCode(), 1862 & 0xff);
    // The timers are fired by hand: the play time shows 1862 s as 31 m 2 s, and the slider follows
    // to 50.
    w.OnPlayTimeTimer();
    EXPECT_EQ(w.Text(CVideoFile::kCtlPlayTime), QStringLiteral("Воспроизведение: 0 ч. 31 м. 2 с."));
    w.OnSliderTimer();
    EXPECT_EQ(w.Slider()->value(), 50);
}

TEST(PlayerWindow, SavesTheFrameShownAs1Bmp) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 30, 25, 62, 48);  // rows padded to 188 bytes
    for (int k = 0; k < 7; ++k) w.OnStepForward();
    w.Button(CVideoFile::kCtlSaveFrame)->click();
    const std::vector<unsigned char> bytes = testing_support::ReadBytes(rig.Dir().Path() / "1.bmp");
    // The rows expected for frame 7: 62 × 3 = 186 bytes padded to 188, a multiple of 4, times 48
    // rows.
    const std::vector<std::uint8_t> rows = testing_video::FrameRows(7, 62, 48);
    ASSERT_EQ(rows.size(), 188u * 48);
    // A 14-byte file header and a 40-byte info header make 54 bytes, followed only by the pixel
    // rows.
    ASSERT_EQ(bytes.size(), 54 + rows.size());
    platform::ByteReader r(bytes);
    EXPECT_EQ(r.U16(), 0x4d42);  // "BM"
    // The file size, then the reserved field 0, then the offset of the pixels, 54.
    EXPECT_EQ(r.U32(), 54 + rows.size());
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), 54u);
    // Info header size 40, width 62, height 48, one plane, 24 bits, no compression, then the image
    // size in bytes.
    EXPECT_EQ(r.U32(), 40u);
    EXPECT_EQ(r.I32(), 62);
    EXPECT_EQ(r.I32(), 48);
    EXPECT_EQ(r.U16(), 1);
    EXPECT_EQ(r.U16(), 24);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_EQ(r.U32(), rows.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), bytes.begin() + 54));
    // A folder in the way: the operator hears of it, and nothing is half written.
    std::filesystem::remove(rig.Dir().Path() / "1.bmp");
    // A directory named 1.bmp makes the write fail.
    std::filesystem::create_directory(rig.Dir().Path() / "1.bmp");
    w.OnSaveFrame();
    ASSERT_EQ(rig.Ui().messages.size(), 1u);
    // rfind(..., 0) == 0 checks that the message begins with the save-failure text.
    EXPECT_EQ(rig.Ui().messages[0].rfind("Не удается сохранить файл\n", 0), 0u);
}

TEST(PlayerWindow, FramesMatchTheEnginesFrameForFrameAndByteForByte) {
    // Compressed frames pass through the colour conversion: the player's bytes are the
    // engine's, frame for frame.
    for (const char* encoder : {"mjpeg", "mpeg4"}) {
        SCOPED_TRACE(encoder);
        PlayerRig rig;
        CVideoFile& w = rig.W();
        const std::string path = rig.OpenCoded("c.avi", 12, 25, 64, 48, encoder);
        // The document's engine opens the same path alongside the window, so each decodes the file
        // on its own.
        InitVideoEngine(rig.G());
        std::int32_t seconds = 0, frames = 0;
        platform::Status opened;
        ASSERT_EQ(OpenVideoFile(rig.G(), path, seconds, frames, opened), kVideoOk);
        // Frames are visited out of order, ending with a jump back from 11 to 3, so both readers
        // must seek backwards as well as forwards.
        for (int k : {0, 5, 6, 11, 3}) {
            while (w.Playback().FrameIndex() < k) w.OnStepForward();
            while (w.Playback().FrameIndex() > k) w.OnStepBack();
            ASSERT_EQ(SeekVideoFrame(rig.G(), k), k);
            ASSERT_EQ(GrabVideoFrame(rig.G()), 1);
            // Copied out before the window's GrabFrame overwrites the same work picture.
            const std::vector<std::uint8_t> engine(
                rig.G().picWork.pBits.data(),
                rig.G().picWork.pBits.data() + rig.G().picWork.pBits.size());
            ASSERT_EQ(w.GrabFrame(rig.G()), 1);
            const CPicture0& mine = rig.G().picWork;
            // ShownCode sets picWork aside and puts it back, so mine still holds the window's grab
            // for the comparison below.
            EXPECT_EQ(rig.ShownCode(), k);
            ASSERT_EQ(mine.pBits.size(), engine.size());
            EXPECT_TRUE(std::equal(engine.begin(), engine.end(), mine.pBits.data())) << k;
        }
    }
}

TEST(PlayerWindow, AFileThatCannotBeOpenedIsReportedAndTheOpenOneStays) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 30, 25);
    // The file is on frame 1 and running, so the failed open can be shown to leave the state and
    // the timers alone.
    w.OnStepForward();
    w.OnStart();
    const std::string bad = rig.File("bad.avi");
    testing_support::WriteBytes(bad, std::vector<unsigned char>(4096, 'x'));
    rig.Open(bad);
    ASSERT_EQ(rig.Ui().messages.size(), 1u);
    // The message starts with the open-failure text, the bad path and a newline.
    EXPECT_EQ(rig.Ui().messages[0].rfind("Не удается открыть файл\n" + bad + "\n", 0), 0u);
    EXPECT_EQ(StateOf(w), State::Running);
    EXPECT_TRUE(w.FrameTimerActive());
    EXPECT_TRUE(w.PlayTimeTimerActive());
    EXPECT_EQ(w.Playback().FrameCount(), 30);
    EXPECT_EQ(w.Text(CVideoFile::kCtlDuration),
              QStringLiteral("Продолжительность: 0 ч. 0 м. 1 с."));
}

TEST(PlayerWindow, TheVideoFitsItsBoxKeepingItsAspect) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    rig.OpenCoded("a.avi", 3, 25, 64, 48);
    VideoPicture* pic = w.Picture();
    EXPECT_EQ(pic->parentWidget(), w.VideoBox());
    EXPECT_TRUE(w.VideoBox()->rect().contains(pic->geometry()));
    const QRect shown = pic->PictureRect();
    // The painted rectangle is the shared fit of a 64×48 frame into the picture widget's own
    // rectangle.
    EXPECT_EQ(shown, FitVideoInBox(QSize(64, 48), pic->rect()));
    EXPECT_TRUE(pic->rect().contains(shown));
    // Height-bound in this box: the full height, the width in proportion.
    EXPECT_EQ(shown.height(), pic->height());
    // The 4:3 ratio must hold within rounding: one pixel of width moves shown.width() * 48 by 48,
    // which is inside the 64 allowed.
    EXPECT_LE(std::abs(shown.width() * 48 - shown.height() * 64), 64);
    // Painted: black beside the picture, the frame's red marker at its top.
    const QImage screen = pic->grab().toImage();
    // Column 1 at mid-height lies in the black margin to the left of the height-bound picture.
    EXPECT_EQ(QColor(screen.pixel(1, pic->height() / 2)), QColor(Qt::black));
    const QColor top(screen.pixel(shown.center().x(), shown.top() + 2));
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.green(), 50);
}

TEST(PlayerWindow, EnterDoesNothingAndEscapeHides) {
    PlayerRig rig;
    CVideoFile& w = rig.W();
    // Return leaves the window shown, while Escape only hides it; the rig still owns the window
    // object.
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
