/*
 * Drives the frame-list commands that RegisterSequenceCommands puts on the router: first, previous
 * and next frame, playback and AVI-writing steps, and opening a video. The fixture writes five BMP
 * files whose pixels encode their index, lists them in the global state and points the shell
 * callbacks at counters. Each test sends commands through router_, then checks the shown picture's
 * code, the frame index and what the callbacks saw.
 */
#include "video/file/frame_sequence.h"

#include <gtest/gtest.h>

#include <memory>

#include "picture/codec_load.h"
#include "picture/fig_flatten.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "support/avi_maker.h"
#include "video/file/avi_writing.h"
#include "video/file/video_engine.h"

namespace {

using testing_support::TempDir;
using testing_video::FileIn;
using testing_video::FrameBmp;
using testing_video::ReadFrameCode;

// Five frames make the list, so the last index any step can reach is 4; FrameBmp writes kW by kH
// frames and ReadFrameCode reads that size back.
constexpr int kW = 64;
constexpr int kH = 48;
constexpr int kFrames = 5;

class FrameSequence : public ::testing::Test {
  protected:
    // doc_ is built from *g_ in this list, which works only because g_ is declared above doc_ and
    // members are initialised in declaration order.
    FrameSequence() : g_(std::make_unique<CGlobalState>()), doc_(*g_) {
        BindCodecLibrary(*g_);
        InitVideoEngine(*g_);
        // Figure colours chosen so the stored-figure test can see that loaded figures take them
        // from these parameters.
        g_->params.clrFigure = platform::Rgb(9, 8, 7);
        g_->params.clrFigureText = platform::Rgb(1, 2, 3);
        router_.Register(platform::Route::Frame, platform::kCmdRedraw, [this] { ++redraws_; });
        CVarnelDoc::Shell docShell;
        docShell.router = &router_;
        doc_.SetShell(docShell);
        SequenceShell shell;
        shell.router = &router_;
        // Counts toolbar reads; the manual-step test expects one for each load command it sends.
        shell.readToolbarParams = [this](CGlobalState&) { ++toolbarReads_; };
        // Only pane 1 is kept, where the handlers write the current frame as "Frame: n".
        shell.setPaneText = [this](int pane, const std::string& text) {
            if (pane == 1) pane1_ = text;
        };
        // Records the slider range; it stays -1 unless an opened video sets it.
        shell.setFrameSliderRange = [this](std::int32_t frames) { sliderFrames_ = frames; };
        RegisterSequenceCommands(router_, doc_, shell);

        // The names appended below are bare file names, so the temporary folder copied into this
        // fixed buffer is where they are looked up.
        platform::CopyFixed(g_->szFramesDir, dir_.Str());
        for (int k = 0; k < kFrames; ++k) {
            const std::string name = std::string("f").append(std::to_string(k)).append(".bmp");
            testing_support::WriteBytes(FileIn(dir_, name), FrameBmp(k, kW, kH));
            AppendFrameName(*g_, name.c_str());
        }
        // Without bFrameList the three step commands are disabled and their handlers do nothing,
        // as the update-rules test shows.
        g_->nFrames = kFrames;
        g_->bFrameList = 1;
    }

    // The code of the only picture, or -1.
    int Shown() const {
        // Any picture count other than one gives -1, which no frame index from 0 to 4 equals, so a
        // load that adds or drops a picture fails the comparison.
        if (g_->nPictures != 1) return -1;
        const CPicture0& p = g_->pPictures[0];
        return ReadFrameCode(p.pBits.data(), platform::DibStride(24, p.nWidth), p.nWidth,
                             p.nHeight);
    }
    bool Enabled(int id) const { return router_.Query(id).enabled; }

    platform::ScriptedUi ui_;
    TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
    CVarnelDoc doc_;
    platform::CommandRouter router_;
    int redraws_ = 0;
    int toolbarReads_ = 0;
    std::string pane1_;
    std::int32_t sliderFrames_ = -1;
};

TEST_F(FrameSequence, ManualStepsStayInsideTheList) {
    router_.Send(platform::kCmdFirstFrame);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(pane1_, "Frame: 0");
    EXPECT_EQ(g_->pPictures[0].bHidden, 0);
    router_.Send(platform::kCmdPrevFrame);  // stays on frame 0 and reloads it
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(g_->nCurFrame, 0);
    // k runs from 1 to 6, which is two steps past the last frame; the expected code is min(k, 4),
    // so next steps five and six leave frame 4 shown.
    for (int k = 1; k < kFrames + 2; ++k) {
        router_.Send(platform::kCmdNextFrame);
        EXPECT_EQ(Shown(), std::min(k, kFrames - 1));
    }
    EXPECT_EQ(g_->nCurFrame, kFrames - 1);
    EXPECT_EQ(pane1_, "Frame: 4");
    // One read for each command sent: first frame 1, previous 1, next 6 (kFrames + 1), which makes
    // 8 even though the last two next steps did not move.
    EXPECT_EQ(toolbarReads_, 1 + 1 + kFrames + 1);
    EXPECT_FALSE(Enabled(platform::kCmdNextFrame));
    EXPECT_TRUE(Enabled(platform::kCmdPrevFrame));
}

// nCurFrame starts at 0, so previous is disabled while first and next are enabled; setting
// bFramesRunning then disables all three.
TEST_F(FrameSequence, UpdateRulesNeedAListAndNoPlayback) {
    EXPECT_TRUE(Enabled(platform::kCmdFirstFrame));
    EXPECT_FALSE(Enabled(platform::kCmdPrevFrame));  // on frame 0
    EXPECT_TRUE(Enabled(platform::kCmdNextFrame));
    g_->bFramesRunning = 1;
    for (int id : {platform::kCmdFirstFrame, platform::kCmdPrevFrame, platform::kCmdNextFrame})
        EXPECT_FALSE(Enabled(id)) << id;
    g_->bFramesRunning = 0;
    g_->bFrameList = 0;
    // A non-zero index without a list shows that a previous step neither moves it nor loads a
    // picture.
    g_->nCurFrame = 2;
    for (int id : {platform::kCmdFirstFrame, platform::kCmdPrevFrame, platform::kCmdNextFrame})
        EXPECT_FALSE(Enabled(id)) << id;
    // Without a list the handlers change nothing either.
    router_.Send(platform::kCmdPrevFrame);
    EXPECT_EQ(g_->nCurFrame, 2);
    EXPECT_EQ(g_->nPictures, 0);
}

// nCurFrame starts at 0, so the first step shows frame 0; the bound of 20 only matters if playback
// never ends. After frame 4 the step clears bFramesRunning and unchecks the play command.
TEST_F(FrameSequence, PlaybackShowsEveryFrameAndStopsAfterTheLast) {
    router_.SetChecked(platform::kCmdPlayFrames, true);
    g_->bFramesRunning = 1;
    std::vector<int> shown;
    for (int step = 0; step < 20 && g_->bFramesRunning; ++step) {
        router_.Send(platform::kCmdPlayFramesStep);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(g_->bFramesRunning, 0);
    EXPECT_EQ(g_->nCurFrame, kFrames - 1);
    EXPECT_FALSE(router_.IsChecked(platform::kCmdPlayFrames));
}

TEST_F(FrameSequence, AFrameThatDoesNotLoadKeepsThePictures) {
    router_.Send(platform::kCmdFirstFrame);
    ASSERT_EQ(Shown(), 0);
    // Four bytes keep the BMP signature and nothing after it, so loading frame 1 fails: the index
    // still moves to 1 while frame 0's picture stays.
    testing_support::WriteBytes(FileIn(dir_, "f1.bmp"), {'B', 'M', 1, 2});
    router_.Send(platform::kCmdNextFrame);
    EXPECT_EQ(g_->nCurFrame, 1);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(FrameSequence, StoredFiguresAndProcessingApplyToEachFrame) {
    // A figure kept from an earlier picture.
    CPicture0 source;
    CFig fig;
    // A figure of type 0 with no points is enough for FlattenFigures to store one figure.
    fig.nType = 0;
    fig.nPoints = 0;
    source.figs.push_back(std::move(fig));
    ASSERT_TRUE(FlattenFigures(*g_, source));
    // The stored calibration of 50 pixels for a value of 2.0 must reach the loaded frame's
    // picture.
    g_->bStoredCalibrated = 1;
    g_->nStoredScalePixels = 50;
    g_->fStoredScaleValue = 2.0f;
    g_->nFrameChannel = 0;
    g_->bFrameProcessing = 1;
    g_->nFrameProcess = 2;  // grey
    router_.Send(platform::kCmdFirstFrame);
    ASSERT_EQ(g_->nPictures, 1);
    const CPicture0& p = g_->pPictures[0];
    EXPECT_EQ(p.nBpp, 8);
    ASSERT_EQ(p.figs.size(), 1u);
    EXPECT_EQ(p.figs[0].clrLine, platform::Rgb(9, 8, 7));
    EXPECT_EQ(p.figs[0].clrText, platform::Rgb(1, 2, 3));
    EXPECT_EQ(p.nScalePixels, 50);
    EXPECT_EQ(p.bCalibrated, 1);
}

TEST_F(FrameSequence, TheListWrittenIntoAnAviReadsBackFrameByFrame) {
    router_.Send(platform::kCmdFirstFrame);
    ui_.files.push_back(FileIn(dir_, "seq"));
    g_->nAviFps = 15;
    g_->bAviFromFrames = 1;
    // BeginAviFile opens the file named by the queued dialog answer; the read-back below opens
    // seq.avi, so the extension gets added.
    BeginAviFile(*g_, g_->pPictures[0]);
    ASSERT_TRUE(g_->pAviFile);
    // The write steps then run with bFrameList cleared and nCurFrame reset to 0, driven only by
    // bFramesRunning and bAviFromFrames.
    g_->bFrameList = 0;
    g_->nCurFrame = 0;
    g_->bFramesRunning = 1;
    router_.SetChecked(platform::kCmdPlayFrames, true);
    int steps = 0;
    while (g_->bFramesRunning && steps < 20) {
        router_.Send(platform::kCmdWriteAviStep);
        ++steps;
    }
    // Five steps for five frames: the fifth ends the run, closes the file, clears bAviFromFrames
    // and unchecks play, and no message is shown.
    EXPECT_EQ(steps, kFrames);
    EXPECT_FALSE(g_->pAviFile);
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_FALSE(router_.IsChecked(platform::kCmdPlayFrames));
    EXPECT_TRUE(ui_.messages.empty());

    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g_, FileIn(dir_, "seq.avi"), seconds, frames, opened), 0);
    EXPECT_EQ(frames, kFrames);
    // Reading from the last frame to the first makes every seek move backwards through the written
    // file.
    for (int k = kFrames - 1; k >= 0; --k) {
        ASSERT_EQ(SeekVideoFrame(*g_, k), k);
        ASSERT_EQ(GrabVideoFrame(*g_), 1);
        EXPECT_EQ(ReadFrameCode(g_->picWork.pBits.data(), platform::DibStride(24, kW), kW, kH), k);
    }
}

// With bAviFromFrames set but no AVI file open, one write step clears both flags and loads no
// picture.
TEST_F(FrameSequence, AWriteStepWithNoFileEndsTheRun) {
    g_->bFrameList = 0;
    g_->bAviFromFrames = 1;
    g_->bFramesRunning = 1;
    router_.Send(platform::kCmdWriteAviStep);
    EXPECT_EQ(g_->bFramesRunning, 0);
    EXPECT_EQ(g_->bAviFromFrames, 0);
    EXPECT_EQ(g_->nPictures, 0);
}

TEST_F(FrameSequence, OpeningAVideoReplacesThePicturesOnlyWhenItOpens) {
    router_.Send(platform::kCmdFirstFrame);
    ASSERT_EQ(g_->nPictures, 1);
    // Cancel: nothing changes.
    router_.Send(platform::kCmdOpenAvi);
    // Nothing queued in the scripted UI stands for a cancelled dialog: the picture count and the
    // message list stay as they were.
    EXPECT_EQ(g_->nPictures, 1);
    EXPECT_TRUE(ui_.messages.empty());
    // A file that is no video: reported, the pictures stay.
    ui_.files.push_back(FileIn(dir_, "f0.bmp.txt"));
    testing_support::WriteBytes(FileIn(dir_, "f0.bmp.txt"), {'n', 'o'});
    router_.Send(platform::kCmdOpenAvi);
    EXPECT_EQ(g_->nPictures, 1);
    EXPECT_EQ(g_->bVideoOpen, 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    // The check looks for the not-an-AVI text inside the single reported message.
    EXPECT_NE(ui_.messages[0].find("Файл не является файлом AVI"), std::string::npos)
        << ui_.messages[0];
    // A video: the pictures go, the slider covers its frames.
    testing_video::AviSpec spec;
    spec.frames = 9;
    ASSERT_TRUE(testing_video::MakeTestAvi(FileIn(dir_, "v.avi"), spec));
    ui_.files.push_back(FileIn(dir_, "v.avi"));
    // Opening a 9-frame video clears the pictures, starts at frame 0 and passes its frame count to
    // the slider callback.
    router_.Send(platform::kCmdOpenAvi);
    EXPECT_EQ(g_->bVideoOpen, 1);
    EXPECT_EQ(g_->nPictures, 0);
    EXPECT_EQ(g_->nVideoFrames, 9);
    EXPECT_EQ(g_->nVideoFrame, 0);
    EXPECT_EQ(sliderFrames_, 9);
}

}  // namespace
