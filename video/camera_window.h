#pragma once
// CVideo: the camera window "Подключение к камере". The operator lists the capture devices and
// compressors, picks a device and a format, connects, starts and stops the live picture, takes
// frames into the document (GrabFrame, through the main window's 32793 and 32913), saves the
// current frame as 1.bmp, records AVI files until stopped or for a set time, and opens the
// camera's settings. The capture graph is camera::CameraGraph; this is its window.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "video/camera_compressors.h"
#include "video/camera_devices.h"
#include "video/camera_recording.h"

struct CGlobalState;
class CameraPreview;
class CCameraProperty;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace camera {
class CameraGraph;
class CameraControls;
struct RecordingEnd;
}  // namespace camera

class CVideo : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 1203;
    // Control ids of the template.
    enum Control {
        kCtlDeviceList = 1000,
        kCtlConnect = 1001,
        kCtlSaveFrame = 1002,
        kCtlStart = 1003,
        kCtlStop = 1004,
        kCtlDevices = 1005,
        kCtlFormats = 1006,
        kCtlPreview = 1007,
        kCtlCompressors = 1008,
        kCtlSeconds = 1030,
        kCtlProperties1 = 1058,
        kCtlProperties = 1059,
        kCtlStartRecording = 1061,
        kCtlStopRecording = 1062,
        kCtlCompress = 1063,
        kCtlStreamProperties = 1064,
        kCtlFileName = 1065,
        kCtlTimedRecording = 1067,
        kCtlStatus = 1068,
    };

    CVideo(CGlobalState& g, QWidget* parent = nullptr);
    ~CVideo() override;

    // Copies the latest camera frame into the work picture named "Camera": 1, or 0 when no frame
    // has arrived (the work picture is then untouched).
    int GrabFrame(CGlobalState& g);
    // The status line 1068.
    void SetStatus(const QString& text);

    // Handlers of the window's controls.
    void OnDeviceList();
    void OnSelChangeDevice(int index);
    void OnSelChangeFormat(int index);
    void OnConnect();
    void OnStart();
    void OnStop();
    void OnSaveFrame();
    void OnProperties();
    void ToggleCameraProperty();
    void OnStreamProperties();
    void OnUseCompression();
    void OnStartRecording();
    void OnStopRecording();
    void OnTimedRecording();
    // Before the program closes: a recording in progress is stopped and its file finished (or
    // given up once it stops moving, keeping its frames), with the operator told how it went,
    // while the windows are still up. The window is painted meanwhile; input waits.
    void FinishRecordingBeforeExit();

    // Controls by id, for the main window and the tests.
    QPushButton* Button(int id) const;
    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;
    QCheckBox* CompressBox() const { return compress_; }
    // The compressor list holds what was found to record the connected format.
    bool CompressorsChecked() const { return compressorsChecked_; }
    QString StatusText() const;
    CameraPreview* Preview() const { return preview_; }
    CCameraProperty* PropertyDialog() const { return property_; }
    QDialog* StreamDialog() const { return streamDialog_; }
    const camera::CameraRecording& Recording() const { return recording_; }
    camera::CameraGraph& Graph() { return *graph_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls();
    void PlacePreview();
    void Enable(std::initializer_list<int> ids, bool on);
    void ShowFrame();
    // Rebuilds the graph in the format (running again when it ran); false when refused.
    bool ApplyFormat(int index);
    bool BeginRecording(bool timed);
    void CheckRecording();
    // The status line while a recording runs or finishes.
    void ShowRecordingState();
    void OnRecordingFinished(const camera::RecordingEnd& end);
    // Offers the compressors that record the connected format (tried once per format, off this
    // thread; the list changes when the answer comes).
    void OfferCompressorsForFormat();
    void FillCompressors(const std::vector<camera::CameraCompressor>& list);
    void OnCameraError(const std::string& why);
    void SetRecordingControls(bool recording);
    std::shared_ptr<camera::CameraControls> OpenControls();
    std::string RecordingPath() const;
    std::string ProgramFile(const std::string& name) const;
    const camera::CameraDevice* Device() const;

    CGlobalState& g_;
    std::unique_ptr<camera::CameraGraph> graph_;
    std::vector<camera::CameraDevice> devices_;
    std::vector<camera::CameraCompressor> compressors_;  // installed
    std::vector<std::thread> trials_;
    std::uint64_t trialGeneration_ = 0;
    bool compressorsChecked_ = false;
    int device_ = -1;  // the bound device
    int format_ = 0;   // its format entry
    camera::CameraRecording recording_;
    std::string recordingPath_;
    bool closing_ = false;
    QTimer recordingTimer_;

    QGroupBox* previewBox_ = nullptr;
    CameraPreview* preview_ = nullptr;
    QComboBox* devicesCombo_ = nullptr;
    QComboBox* formatsCombo_ = nullptr;
    QComboBox* compressorsCombo_ = nullptr;
    QCheckBox* compress_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QLineEdit* seconds_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<std::pair<int, QPushButton*>> buttons_;
    CCameraProperty* property_ = nullptr;
    QPointer<QDialog> streamDialog_;
};
