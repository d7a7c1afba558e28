/*
 * Plays one AVI file in a non-modal dialog, with the playback itself kept in a VideoPlayback
 * member and the window only driving it and showing its result. The constructor builds the
 * controls and wires three timers: the play-time timer refreshes the position text every 300 ms,
 * the slider timer moves the thumb every second, and the frame timer calls Advance at the file's
 * frame interval. FollowState keeps the frame timer in step with the playback state after every
 * action. Each handler that changes the frame calls ShowCurrentFrame, which reads the reader's
 * held rows.
 */
#include "video/video_file_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>

#include "picture/global_state.h"
#include "platform/c_number.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "video/camera_bitmap.h"
#include "video/camera_frame.h"
#include "video/camera_layout.h"
#include "video/file/video_playback_text.h"
#include "video/file/video_reader.h"
#include "video/file/video_reader_frame.h"
#include "video/video_picture.h"

namespace {

// Passed to the open-file dialog as its filter, description and pattern separated by bars.
constexpr const char* kAviFilter = "AVI Files (*.avi)|*.avi|";
constexpr const char* kDurationLabel = "Продолжительность:";
constexpr const char* kPlayTimeLabel = "Воспроизведение:";
// The picture's inset from the video group box's edges.
constexpr int kBoxInset = 3;

// fromStdString reads the bytes as UTF-8, which the labels and formatted texts here are.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The single clock every playback call is given, so the times handed to Run, Pause, Advance and
// the position queries can be compared.
std::int64_t Now() {
    return platform::MonotonicMs();
}

}  // namespace

// Only the timers' periods and connections are set here; none is started, and the frame timer's
// interval is set later from the open file's rate.
CVideoFile::CVideoFile(CGlobalState& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      g_(g) {
    setObjectName(QStringLiteral("CVideoFile"));
    setWindowTitle(QStringLiteral("Окно проигрывания видео файлов"));
    setModal(false);
    setFont(CameraDialogFont(font()));
    resize(CameraDlu(0, 0, 433, 323).size());
    BuildControls();
    // The play-time timer first starts when a file is opened, whether or not the open succeeded.
    playTimeTimer_.setInterval(kPlayTimeMs);
    connect(&playTimeTimer_, &QTimer::timeout, this, &CVideoFile::OnPlayTimeTimer);
    sliderTimer_.setInterval(kSliderMs);
    connect(&sliderTimer_, &QTimer::timeout, this, &CVideoFile::OnSliderTimer);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &CVideoFile::OnFrameTimer);
}

CVideoFile::~CVideoFile() = default;

void CVideoFile::BuildControls() {
    // Records each button under its control id so Button(id) can find it; autoDefault is off so no
    // button becomes the dialog's default.
    auto button = [this](int id, const char* text, QRect r) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        buttons_.push_back({id, b});
        return b;
    };
    auto label = [this](int id, const char* text, QRect r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QStringLiteral("static%1").arg(id));
        l->setGeometry(r);
        return l;
    };
    connect(button(kCtlOpenFile, "Открыть файл", CameraDlu(7, 7, 64, 28)), &QPushButton::clicked,
            this, &CVideoFile::OnOpenFile);
    connect(button(kCtlStart, "Старт", CameraDlu(136, 7, 50, 14)), &QPushButton::clicked, this,
            &CVideoFile::OnStart);
    connect(button(kCtlStop, "Стоп", CameraDlu(186, 7, 50, 14)), &QPushButton::clicked, this,
            &CVideoFile::OnStop);
    connect(button(kCtlPause, "Пауза", CameraDlu(236, 7, 50, 14)), &QPushButton::clicked, this,
            &CVideoFile::OnPause);
    connect(button(kCtlStepBack, "<-", CameraDlu(136, 21, 50, 14)), &QPushButton::clicked, this,
            &CVideoFile::OnStepBack);
    connect(button(kCtlStepForward, "->", CameraDlu(236, 21, 50, 14)), &QPushButton::clicked, this,
            &CVideoFile::OnStepForward);
    // Two lines in its box, as the template's multi-line button.
    connect(button(kCtlSaveFrame, "Сохранить\nкадр", CameraDlu(355, 7, 64, 28)),
            &QPushButton::clicked, this, &CVideoFile::OnSaveFrame);
    duration_ = label(kCtlDuration, kDurationLabel, CameraDlu(115, 39, 165, 8));
    playTime_ = label(kCtlPlayTime, kPlayTimeLabel, CameraDlu(126, 49, 156, 8));
    videoBox_ = new QGroupBox(this);
    videoBox_->setObjectName(QStringLiteral("group1029"));
    videoBox_->setGeometry(CameraDlu(7, 58, 412, 217));
    // The picture is a child of the group box and is placed inside it by PlacePicture, here and
    // again on every resize.
    picture_ = new VideoPicture(videoBox_);
    PlacePicture();
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("slider1041"));
    slider_->setGeometry(CameraDlu(7, 278, 412, 15));
    // The slider works in percent of the duration, mapped through TimeAtPercent and PercentAt.
    slider_->setRange(0, 100);
    slider_->setTickPosition(QSlider::NoTicks);
    // Three signals reach OnHScroll: moves during a drag, the drag's end, and any other action
    // such as a page step or a key.
    connect(slider_, &QSlider::sliderMoved, this, [this](int p) { OnHScroll(kScrollTrack, p); });
    connect(slider_, &QSlider::sliderReleased, this,
            [this] { OnHScroll(kScrollEnd, slider_->sliderPosition()); });
    connect(slider_, &QSlider::actionTriggered, this, [this](int action) {
        // The position is already the action's; a drag's moves come through sliderMoved.
        if (action != QAbstractSlider::SliderNoAction && action != QAbstractSlider::SliderMove)
            OnHScroll(kScrollJump, slider_->sliderPosition());
    });
    // Stays empty until a frame is shown from a file whose frames can be addressed.
    frame_ = label(kCtlFrame, "", CameraDlu(161, 298, 99, 8));
    frame_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

QPushButton* CVideoFile::Button(int id) const {
    // Linear search; null for an id that has no button, such as a label's.
    for (const auto& [bid, b] : buttons_)
        if (bid == id) return b;
    return nullptr;
}

QString CVideoFile::Text(int id) const {
    // Any id other than these three gives an empty string.
    switch (id) {
        case kCtlFrame:
            return frame_->text();
        case kCtlDuration:
            return duration_->text();
        case kCtlPlayTime:
            return playTime_->text();
        default:
            return {};
    }
}

void CVideoFile::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlacePicture();
}

void CVideoFile::PlacePicture() {
    // For a box 600 x 400 the picture sits at 3, 3 and is 594 x 394.
    picture_->setGeometry(videoBox_->rect().adjusted(kBoxInset, kBoxInset, -kBoxInset, -kBoxInset));
}

// ---- the file ----

void CVideoFile::OnOpenFile() {
    // A cancelled dialog returns before the play-time timer is stopped.
    platform::FileDialogSpec spec;
    spec.filter = kAviFilter;
    const auto path = platform::Ui().ChooseOpenFile(spec);
    if (!path) return;
    // Stopped so it cannot update the time while the file is being replaced.
    playTimeTimer_.stop();
    // The file open before stays open, and plays on, until another has opened.
    if (const platform::Status opened = playback_.Open(*path); opened) {
        FollowState();
        // A drag begun on the previous file would otherwise restore its saved state on this one.
        dragging_ = false;
        frame_->clear();
        slider_->setValue(0);
        ShowCurrentFrame();
        duration_->setText(Q(PlaybackTimeText(kDurationLabel, playback_.DurationUnits())));
        // Shows the time at once rather than waiting for the timer's first tick.
        OnPlayTimeTimer();
    } else {
        platform::Warn(platform::msg::CannotOpenFile(platform::msg::Path(*path), opened.message));
    }
    playTimeTimer_.start();
}

void CVideoFile::ShowCurrentFrame() {
    // Reads the frame the reader holds, so it shows whatever the last playback call left there.
    const VideoReader* r = playback_.Reader();
    // A frame that could not be decoded leaves the one shown before.
    if (!r || r->CurrentIndex() < 0) return;
    picture_->ShowRows(r->Rows(), r->Width(), r->Height(), r->Stride());
    // The counter names the frame on screen, however it got there (step, slider, playback).
    if (playback_.CanSeek())
        frame_->setText(Q(platform::FormatC("%d/%d", r->CurrentIndex(), playback_.FrameCount())));
}

// ---- playback ----

void CVideoFile::FollowState() {
    // Only a running, seekable playback gets the timer; a timer already running is left alone, so
    // repeated calls do not reset its phase.
    if (playback_.GetState() != VideoPlayback::State::Running) {
        frameTimer_.stop();
        return;
    }
    if (frameTimer_.isActive() || !playback_.CanSeek()) return;
    frameTimer_.setInterval(playback_.FrameIntervalMs());
    frameTimer_.start();
}

// Without an open file nothing happens; start() on a running QTimer restarts it.
void CVideoFile::OnStart() {
    if (!playback_.IsOpen()) return;
    playback_.Run(Now());
    ShowCurrentFrame();
    FollowState();
    if (playback_.CanSeek()) sliderTimer_.start();  // (re)started
}

// Pause and Stop leave the slider timer running.
void CVideoFile::OnPause() {
    playback_.Pause(Now());
    FollowState();
}

void CVideoFile::OnStop() {
    playback_.Stop(Now());
    FollowState();
}

// Advance reports whether a new frame is held; the FollowState call afterwards stops the timer
// once the playback is no longer running.
void CVideoFile::OnFrameTimer() {
    if (playback_.Advance(Now())) ShowCurrentFrame();
    FollowState();
}

// Stops the play-time timer and updates the time directly, in the same order as OnOpenFile.
void CVideoFile::StepBy(std::int32_t delta) {
    if (!playback_.IsOpen()) return;
    playTimeTimer_.stop();
    playback_.Step(delta, Now());
    FollowState();
    ShowCurrentFrame();
    OnPlayTimeTimer();
    playTimeTimer_.start();
}

// ---- the slider and the times ----

void CVideoFile::OnHScroll(ScrollCode code, int position) {
    if (!playback_.CanSeek()) return;
    // Taken once, so every playback call made for this event sees the same time.
    const std::int64_t now = Now();
    auto seek = [this, now](int p) {
        playback_.SeekTime(playback_.TimeAtPercent(p), now);
        ShowCurrentFrame();
    };
    switch (code) {
        case kScrollTrack:
            // The first move of a drag saves the state and pauses; later moves only seek. A
            // running file dragged is paused meanwhile and runs again at the drag's end.
            if (!dragging_) {
                dragging_ = true;
                stateBeforeDrag_ = playback_.GetState();
                playback_.Pause(now);
            }
            seek(position);
            break;
        case kScrollEnd:
            // Only a drag has a state to give back.
            if (!dragging_) break;
            dragging_ = false;
            // A state of Paused needs nothing, since the drag already paused it.
            if (stateBeforeDrag_ == VideoPlayback::State::Running)
                playback_.Run(now);
            else if (stateBeforeDrag_ == VideoPlayback::State::Stopped)
                playback_.Stop(now);
            break;
        case kScrollJump:
            // A click into the channel moves the position and keeps the state.
            if (!dragging_) seek(position);
            break;
    }
    // Stops or restarts the frame timer to match the state left by the pause or the restore.
    FollowState();
}

void CVideoFile::OnPlayTimeTimer() {
    if (!playback_.IsOpen()) return;
    playTime_->setText(Q(PlaybackTimeText(kPlayTimeLabel, playback_.PositionUnits(Now()))));
}

void CVideoFile::OnSliderTimer() {
    // Skipped while the thumb is held, so the timer does not pull it away from the user, and when
    // there is no duration to take a percent of.
    if (playback_.DurationUnits() <= 0 || slider_->isSliderDown()) return;
    slider_->setValue(playback_.PercentAt(playback_.PositionUnits(Now())));
}

// ---- frames out ----

void CVideoFile::OnSaveFrame() {
    const VideoReader* r = playback_.Reader();
    if (!r || r->CurrentIndex() < 0) return;
    // The same file name is used each time, so every save overwrites the one before.
    const std::string path = std::string(platform::FixedView(g_.szProgramDir)) + "/1.bmp";
    // The rows are written as the reader holds them, bottom-up with the DIB stride, which is the
    // order a bitmap file stores.
    const platform::Status s = camera::WriteBitmapFile(
        path, camera::BitmapHeaderBytes(camera::Rgb24BitmapHeader(r->Width(), r->Height())),
        r->Rows());
    if (!s)
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), s.message),
                       platform::MsgIcon::Error);
}

int CVideoFile::GrabFrame(CGlobalState& g) {
    // Passes the caller's state, not g_, to the copy; without a held frame it returns 0.
    const VideoReader* r = playback_.Reader();
    // The document's pictures stay: taking the work picture in replaces them, and only a
    // frame that was copied is handed on.
    return r && ReaderFrameToWorkPicture(*r, g.picWork) ? 1 : 0;
}
