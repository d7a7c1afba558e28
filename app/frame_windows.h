#pragma once
// What the main window's commands drive in the windows around it and in the video-file engine.
// The main window is its own FrameWindows and drives its pages, windows and the engine directly;
// a test hands it one that records the calls or scripts the answers.

class QString;

class FrameWindows {
  public:
    virtual ~FrameWindows() = default;

    virtual void FillFigureTable() = 0;            // figures panel
    virtual void FillStatisticsTable() = 0;        // statistics page of the image-functions window
    virtual void RefreshImageFunctionPages() = 0;  // the image-functions window's pages
    // Camera window: copy the current frame into the work picture (1 on success); stop a
    // recording; its status line.
    virtual int GrabCameraFrame() = 0;
    virtual void StopCameraRecording() = 0;
    virtual void SetCameraStatus(const QString& text) = 0;
    // Video player window: copy its current frame into the work picture (1 on success).
    virtual int GrabPlayerFrame() = 0;
    // Video-file engine: seek to a frame (the frame index follows the frame it delivered); take
    // the frame into the work picture.
    virtual void SeekFileFrame(int frame) = 0;
    virtual bool GrabFileFrame() = 0;
};
