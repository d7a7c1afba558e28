// The player's own playback: frame-exact steps kept within the file, the clock that paces it,
// positions from times and slider positions in 64 bits, and the time texts.
#include "video/file/video_playback.h"

#include <gtest/gtest.h>

#include <vector>

#include "video/file/video_playback_text.h"
#include "video/file/video_reader.h"
#include "video/player_rig.h"
#include "video/video_fit.h"

namespace {

using State = VideoPlayback::State;
// The unit of every position and duration below. The header test in the window tests shows 8
// frames at 25 a second as 3,200,000 units, which makes ten million units a second.
constexpr std::int64_t kSecond = VideoPlayback::kUnitsPerSecond;

// Reads back the index that the writer coded into the frame the reader holds now, so a test checks
// the frame actually decoded rather than trusting FrameIndex.
int Code(const VideoPlayback& p) {
    const VideoReader* r = p.Reader();
    return testing_video::ReadFrameCode(r->Rows().data(), r->Stride(), r->Width(), r->Height());
}

// Each test starts with a 30-frame file at 25 frames a second already open: 1.2 s long, with a
// frame every 40 ms.
class PlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_video::WriteCodedAvi(path_, 30, 25));
        const platform::Status st = p_.Open(path_);
        ASSERT_TRUE(st) << st.message;
    }
    // Declared before path_ so the folder exists when path_'s initializer names a file in it,
    // since members are built in declaration order.
    testing_support::TempDir dir_;
    std::string path_ = testing_video::FileIn(dir_, "a.avi");
    VideoPlayback p_;
};

}  // namespace

TEST(PlaybackTimeText, SplitsWholeSecondsIntoHoursMinutesAndSeconds) {
    struct Case {
        std::int64_t units;
        const char* text;
    };
    // 3725 s is 3600 + 2·60 + 5. 2^32 s is 1,193,046 h, with 1,696 s (28 m 16 s) left over, so the
    // hours are counted from 64-bit seconds.
    const Case cases[] = {
        {3725 * kSecond, "Продолжительность: 1 ч. 2 м. 5 с."},
        {13 * kSecond, "Продолжительность: 0 ч. 0 м. 13 с."},
        {0, "Продолжительность: 0 ч. 0 м. 0 с."},
        {60 * kSecond - 1, "Продолжительность: 0 ч. 0 м. 59 с."},  // truncated
        {(100 * 3600 + 1) * kSecond, "Продолжительность: 100 ч. 0 м. 1 с."},
        // Beyond 2^31 seconds the hours still count.
        {(std::int64_t{1} << 32) * kSecond, "Продолжительность: 1193046 ч. 28 м. 16 с."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaybackTimeText("Продолжительность:", c.units), c.text) << c.units;
}

TEST_F(PlaybackTest, OpensStoppedOnFrameZeroWithTheFilesDurationAndPace) {
    EXPECT_TRUE(p_.IsOpen());
    EXPECT_TRUE(p_.CanSeek());
    EXPECT_EQ(p_.GetState(), State::Stopped);
    EXPECT_EQ(p_.FrameIndex(), 0);
    EXPECT_EQ(Code(p_), 0);
    EXPECT_EQ(p_.FrameCount(), 30);
    // 30 frames / 25 a second gives 1.2 s. 1000 / 25 gives the 40 ms interval.
    EXPECT_EQ(p_.DurationUnits(), 12 * kSecond / 10);
    EXPECT_EQ(p_.FrameIntervalMs(), 40);
    EXPECT_EQ(p_.PositionUnits(0), 0);
}

TEST_F(PlaybackTest, StepsAreFrameExactAndStayWithinTheFile) {
    struct Case {
        int delta;
        int repeat;
        int frame;
    };
    // Forward 3 gives 3, back 1 gives 2, back 5 stops at 0, forward 40 stops at 29 (the last of
    // 30), one more stays at 29, and back 1 gives 28.
    const Case cases[] = {{1, 3, 3}, {-1, 1, 2}, {-1, 5, 0}, {1, 40, 29}, {1, 1, 29}, {-1, 1, 28}};
    for (const Case& c : cases) {
        for (int k = 0; k < c.repeat; ++k) p_.Step(c.delta, 0);
        EXPECT_EQ(p_.FrameIndex(), c.frame);
        EXPECT_EQ(Code(p_), c.frame);
        EXPECT_EQ(p_.GetState(), State::Paused);
        // After a step, the clock stands at the start of the frame shown.
        EXPECT_EQ(p_.PositionUnits(0), p_.FrameStart(c.frame));
    }
}

TEST_F(PlaybackTest, TheClockPacesTheFramesAndPausesOnTheLastAtTheEnd) {
    // Times passed to Run, Advance, Pause and Stop are clock readings in milliseconds, as the 40
    // ms interval shows.
    p_.Run(1000);
    EXPECT_FALSE(p_.Advance(1039));  // frame 0 is still due
    // 400 ms after the start is frame 400 / 40 = 10, at a position of 0.4 s.
    EXPECT_TRUE(p_.Advance(1400));
    EXPECT_EQ(p_.FrameIndex(), 10);
    EXPECT_EQ(Code(p_), 10);
    EXPECT_EQ(p_.PositionUnits(1400), 4 * kSecond / 10);
    p_.Pause(1500);
    EXPECT_EQ(p_.PositionUnits(9999), 5 * kSecond / 10);  // a paused clock stands
    p_.Run(5000);
    // Play resumes at 0.5 s. 100 ms later the position is 0.6 s, which is frame 600 / 40 = 15.
    p_.Advance(5100);
    EXPECT_EQ(p_.FrameIndex(), 15);
    // 4 s more overruns the 1.2 s file, so play pauses on the last frame with the position at the
    // full duration.
    p_.Advance(9000);
    EXPECT_EQ(p_.GetState(), State::Paused);
    EXPECT_TRUE(p_.AtEnd());
    EXPECT_EQ(p_.FrameIndex(), 29);
    EXPECT_EQ(p_.PositionUnits(9000), p_.DurationUnits());
    // Started again at the end, it plays from the start.
    p_.Run(10000);
    EXPECT_EQ(p_.FrameIndex(), 0);
    EXPECT_EQ(p_.PositionUnits(10000), 0);
    // Stopped 80 ms after the restart; the stop keeps the 0.08 s position instead of returning to
    // zero.
    p_.Stop(10080);
    EXPECT_EQ(p_.GetState(), State::Stopped);
    EXPECT_EQ(p_.PositionUnits(20000), 8 * kSecond / 100);
}

TEST_F(PlaybackTest, SeekingToATimeKeepsTheState) {
    // The states are visited in turn on the same player: Stopped as opened, then Paused, then
    // Running.
    for (const State s : {State::Stopped, State::Paused, State::Running}) {
        if (s == State::Running) p_.Run(0);
        if (s == State::Paused) p_.Pause(0);
        // 50 % of 1.2 s is 0.6 s, frame 15. 100 % lands on the last frame, 29, and a negative time
        // on frame 0.
        p_.SeekTime(p_.TimeAtPercent(50), 100);
        EXPECT_EQ(p_.GetState(), s);
        EXPECT_EQ(p_.FrameIndex(), 15);
        EXPECT_EQ(Code(p_), 15);
        p_.SeekTime(p_.TimeAtPercent(100), 100);
        EXPECT_EQ(p_.FrameIndex(), 29);
        p_.SeekTime(-5, 100);
        EXPECT_EQ(p_.FrameIndex(), 0);
    }
}

TEST_F(PlaybackTest, AFileThatCannotBeOpenedLeavesTheOpenOneAsItWas) {
    p_.Step(7, 0);
    const std::string bad = testing_video::FileIn(dir_, "bad.avi");
    testing_support::WriteBytes(bad, std::vector<unsigned char>(4096, 'x'));
    // 4096 bytes of 'x' are not an AVI. The failure comes back as a status with a message, and the
    // earlier file stays open on frame 7.
    const platform::Status st = p_.Open(bad);
    EXPECT_FALSE(st);
    EXPECT_FALSE(st.message.empty());
    EXPECT_TRUE(p_.IsOpen());
    EXPECT_EQ(p_.FrameIndex(), 7);
    EXPECT_EQ(p_.FrameCount(), 30);
}

TEST(Playback, NothingHappensBeforeAFileIsOpen) {
    VideoPlayback p;
    p.Run(0);
    EXPECT_EQ(p.Step(1, 0), -1);
    EXPECT_FALSE(p.Advance(1000));
    p.SeekTime(kSecond, 0);
    EXPECT_EQ(p.GetState(), State::Stopped);
    EXPECT_EQ(p.FrameIndex(), -1);
    EXPECT_EQ(p.DurationUnits(), 0);
    EXPECT_EQ(p.PercentAt(kSecond), 0);
    EXPECT_EQ(p.Reader(), nullptr);
}

TEST(Playback, AnHourLongFileSeeksInTimeWithoutOverflow) {
    // 3,725 frames at one a second.
    testing_support::TempDir dir;
    const std::string path = testing_video::FileIn(dir, "long.avi");
    ASSERT_TRUE(testing_video::WriteCodedAvi(path, 3725, 1, 16, 16));
    VideoPlayback p;
    const platform::Status st = p.Open(path);
    ASSERT_TRUE(st) << st.message;
    EXPECT_EQ(p.DurationUnits(), 3725 * kSecond);
    // The duration alone is 3.725e10 units, past 32 bits. Half of it, 1862.5 s, is the target of
    // the seek below.
    EXPECT_EQ(p.TimeAtPercent(50), 18625 * kSecond / 10);
    EXPECT_EQ(p.TimeAtPercent(33), 3725 * kSecond * 33 / 100);
    p.SeekTime(p.TimeAtPercent(50), 0);
    EXPECT_EQ(p.FrameIndex(), 1862);
    // 1862.5 s falls in frame 1862. The coded index wraps at 256, so it reads back as 1862 & 0xff.
    EXPECT_EQ(Code(p), 1862 & 0xff);
    EXPECT_EQ(p.PercentAt(p.PositionUnits(0)), 50);
    // PercentAt truncates, so one unit short of the end gives 99, not 100.
    EXPECT_EQ(p.PercentAt(p.DurationUnits() - 1), 99);
    EXPECT_EQ(PlaybackTimeText("Воспроизведение:", p.PositionUnits(0)),
              "Воспроизведение: 0 ч. 31 м. 2 с.");
}

TEST(VideoFit, ThePictureFillsTheBoxKeepingItsAspectCentred) {
    struct Case {
        QSize picture;
        QRect box;
        QRect fitted;
    };
    // 64×48 into a 340-high box gives a width of 453 (from 453.3), centred at (600 − 453) / 2 =
    // 73. 1920×1080 into 600 wide gives a height of 337 (from 337.5) at y = 1. A zero side gives
    // an empty rectangle.
    const Case cases[] = {
        {{64, 48}, {0, 0, 600, 340}, {73, 0, 453, 340}},     // height-bound, enlarged
        {{1920, 1080}, {0, 0, 600, 340}, {0, 1, 600, 337}},  // width-bound, reduced
        {{48, 64}, {10, 20, 100, 100}, {22, 20, 75, 100}},   // tall, offset box
        {{600, 340}, {0, 0, 600, 340}, {0, 0, 600, 340}},    // exact
        {{1, 1000}, {0, 0, 600, 340}, {299, 0, 1, 340}},     // never thinner than a pixel
        {{0, 48}, {0, 0, 600, 340}, {}},
        {{64, 48}, {0, 0, 0, 340}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitVideoInBox(c.picture, c.box), c.fitted)
            << c.picture.width() << "x" << c.picture.height();
}
