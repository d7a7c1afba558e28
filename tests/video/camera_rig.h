#pragma once
// The camera window on the synthetic camera, alone: a state block whose program folder is a
// fresh folder, the scripted UI, and helpers that drive the window's own handlers.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "picture/global_state.h"
#include "platform/scripted_ui.h"
#include "platform/text.h"
#include "scripted_encoder.h"
#include "support/test_support.h"
#include "video/camera_compressors.h"
#include "video/camera_devices.h"
#include "video/camera_graph.h"
#include "video/camera_window.h"
#include "video/file/video_engine.h"

// Runs the event loop (idle passes included) until the condition holds or the time runs out.
inline bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > ms) loop.quit();
    });
    poll.start();
    if (!done()) loop.exec();
    return done();
}

inline int ComboIndexOf(const QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) return i;
    return -1;
}

// Picks the synthetic camera and the format of the given text, as the operator does.
inline bool PickTestCamera(CVideo& w, const QString& format) {
    w.OnDeviceList();
    QComboBox* devices = w.Combo(CVideo::kCtlDevices);
    const int d = devices->findData(QString::fromUtf8(camera::kTestCameraId));
    if (d < 0) return false;
    devices->setCurrentIndex(d);
    w.OnSelChangeDevice(d);
    QComboBox* formats = w.Combo(CVideo::kCtlFormats);
    const int f = ComboIndexOf(formats, format);
    if (f < 0) return false;
    formats->setCurrentIndex(f);
    w.OnSelChangeFormat(f);
    return true;
}

inline bool WaitForFrame(CVideo& w, int ms = 5000) {
    camera::CameraFrame frame;
    return WaitFor([&] { return w.Graph().LatestFrame(frame); }, ms);
}

class CameraRig {
  public:
    CameraRig() {
        setenv(camera::kTestCameraEnv, "1", 1);
        platform::CopyFixed(g_->szProgramDir, dir_.Str());
        window_ = std::make_unique<CVideo>(*g_);
        window_->show();
    }
    ~CameraRig() { window_.reset(); }

    CVideo& W() { return *window_; }
    CGlobalState& G() { return *g_; }
    platform::ScriptedUi& Ui() { return ui_; }
    const std::filesystem::path& Folder() const { return dir_.Path(); }

    // Connected to the synthetic camera in the format and started, with a frame in.
    bool StartTestCamera(const QString& format) {
        if (!PickTestCamera(*window_, format)) return false;
        window_->OnConnect();
        window_->OnStart();
        return g_->bCameraRunning == 1 && WaitForFrame(*window_);
    }

    // Waits for the recording to finish its file.
    bool WaitRecordingIdle(int ms) {
        return WaitFor(
            [this] { return window_->Recording().state() == camera::CameraRecording::State::Idle; },
            ms);
    }

    // Waits until the compressor list holds what records the connected format.
    bool WaitCompressorsChecked() {
        return WaitFor([this] { return window_->CompressorsChecked(); },
                       camera::kCompressorTrialMs + 5000);
    }

    // "Использовать сжатие" ticked and the compressor of the factory chosen, as the operator
    // does; false when the list does not offer it.
    bool ChooseCompressor(const std::string& factory) {
        if (!window_->CompressBox()->isChecked()) window_->CompressBox()->click();
        QComboBox* list = window_->Combo(CVideo::kCtlCompressors);
        const int at = list->findData(QString::fromStdString(factory));
        if (at < 0) return false;
        list->setCurrentIndex(at);
        return true;
    }

    // The factories the compressor list offers, in its order (the tests' own scripted compressor
    // left out: it is no product's).
    std::vector<std::string> OfferedCompressors() const {
        std::vector<std::string> out;
        const QComboBox* list = window_->Combo(CVideo::kCtlCompressors);
        for (int i = 0; i < list->count(); ++i)
            if (list->itemData(i).toString() != scripted_encoder::kFactory)
                out.push_back(list->itemData(i).toString().toStdString());
        return out;
    }

    // The window goes, as it does when the program ends.
    void CloseWindow() { window_.reset(); }

  private:
    platform::ScriptedUi ui_;
    testing_support::TempDir dir_;
    std::unique_ptr<CGlobalState> g_ = std::make_unique<CGlobalState>();
    std::unique_ptr<CVideo> window_;
};

// The frames of a recorded file as the program's reader counts them (an unfinished file has no
// index), or -1 when it does not open.
inline int ReaderFrames(const std::string& path) {
    auto g = std::make_unique<CGlobalState>();
    InitVideoEngine(*g);
    std::int32_t seconds = 0, frames = 0;
    platform::Status opened;
    return OpenVideoFile(*g, path, seconds, frames, opened) == 0 ? frames : -1;
}
