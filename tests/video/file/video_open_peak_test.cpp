// Opening a video file (which decodes its first frame) holds no more than opening a picture of
// the frame's size may hold (platform::OpenPeakBytes: the frame, a quarter more and 64 MB), and
// grabbing that frame adds only the work picture it is converted into. The file holds two large
// PNG frames, so that a decoder holding a frame per thread passes those bounds. Each case runs in
// a copy of this program started on as many processors as it names (the decoder sizes its
// threads by them), which reads its own peak resident size from just before the open.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/picture_limits.h"
#include "platform/work_memory.h"
#include "support/avi_maker.h"
#include "support/process_memory.h"
#include "support/test_support.h"
#include "video/file/video_engine.h"

namespace {

constexpr int kSide = 8000;
constexpr char kFileVariable[] = "VARNEL_VIDEO_PEAK_FILE";
// The frame as 24-bit rows; what the open may hold at its peak, and with the grab the work
// picture beside it.
constexpr std::int64_t kFrameBytes = std::int64_t{kSide} * kSide * 3;
constexpr std::int64_t kOpenAllowed = platform::OpenPeakBytes(kFrameBytes);
constexpr std::int64_t kGrabAllowed = kOpenAllowed + kFrameBytes;
static_assert(kFrameBytes == platform::PictureRowsBytes(24, kSide, kSide));
static_assert(kOpenAllowed == 307'108'864);

struct Peaks {
    long open = -1, grab = -1;
};

// Run only as the child below: opens the file named in the environment, grabs its first frame,
// and prints how far the resident size rose at its peak from just before the open, by the end of
// the open and by the end of the grab.
TEST(VideoOpenPeakChild, DISABLED_Report) {
    const char* path = std::getenv(kFileVariable);
    ASSERT_NE(path, nullptr);
    auto g = std::make_unique<CGlobalState>();
    ASSERT_EQ(InitVideoEngine(*g), 1);
    platform::ReturnFreePages();
    ASSERT_TRUE(testing_support::ResetPeakResident());
    const long before = testing_support::ResidentBytes();
    std::int32_t seconds = -1, frames = -1;
    platform::Status opened;
    ASSERT_EQ(OpenVideoFile(*g, path, seconds, frames, opened), kVideoOk) << opened.message;
    const long open = testing_support::PeakAbove(before);
    ASSERT_EQ(GrabVideoFrame(*g), 1);
    const long grab = testing_support::PeakAbove(before);
    ASSERT_EQ(frames, 2);
    ASSERT_EQ(g->picWork.nWidth, kSide);
    std::printf("\npeaks: %ld %ld\n", open, grab);
    std::fflush(stdout);
}

// The child's peaks on the first `processors` processors of this process's; -1 when it reported
// none. The sanitizer's quarantine would keep the blocks FFmpeg frees resident: the child gives
// them back.
Peaks PeaksOn(int processors, const std::string& path) {
    const testing_support::ChildRun run = testing_support::RunHiddenTest(
        "VideoOpenPeakChild.DISABLED_Report", {std::string(kFileVariable) + "=" + path},
        /*quietAllocator=*/true, processors);
    Peaks peaks;
    const std::size_t at = run.output.find("peaks: ");
    if (at != std::string::npos)
        std::sscanf(run.output.c_str() + at, "peaks: %ld %ld", &peaks.open, &peaks.grab);
    if (peaks.open < 0 || peaks.grab < 0)
        ADD_FAILURE() << "the child reported no peak:\n" << run.output;
    return peaks;
}

TEST(VideoOpenPeak, DecoderThreadsHoldNoMoreThanAnOpenMayHold) {
    if (!testing_support::ResetPeakResident()) GTEST_SKIP() << "the peak cannot be reset here";
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(::sched_getaffinity(0, sizeof mine, &mine), 0);
    const testing_support::TempDir dir;
    const std::string path = testing_video::FileIn(dir, "large.avi");
    testing_video::AviSpec spec;
    spec.encoder = "png";
    spec.pixFmt = "rgb24";
    spec.width = spec.height = kSide;
    spec.frames = 2;
    ASSERT_TRUE(testing_video::MakeTestAvi(path, spec));
    // The sanitizer's own share: its allocator leaves the shadow of a large block unmapped until
    // something in it is poisoned, so the frames bring little shadow (about 30 MB in all here).
    const auto withShadow = [](std::int64_t bytes) {
        return testing_support::kAddressSanitizer ? bytes + (std::int64_t{32} << 20) : bytes;
    };
    // Two frames: a second processor gives the decoder a second frame thread.
    for (const int processors : {1, 2}) {
        if (processors > CPU_COUNT(&mine)) break;
        SCOPED_TRACE(testing::Message() << processors << " processors");
        const Peaks peaks = PeaksOn(processors, path);
        std::printf(
            "%d processors, a %d x %d frame: at the peak the open %ld MB (allowed %lld "
            "MB), with the grab %ld MB (allowed %lld MB)\n",
            processors, kSide, kSide, peaks.open >> 20,
            static_cast<long long>(withShadow(kOpenAllowed) >> 20), peaks.grab >> 20,
            static_cast<long long>(withShadow(kGrabAllowed) >> 20));
        // The decoded frame, and with it the grabbed picture, at least: the readings hold them.
        EXPECT_GE(peaks.open, kFrameBytes);
        EXPECT_GE(peaks.grab, 2 * kFrameBytes);
        EXPECT_LE(peaks.open, withShadow(kOpenAllowed));
        EXPECT_LE(peaks.grab, withShadow(kGrabAllowed));
    }
}

}  // namespace
