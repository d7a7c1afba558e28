#pragma once
// The main window's own windows with any of its calls replaced by the test's: a replaced call
// records or answers as the test says, the rest go to the real windows. Installed for its
// lifetime.

#include <QString>
#include <functional>

#include "app/frame_windows.h"
#include "app/mainfrm.h"

class ScriptedWindows : public FrameWindows {
  public:
    // real_ is bound to the frame's own windows before SetWindows swaps in this object, so unset
    // calls still reach them; frame_ and real_ are initialised in the order they are declared.
    explicit ScriptedWindows(CMainFrame& frame) : frame_(frame), real_(frame.OwnWindows()) {
        frame_.SetWindows(*this);
    }
    ~ScriptedWindows() override { frame_.SetWindows(real_); }
    // A copy would install nothing but would still restore on destruction, so copying is not
    // allowed.
    ScriptedWindows(const ScriptedWindows&) = delete;
    ScriptedWindows& operator=(const ScriptedWindows&) = delete;

    // An empty function means the call goes to the real window; set one to record or answer
    // instead.
    std::function<void()> fillFigureTable;
    std::function<void()> fillStatisticsTable;
    std::function<void()> refreshImageFunctionPages;
    std::function<int()> cameraGrabFrame;
    std::function<void()> cameraStopRecording;
    std::function<void(const QString&)> cameraSetStatus;
    std::function<int()> playerGrabFrame;
    std::function<void(int)> seekVideoFrame;
    std::function<bool()> grabVideoFrame;

    void FillFigureTable() override {
        fillFigureTable ? fillFigureTable() : real_.FillFigureTable();
    }
    void FillStatisticsTable() override {
        fillStatisticsTable ? fillStatisticsTable() : real_.FillStatisticsTable();
    }
    void RefreshImageFunctionPages() override {
        refreshImageFunctionPages ? refreshImageFunctionPages() : real_.RefreshImageFunctionPages();
    }
    int GrabCameraFrame() override {
        return cameraGrabFrame ? cameraGrabFrame() : real_.GrabCameraFrame();
    }
    void StopCameraRecording() override {
        cameraStopRecording ? cameraStopRecording() : real_.StopCameraRecording();
    }
    void SetCameraStatus(const QString& text) override {
        cameraSetStatus ? cameraSetStatus(text) : real_.SetCameraStatus(text);
    }
    int GrabPlayerFrame() override {
        return playerGrabFrame ? playerGrabFrame() : real_.GrabPlayerFrame();
    }
    void SeekFileFrame(int frame) override {
        seekVideoFrame ? seekVideoFrame(frame) : real_.SeekFileFrame(frame);
    }
    bool GrabFileFrame() override {
        return grabVideoFrame ? grabVideoFrame() : real_.GrabFileFrame();
    }

  private:
    CMainFrame& frame_;
    FrameWindows& real_;
};
