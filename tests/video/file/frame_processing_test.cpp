// What each frame of a frame list goes through when it loads: the frame processing type, the
// channel view, the marked area of the stored current figure, and stepping back from inside the
// list. Frames are 24-bit files whose bytes follow FixtureByte, so every expected level is worked
// out from the formula here, not by the routines under test.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "picture/codec_load.h"
#include "picture/fig_flatten.h"
#include "picture/global_state.h"
#include "picture/varneldoc.h"
#include "platform/command_router.h"
#include "platform/commands.h"
#include "platform/dib.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "support/avi_maker.h"
#include "support/bmp_builder.h"
#include "support/figure_maker.h"
#include "video/file/frame_sequence.h"
#include "video/file/video_engine.h"

namespace {

using testing_support::FixtureByte;
using testing_support::TempDir;
using testing_video::FileIn;

constexpr int kFrames = 4;
constexpr int kH = 10;
// Frame k is 12 + k pixels wide, so the width tells which frame is shown.
int FrameWidth(int k) {
    return 12 + k;
}

// Byte k (0 blue, 1 green, 2 red) of the file's pixel (x, y).
int Byte(int x, int y, int k) {
    return FixtureByte(x, y, k);
}
// The level an 8-bit conversion gives in channel view c: red for the RGB and red views.
int Channel(int x, int y, int c) {
    return c == 2 ? Byte(x, y, 1) : c == 3 ? Byte(x, y, 0) : Byte(x, y, 2);
}

struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Holds(int x, int y) const { return x >= x1 && x < x2 && y >= y1 && y < y2; }
};

// The differentiation's level at (x, y) of a picture of levels v inside the box.
int Differentiated(const std::function<int(int, int)>& v, const Box& b, int x, int y, float t) {
    if (!(x >= b.x1 && x < b.x2 - 1 && y >= b.y1 && y < b.y2 - 1)) return v(x, y);
    const int a = v(x, y), bb = v(x + 1, y), c = v(x, y + 1), d = v(x + 1, y + 1);
    const float sum = static_cast<float>((d - a) * (d - a) + (bb - c) * (bb - c));
    const float g = static_cast<float>(std::sqrt(static_cast<double>(sum)));
    return g > t ? 0 : 255;
}

class FrameProcessing : public ::testing::Test {
  protected:
    FrameProcessing() : g_(std::make_unique<CGlobalState>()), doc_(*g_) {
        BindCodecLibrary(*g_);
        InitVideoEngine(*g_);
        CVarnelDoc::Shell docShell;
        docShell.router = &router_;
        doc_.SetShell(docShell);
        SequenceShell shell;
        shell.router = &router_;
        RegisterSequenceCommands(router_, doc_, shell);
        platform::CopyFixed(g_->szFramesDir, dir_.Str());
        for (int k = 0; k < kFrames; ++k) {
            const std::string name = "p" + std::to_string(k) + ".bmp";
            testing_support::BmpSpec spec;
            spec.width = FrameWidth(k);
            spec.height = kH;
            testing_support::WriteBytes(FileIn(dir_, name), testing_support::BuildBmp(spec));
            AppendFrameName(*g_, name.c_str());
        }
        g_->nFrames = kFrames;
        g_->bFrameList = 1;
    }

    // Stores a rectangle (figure 0, the box) and an ellipse (figure 1) with figure 0 current.
    void StoreRectangleFigure(const Box& b) {
        CPicture0 source;
        source.figs.push_back(
            testing_support::BareBoxFigure(kFigRectangle, b.x1, b.y1, b.x2, b.y2));
        source.figs.push_back(testing_support::BareBoxFigure(kFigEllipse, 0, 0, 4, 4));
        source.nFigs = 2;
        source.nCurFig = 0;
        ASSERT_TRUE(FlattenFigures(*g_, source));
        ASSERT_EQ(g_->nStoredFigs, 2);
        ASSERT_EQ(g_->nStoredCurFig, 0);
    }

    int Level8(const CPicture0& p, int x, int y) const {
        return p.pBits[static_cast<std::size_t>(y * platform::DibStride(8, p.nWidth) + x)];
    }
    int Level24(const CPicture0& p, int x, int y, int k) const {
        return p.pBits[static_cast<std::size_t>(y * platform::DibStride(24, p.nWidth) + 3 * x + k)];
    }

    platform::ScriptedUi ui_;
    TempDir dir_;
    std::unique_ptr<CGlobalState> g_;
    CVarnelDoc doc_;
    platform::CommandRouter router_;
};

TEST_F(FrameProcessing, EachTypeTreatsEveryFrameInTheFrameChannel) {
    // nullptr expectation: the frame stays 24-bit with the file's bytes.
    struct Case {
        const char* name;
        int on, process, p1, channel;
        bool marked;  // the stored rectangle bounds the work
        std::function<int(int, int, const Box&)> level;
    };
    const Box whole{0, 0, 99, 99};
    const auto threshold = [](int c, int t) {
        return [c, t](int x, int y, const Box& b) {
            const int v = Channel(x, y, c);
            return b.Holds(x, y) ? (v <= t ? 0 : 255) : v;
        };
    };
    const auto differentiate = [](int c, float t) {
        return [c, t](int x, int y, const Box& b) {
            return Differentiated([c](int u, int w) { return Channel(u, w, c); }, b, x, y, t);
        };
    };
    const auto grey = [](int c) {
        return [c](int x, int y, const Box&) { return Channel(x, y, c); };
    };
    // Each threshold is one below a level the frame holds. Steps of the fixture differ by 30 across
    // and 10 against: a gradient of sqrt(1000), 31.6.
    const Case cases[] = {
        {"threshold, red", 1, 0, 142, 0, false, threshold(0, 142)},
        {"threshold, green view", 1, 0, 72, 2, false, threshold(2, 72)},
        {"threshold in the marked area", 1, 0, 72, 3, true, threshold(3, 72)},
        {"differentiation", 1, 1, 31, 1, false, differentiate(1, 31.0f)},
        {"differentiation, blue, marked", 1, 1, 32, 3, true, differentiate(3, 32.0f)},
        {"grey of the green view", 1, 2, 0, 2, false, grey(2)},
        {"grey of the blue view", 1, 2, 0, 3, false, grey(3)},
        {"another type does nothing", 1, 3, 100, 0, false, nullptr},
        {"processing off", 0, 0, 100, 0, false, nullptr},
    };
    const Box marked{3, 2, 9, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_->nStoredFigs = 0;
        g_->bFrameProcessing = c.on;
        g_->nFrameProcess = c.process;
        g_->nFrameP1 = c.p1;
        g_->nFrameChannel = c.channel;
        g_->bMarkedArea = c.marked ? 1 : 0;
        if (c.marked) StoreRectangleFigure(marked);
        // Frame 0, then frame 1: each frame gets the same treatment when it loads.
        router_.Send(platform::kCmdFirstFrame);
        router_.Send(platform::kCmdNextFrame);
        ASSERT_EQ(g_->nPictures, 1);
        const CPicture0& p = g_->pPictures[0];
        ASSERT_EQ(p.nWidth, FrameWidth(1));
        if (c.marked) {
            EXPECT_EQ(p.nCurFig, 0);
            EXPECT_EQ(p.nRoiX1, marked.x1);
            EXPECT_EQ(p.nRoiY2, marked.y2);
        }
        const Box area = c.marked ? marked : whole;
        if (!c.level) {
            ASSERT_EQ(p.nBpp, 24);
            EXPECT_EQ(p.nChannel, c.channel);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < p.nWidth; ++x)
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(Level24(p, x, y, k), Byte(x, y, k)) << x << " " << y;
            continue;
        }
        ASSERT_EQ(p.nBpp, 8);
        const Box clipped{area.x1, area.y1, std::min(area.x2, p.nWidth), std::min(area.y2, kH)};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < p.nWidth; ++x)
                ASSERT_EQ(Level8(p, x, y), c.level(x, y, clipped)) << x << " " << y;
    }
}

TEST_F(FrameProcessing, TheChannelViewOfEachFrameShowsThatByte) {
    for (int channel : {1, 2, 3}) {
        g_->nFrameChannel = channel;
        router_.Send(platform::kCmdFirstFrame);
        router_.Send(platform::kCmdNextFrame);
        ASSERT_EQ(g_->nPictures, 1);
        const CPicture0& p = g_->pPictures[0];
        EXPECT_EQ(p.nChannel, channel);
        ASSERT_EQ(p.nBpp, 24);
        const std::int64_t stride = platform::DibStride(8, p.nWidth);
        ASSERT_GE(static_cast<std::int64_t>(p.pDispBits.size()), stride * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < p.nWidth; ++x)
                ASSERT_EQ(p.pDispBits[static_cast<std::size_t>(y * stride + x)],
                          Channel(x, y, channel))
                    << "channel " << channel << " at " << x << " " << y;
    }
}

TEST_F(FrameProcessing, TheStoredCurrentFigureComesBackOnEveryFrame) {
    StoreRectangleFigure(Box{1, 1, 5, 5});
    g_->nStoredCurFig = 1;  // the ellipse
    for (int step = 0; step < 3; ++step) {
        router_.Send(step == 0 ? platform::kCmdFirstFrame : platform::kCmdNextFrame);
        ASSERT_EQ(g_->nPictures, 1);
        const CPicture0& p = g_->pPictures[0];
        ASSERT_EQ(p.nFigs, 2);
        EXPECT_EQ(p.nCurFig, 1) << "frame " << step;
        // The current figure is no rectangle: the whole frame is the processing area.
        g_->bMarkedArea = 1;
    }
    g_->nStoredCurFig = 0;
    router_.Send(platform::kCmdNextFrame);
    EXPECT_EQ(g_->pPictures[0].nCurFig, 0);
    EXPECT_EQ(g_->pPictures[0].nRoiX2, 5);
}

TEST_F(FrameProcessing, SteppingBackFromInsideTheListShowsThePreviousFrame) {
    // Forward to frame 3, then back one at a time, and forward again from the middle.
    const struct {
        int command, frame;
    } steps[] = {
        {platform::kCmdFirstFrame, 0}, {platform::kCmdNextFrame, 1}, {platform::kCmdNextFrame, 2},
        {platform::kCmdNextFrame, 3},  {platform::kCmdPrevFrame, 2}, {platform::kCmdPrevFrame, 1},
        {platform::kCmdNextFrame, 2},  {platform::kCmdPrevFrame, 1}, {platform::kCmdPrevFrame, 0},
        {platform::kCmdPrevFrame, 0},
    };
    for (const auto& s : steps) {
        router_.Send(s.command);
        EXPECT_EQ(g_->nCurFrame, s.frame) << "command " << s.command;
        ASSERT_EQ(g_->nPictures, 1);
        EXPECT_EQ(g_->pPictures[0].nWidth, FrameWidth(s.frame)) << "command " << s.command;
    }
}

}  // namespace
