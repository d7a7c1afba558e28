// The program's own roads of a video frame, the view's frame steps and the frame slider, on
// odd widths, dropped frames and a file without its index.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

#include "app/app_harness.h"
#include "app/scroll_request.h"
#include "picture/global_state.h"
#include "platform/commands.h"
#include "support/avi_maker.h"
#include "support/reference_decode.h"

namespace {

// The largest difference between picture 0 of the document (bottom-up rows) and top-down rows.
int LargestDifference(const CGlobalState& g, const std::vector<std::uint8_t>& ref) {
    const CPicture0& p = g.pPictures[0];
    const std::int64_t stride = platform::DibStride(24, p.nWidth);
    int largest = 0;
    for (int y = 0; y < p.nHeight; ++y)
        for (int x = 0; x < p.nWidth * 3; ++x)
            largest =
                std::max(largest, std::abs(p.pBits[stride * (p.nHeight - 1 - y) + x] -
                                           ref[static_cast<std::size_t>(y) * p.nWidth * 3 + x]));
    return largest;
}

// Odd widths, dropped frames and a file without its index, stepped with the view's frame
// commands and the frame slider: the document gets every slot's picture exactly as a separate
// decode gives it, and the steps reach every slot and no further.
TEST(VideoFrameRoads, EveryRoadGivesEverySlotExactly) {
    struct Case {
        const char* name;
        const char* encoder;
        const char* pixFmt;
        int width;
        int frames;
        std::vector<int> dropped;
        bool cut;
    };
    const Case cases[] = {
        {"mjpeg641", "mjpeg", "yuvj420p", 641, 8, {}, false},
        {"mjpeg422_641", "mjpeg", "yuvj422p", 641, 6, {}, false},
        {"dropped", "mjpeg", "yuvj420p", 64, 3, {1}, false},
        {"five_of_six", "mjpeg", "yuvj420p", 64, 6, {4}, false},
        {"no_index", "mpeg4", "yuv420p", 641, 30, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        const std::string path = (h.Folder() / (std::string(c.name) + ".avi")).string();
        testing_video::AviSpec spec;
        spec.encoder = c.encoder;
        spec.pixFmt = c.pixFmt;
        spec.width = c.width;
        spec.frames = c.frames;
        spec.gop = 7;
        spec.dropped = c.dropped;
        spec.cutAtIndex = c.cut;
        ASSERT_TRUE(testing_video::MakeTestAvi(path, spec));
        int w = 0, hgt = 0;
        const auto ref = testing_video::ReferenceFrames(path, w, hgt);
        ASSERT_EQ(ref.size(), static_cast<std::size_t>(c.frames));

        h.Ui().files.push_back(path);
        h.Router().Send(platform::kCmdOpenAvi);
        ASSERT_EQ(h.G().bVideoOpen, 1);
        ASSERT_EQ(h.G().nVideoFrames, c.frames);
        EXPECT_EQ(h.Frame().FrameSlider()->maximum(), c.frames - 1);
        // The view's steps: first, then forward to the last, then back to the first.
        h.Router().Send(platform::kCmdVideoFirstFrame);
        for (int k = 0; k < c.frames; ++k) {
            if (k > 0) h.Router().Send(platform::kCmdVideoNextFrame);
            ASSERT_EQ(h.G().nVideoFrame, k);
            ASSERT_EQ(h.G().nPictures, 1);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "step to " << k;
        }
        for (int k = c.frames - 2; k >= 0; --k) {
            h.Router().Send(platform::kCmdVideoPrevFrame);
            ASSERT_EQ(h.G().nVideoFrame, k);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "step back to " << k;
        }
        // The slider, in an order that leaves and re-enters gaps.
        for (int k = c.frames - 1; k >= 0; k -= 2) {
            ASSERT_EQ(h.Frame().OnHScroll(kScrollThumbPosition, k), k);
            EXPECT_EQ(h.G().nVideoFrame, k);
            EXPECT_EQ(LargestDifference(h.G(), ref[k]), 0) << "slider at " << k;
        }
    }
}

}  // namespace
