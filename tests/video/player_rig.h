#pragma once
// The AVI player window alone: a state block whose program folder is a fresh folder, the
// scripted UI, and AVI files written by the program's own writer whose frames carry their
// index (support/avi_maker.h).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "picture/global_state.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "support/avi_maker.h"
#include "support/test_support.h"
#include "video/file/avi_writer.h"
#include "video/video_file_window.h"

class PlayerRig {
  public:
    PlayerRig() {
        platform::CopyFixed(g_->szProgramDir, dir_.Str());
        window_ = std::make_unique<CVideoFile>(*g_);
        window_->show();
    }

    CVideoFile& W() { return *window_; }
    CGlobalState& G() { return *g_; }
    platform::ScriptedUi& Ui() { return ui_; }
    const testing_support::TempDir& Dir() const { return dir_; }
    std::string File(const std::string& name) const { return testing_video::FileIn(dir_, name); }

    // Opens the file with "Открыть файл", as the operator does.
    void Open(const std::string& path) {
        ui_.files.push_back(path);
        window_->OnOpenFile();
    }
    // Writes a coded file of that name and opens it; its path.
    std::string OpenCoded(const std::string& name, int frames, int fps, int width = 64,
                          int height = 48, const std::string& encoder = "") {
        const std::string path = File(name);
        EXPECT_TRUE(testing_video::WriteCodedAvi(path, frames, fps, width, height, encoder))
            << path;
        Open(path);
        return path;
    }
    // The index coded in the frame the window shows, taken as the main window takes it.
    int ShownCode() {
        CPicture0 keep = std::move(g_->picWork);
        const int ok = window_->GrabFrame(*g_);
        const CPicture0& p = g_->picWork;
        const int code =
            ok ? testing_video::ReadFrameCode(p.pBits.data(), p.Stride(24), p.nWidth, p.nHeight)
               : -2;
        g_->picWork = std::move(keep);
        return code;
    }

  private:
    platform::ScriptedUi ui_;
    testing_support::TempDir dir_;
    std::unique_ptr<CGlobalState> g_ = std::make_unique<CGlobalState>();
    std::unique_ptr<CVideoFile> window_;
};
