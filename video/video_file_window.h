#pragma once
// CVideoFile: the window "Окно проигрывания видео файлов", a small player of AVI files. The
// operator opens a file, starts, pauses and stops it, steps one frame back or forward, moves
// the position slider, reads the duration and the playback time, and saves the frame shown as
// 1.bmp; the main window takes the frame shown into the document (GrabFrame, command 34730).
// Playback is the window's own (VideoPlayback): it never touches the document's video file or
// the state block's playback flags, so the idle pump never steps the document for it.

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "video/file/video_playback.h"

struct CGlobalState;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class VideoPicture;

class CVideoFile : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 135;
    // Control ids of the template.
    enum Control {
        kCtlStart = 1003,
        kCtlStop = 1004,
        kCtlOpenFile = 1028,
        kCtlVideo = 1029,
        kCtlPause = 1030,
        kCtlStepForward = 1033,
        kCtlStepBack = 1034,
        kCtlFrame = 1036,
        kCtlDuration = 1037,
        kCtlSaveFrame = 1038,
        kCtlPlayTime = 1039,
        kCtlSlider = 1041,
    };
    // The slider's actions: the thumb dragged to a position, the drag ended, and a move to a
    // position without a drag (a click into the channel, a key).
    enum ScrollCode { kScrollTrack, kScrollEnd, kScrollJump };
    // Timer periods: the playback time and the slider.
    static constexpr int kPlayTimeMs = 300;
    static constexpr int kSliderMs = 1000;

    explicit CVideoFile(CGlobalState& g, QWidget* parent = nullptr);
    ~CVideoFile() override;

    // Copies the frame shown into the work picture named "Camera": 1, or 0 when no frame is
    // shown (the work picture and the document are then untouched).
    int GrabFrame(CGlobalState& g);

    // Handlers of the window's controls and timers.
    void OnOpenFile();
    void OnStart();
    void OnStop();
    void OnPause();
    void OnStepForward() { StepBy(1); }
    void OnStepBack() { StepBy(-1); }
    void OnSaveFrame();
    void OnHScroll(ScrollCode code, int position);
    void OnPlayTimeTimer();
    void OnSliderTimer();
    void OnFrameTimer();

    // Controls and state, for the tests.
    QPushButton* Button(int id) const;
    QSlider* Slider() const { return slider_; }
    QString Text(int id) const;  // 1036, 1037 or 1039
    VideoPicture* Picture() const { return picture_; }
    QGroupBox* VideoBox() const { return videoBox_; }
    const VideoPlayback& Playback() const { return playback_; }
    bool PlayTimeTimerActive() const { return playTimeTimer_.isActive(); }
    bool SliderTimerActive() const { return sliderTimer_.isActive(); }
    bool FrameTimerActive() const { return frameTimer_.isActive(); }

  public Q_SLOTS:
    // Enter does nothing; Escape and the close button hide the window.
    void accept() override {}

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void PlacePicture();
    void StepBy(std::int32_t delta);
    void ShowCurrentFrame();
    // The frame timer runs exactly while the playback runs.
    void FollowState();

    CGlobalState& g_;
    VideoPlayback playback_;
    // A drag saves the state it started in and restores it at its end.
    bool dragging_ = false;
    VideoPlayback::State stateBeforeDrag_ = VideoPlayback::State::Stopped;
    QTimer playTimeTimer_;
    QTimer sliderTimer_;
    QTimer frameTimer_;

    std::vector<std::pair<int, QPushButton*>> buttons_;
    QGroupBox* videoBox_ = nullptr;
    VideoPicture* picture_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* frame_ = nullptr;
    QLabel* duration_ = nullptr;
    QLabel* playTime_ = nullptr;
};
