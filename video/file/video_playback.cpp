/*
 * Paces one reader's frames by a clock in 100 ns units. While stopped or paused the position is
 * positionUnits_; while running it is runBaseUnits_ plus the milliseconds since runStartMs_. Run,
 * Pause, Stop, Step and SeekTime move this clock. Advance, called by the pacing timer, turns the
 * clock's time into a frame with FrameAt and asks the reader for it. Frame and time conversions
 * use the reader's rate through av_rescale_rnd, so the products do not overflow.
 */
#include "video/file/video_playback.h"

#include <algorithm>

#include "video/file/video_reader.h"

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// 10,000 units per millisecond.
constexpr std::int64_t kUnitsPerMs = VideoPlayback::kUnitsPerSecond / 1000;

}  // namespace

VideoPlayback::VideoPlayback() = default;
VideoPlayback::~VideoPlayback() = default;

platform::Status VideoPlayback::Open(const std::string& path) {
    platform::Status opened;
    std::unique_ptr<VideoReader> reader = VideoReader::OpenFile(path, opened);
    // On failure reader_ and the playback state stay as they were.
    if (!reader) return opened;
    reader_ = std::move(reader);
    asked_ = 0;  // the reader opens on frame 0
    state_ = State::Stopped;
    positionUnits_ = 0;
    atEnd_ = false;
    return {};
}

bool VideoPlayback::CanSeek() const {
    return reader_ && reader_->FramesAddressable();
}

std::int32_t VideoPlayback::FrameCount() const {
    return CanSeek() ? reader_->FrameCount() : 0;
}

std::int32_t VideoPlayback::FrameIndex() const {
    return reader_ ? reader_->CurrentIndex() : -1;
}

std::int32_t VideoPlayback::FrameAt(std::int64_t units) const {
    // Example: at 25/1 fps, 4,000,000 units (0.4 s) give 4e6 x 25 / 1e7 = frame 10. Later times
    // are held to the last frame.
    if (!CanSeek() || units <= 0) return 0;
    const VideoReader::Rate rate = reader_->FrameRate();
    // frame = units x num / (10^7 x den), truncated; FFmpeg's rescale keeps 128 bits inside.
    const std::int64_t f =
        av_rescale_rnd(units, rate.num, kUnitsPerSecond * rate.den, AV_ROUND_DOWN);
    return static_cast<std::int32_t>(std::min<std::int64_t>(f, reader_->FrameCount() - 1));
}

std::int64_t VideoPlayback::FrameStart(std::int32_t frame) const {
    if (!CanSeek() || frame <= 0) return 0;
    const VideoReader::Rate rate = reader_->FrameRate();
    // Rounded up, so that FrameAt(FrameStart(n)) is n.
    return av_rescale_rnd(frame, kUnitsPerSecond * rate.den, rate.num, AV_ROUND_UP);
}

std::int64_t VideoPlayback::DurationUnits() const {
    if (!reader_) return 0;
    // Without a frame rate the length comes from the reader's whole seconds.
    if (!CanSeek()) return reader_->Seconds() * kUnitsPerSecond;
    const VideoReader::Rate rate = reader_->FrameRate();
    // The duration is the end of the last frame, rounded up like FrameStart.
    return av_rescale_rnd(reader_->FrameCount(), kUnitsPerSecond * rate.den, rate.num, AV_ROUND_UP);
}

std::int64_t VideoPlayback::TimeAtPercent(int percent) const {
    const std::int64_t p = std::clamp(percent, 0, 100);
    return av_rescale_rnd(DurationUnits(), p, 100, AV_ROUND_DOWN);
}

int VideoPlayback::PercentAt(std::int64_t units) const {
    const std::int64_t d = DurationUnits();
    if (d <= 0) return 0;
    // Clamping the time into 0 .. duration keeps the result within 0 .. 100.
    const std::int64_t t = std::clamp<std::int64_t>(units, 0, d);
    return static_cast<int>(av_rescale_rnd(t, 100, d, AV_ROUND_DOWN));
}

std::int64_t VideoPlayback::PositionUnits(std::int64_t nowMs) const {
    if (state_ != State::Running) return positionUnits_;
    const std::int64_t elapsed = std::max<std::int64_t>(0, nowMs - runStartMs_);
    // A clock reading earlier than the start counts as no time passed, and the running position
    // never goes past the end.
    return std::min(DurationUnits(), runBaseUnits_ + elapsed * kUnitsPerMs);
}

int VideoPlayback::FrameIntervalMs() const {
    if (!CanSeek()) return 0;
    const VideoReader::Rate rate = reader_->FrameRate();
    // Example: 25 fps gives 40 ms; the result is limited to 1 .. 60,000 ms.
    const std::int64_t ms = av_rescale_rnd(1000, rate.den, rate.num, AV_ROUND_NEAR_INF);
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, 60'000));
}

void VideoPlayback::ShowFrame(std::int32_t frame) {
    // A frame asked for once is not asked again: a file that gives a neighbour instead, or
    // nothing, is not sought at every tick.
    if (frame == asked_) return;
    asked_ = frame;
    reader_->Seek(frame);
}

void VideoPlayback::Run(std::int64_t nowMs) {
    // Without addressable frames there is nothing to pace: the first frame stays.
    if (!CanSeek()) return;
    // Running again after reaching the end starts over from frame 0.
    if (atEnd_) {
        ShowFrame(0);
        positionUnits_ = 0;
    }
    atEnd_ = false;
    // When not already running, the clock starts from the position that Pause, Stop, SeekTime or
    // Step left.
    if (state_ != State::Running) runBaseUnits_ = positionUnits_;
    runStartMs_ = nowMs;
    state_ = State::Running;
}

void VideoPlayback::Pause(std::int64_t nowMs) {
    if (!reader_) return;
    // Freezes the clock's current reading as the held position.
    positionUnits_ = PositionUnits(nowMs);
    state_ = State::Paused;
}

void VideoPlayback::Stop(std::int64_t nowMs) {
    if (!reader_) return;
    positionUnits_ = PositionUnits(nowMs);
    state_ = State::Stopped;
}

std::int32_t VideoPlayback::Step(std::int32_t delta, std::int64_t nowMs) {
    if (!reader_) return -1;
    // Pausing first makes the step count from the frozen position.
    Pause(nowMs);
    if (!CanSeek()) return FrameIndex();
    // When the reader holds no frame, the step counts from the frame at the clock's position.
    const std::int32_t from = FrameIndex() >= 0 ? FrameIndex() : FrameAt(positionUnits_);
    const std::int32_t last = reader_->FrameCount() - 1;
    const std::int32_t to = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(from) + delta, 0, last));
    // Recording the target keeps ShowFrame from asking for it again.
    asked_ = to;
    const std::int32_t got = reader_->Seek(to);
    // The position moves to the start of the frame reached, or of the one asked when the seek gave
    // nothing. Example: frame 10 at 25 fps is 4,000,000 units.
    positionUnits_ = FrameStart(got >= 0 ? got : to);
    atEnd_ = false;
    return got;
}

void VideoPlayback::SeekTime(std::int64_t units, std::int64_t nowMs) {
    if (!CanSeek()) return;
    const std::int64_t t = std::clamp<std::int64_t>(units, 0, DurationUnits());
    ShowFrame(FrameAt(t));
    atEnd_ = false;
    positionUnits_ = t;
    // Resetting the base and start lets a running clock continue from t.
    runBaseUnits_ = t;
    runStartMs_ = nowMs;
}

bool VideoPlayback::Advance(std::int64_t nowMs) {
    if (state_ != State::Running || !CanSeek()) return false;
    const std::int32_t before = FrameIndex();
    const std::int64_t t = PositionUnits(nowMs);
    // At or past the end: the last frame is shown, the position is pinned to the duration, and the
    // playback pauses with atEnd_ set so that Run rewinds.
    if (t >= DurationUnits()) {
        ShowFrame(reader_->FrameCount() - 1);
        positionUnits_ = DurationUnits();
        state_ = State::Paused;
        atEnd_ = true;
    } else {
        ShowFrame(FrameAt(t));
    }
    return FrameIndex() != before;
}
