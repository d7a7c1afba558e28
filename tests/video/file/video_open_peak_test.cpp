// Opening a video file (which decodes its first frame) holds no more than opening a picture of
// the frame's size may hold (platform::OpenPeakBytes: the frame, a quarter more and 64 MB), and
// grabbing that frame adds only the work picture it is converted into. The file holds two large
// PNG frames, so that a decoder holding a frame per thread passes those bounds. Each case runs in
// a copy of this program started on as many processors as it names (the decoder sizes its
// threads by them), which reads its own peak resident size from just before the open.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/picture_limits.h"
#include "platform/work_memory.h"
#include "support/avi_maker.h"
#include "support/process_memory.h"
#include "video/file/video_engine.h"

extern char** environ;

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

// The child's peaks on the first `processors` processors of `mine`; -1 when it reported none.
Peaks PeaksOn(const cpu_set_t& mine, int processors, const std::string& path) {
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
        if (CPU_ISSET(cpu, &mine)) {
            CPU_SET(cpu, &narrow);
            ++taken;
        }
    // The shards ctest sets would leave the report out of the child's share. The sanitizer's
    // quarantine would keep the blocks FFmpeg frees resident: the child gives them back.
    std::vector<std::string> env;
    std::string sanitizer = "ASAN_OPTIONS=quarantine_size_mb=0";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "GTEST_", 6) == 0) continue;
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            sanitizer = std::string(*e) + ":quarantine_size_mb=0";
        else
            env.emplace_back(*e);
    }
    env.push_back(sanitizer);
    env.push_back(std::string(kFileVariable) + "=" + path);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe",
                filter = "--gtest_filter=VideoOpenPeakChild.DISABLED_Report",
                disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        if (::sched_setaffinity(0, sizeof narrow, &narrow) != 0) ::_exit(2);
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(3);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    Peaks peaks;
    const std::size_t at = text.find("peaks: ");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "peaks: %ld %ld", &peaks.open, &peaks.grab);
    if (peaks.open < 0 || peaks.grab < 0) ADD_FAILURE() << "the child reported no peak:\n" << text;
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
        const Peaks peaks = PeaksOn(mine, processors, path);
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
