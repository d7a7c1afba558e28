/*
 * Runs the camera dialog. It builds fixed-geometry controls, lists devices, formats and
 * compressors, connects and runs a CameraGraph, shows its frames in a preview and drives
 * recordings. The graph's callbacks and the compressor trials, which run on threads kept in
 * trials_, reach this window only as queued calls on its event loop. A recording moves through
 * CameraRecording: BeginRecording starts the graph's recording and a 50 ms timer, CheckRecording
 * asks what is due, and OnRecordingFinished returns it to idle. Camera state is also published to
 * the rest of the program through flags in CGlobalState.
 */
#include "video/camera_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "picture/global_state.h"
#include "picture/stopwatch.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "video/camera_bitmap.h"
#include "video/camera_frame.h"
#include "video/camera_graph.h"
#include "video/camera_layout.h"
#include "video/camera_preview.h"
#include "video/camera_property.h"
#include "video/camera_v4l2_controls.h"

namespace {

// How often a recording's deadline and its stop are checked.
constexpr int kRecordingCheckMs = 50;
// Enforced on the file-name field with setMaxLength.
constexpr int kMaxFileNameChars = 127;

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// The events capture this and run only through the queued poster, so they execute on the window's
// thread; the destructor disconnects and drops the graph while the window's members still exist.
CVideo::CVideo(CGlobalState& g, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      g_(g) {
    setObjectName(QStringLiteral("CVideo"));
    setWindowTitle(QStringLiteral("Подключение к камере"));
    setModal(false);
    setFont(CameraDialogFont(font()));
    resize(CameraDlu(0, 0, 423, 222).size());
    camera::CameraGraph::Events events;
    events.frameArrived = [this] { ShowFrame(); };
    events.recordingFinished = [this](const camera::RecordingEnd& end) {
        OnRecordingFinished(end);
    };
    events.cameraError = [this](const std::string& why) { OnCameraError(why); };
    // Bus messages and frame notices come from streaming threads; they run here, queued.
    graph_ = std::make_unique<camera::CameraGraph>(
        [this](std::function<void()> f) {
            // With this as the context object, a call still queued when the window is destroyed is
            // discarded by Qt.
            QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
        },
        std::move(events));
    BuildControls();
    recordingTimer_.setInterval(kRecordingCheckMs);
    // The timer runs only while a recording is active: BeginRecording starts it and
    // OnRecordingFinished stops it.
    connect(&recordingTimer_, &QTimer::timeout, this, &CVideo::CheckRecording);
}

CVideo::~CVideo() {
    // A recording in progress finishes its file before the graph goes.
    closing_ = true;
    // Trial threads capture this and post back to it, so each is joined before anything else goes;
    // this can wait for the slowest trial still running.
    for (std::thread& t : trials_) t.join();
    // closing_, set first, keeps OnRecordingFinished and OnCameraError from showing warnings while
    // the window goes.
    graph_->Disconnect();
    graph_.reset();
}

void CVideo::BuildControls() {
    // Each button is recorded in buttons_ with its id, which is how Button and Enable find it
    // later.
    auto button = [this](int id, const char* text, QRect r, bool visible = true) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QStringLiteral("button%1").arg(id));
        b->setGeometry(r);
        b->setAutoDefault(false);
        b->setVisible(visible);
        buttons_.push_back({id, b});
        return b;
    };
    auto label = [this](const char* text, QRect r) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setGeometry(r);
        return l;
    };
    connect(button(kCtlDeviceList, "Список устройств", CameraDlu(7, 7, 96, 16)),
            &QPushButton::clicked, this, &CVideo::OnDeviceList);
    devicesCombo_ = new QComboBox(this);
    devicesCombo_->setObjectName(QStringLiteral("combo1005"));
    devicesCombo_->setGeometry(CameraDlu(219, 9, 195, 12));
    devicesCombo_->setEditable(true);
    devicesCombo_->setInsertPolicy(QComboBox::NoInsert);
    // Editable for typing, but NoInsert keeps typed text out of the list. Activated fires only on
    // the operator's choice, not on programmatic index changes.
    connect(devicesCombo_, &QComboBox::activated, this, &CVideo::OnSelChangeDevice);
    connect(button(kCtlConnect, "Подключиться", CameraDlu(219, 34, 65, 16)), &QPushButton::clicked,
            this, &CVideo::OnConnect);
    formatsCombo_ = new QComboBox(this);
    formatsCombo_->setObjectName(QStringLiteral("combo1006"));
    formatsCombo_->setGeometry(CameraDlu(295, 35, 121, 12));
    connect(formatsCombo_, &QComboBox::activated, this, &CVideo::OnSelChangeFormat);
    previewBox_ = new QGroupBox(this);
    previewBox_->setObjectName(QStringLiteral("group1007"));
    previewBox_->setGeometry(CameraDlu(7, 33, 209, 160));
    preview_ = new CameraPreview(previewBox_);
    PlacePreview();
    connect(button(kCtlStart, "Старт", CameraDlu(219, 57, 65, 15)), &QPushButton::clicked, this,
            &CVideo::OnStart);
    connect(button(kCtlStop, "Стоп", CameraDlu(296, 57, 65, 16)), &QPushButton::clicked, this,
            &CVideo::OnStop);
    // "Свойства 1" and "Сохранить кадр" are made without the visible style: nothing shows them.
    connect(button(kCtlProperties1, "Свойства 1", CameraDlu(366, 57, 50, 14), false),
            &QPushButton::clicked, this, &CVideo::ToggleCameraProperty);
    connect(button(kCtlSaveFrame, "Сохранить кадр", CameraDlu(220, 77, 65, 16), false),
            &QPushButton::clicked, this, &CVideo::OnSaveFrame);
    connect(button(kCtlProperties, "Свойства", CameraDlu(366, 78, 50, 14)), &QPushButton::clicked,
            this, &CVideo::OnProperties);
    auto* timedBox = new QGroupBox(QStringLiteral("Заппись файла по времени"), this);
    timedBox->setGeometry(CameraDlu(219, 98, 197, 59));
    // Lowered beneath its sibling widgets so the controls placed over its area stay visible and
    // clickable.
    timedBox->lower();
    status_ = label("", CameraDlu(224, 110, 181, 8));
    status_->setObjectName(QStringLiteral("static1068"));
    label("Продолжительность записи (сек)", CameraDlu(229, 126, 114, 8));
    seconds_ = new QLineEdit(QStringLiteral("5"), this);
    seconds_->setObjectName(QStringLiteral("edit1030"));
    seconds_->setGeometry(CameraDlu(229, 138, 70, 14));
    // Accepts whole seconds from 0 up to one day (86400).
    seconds_->setValidator(new QIntValidator(0, 24 * 3600, seconds_));
    connect(button(kCtlTimedRecording, "Запись", CameraDlu(361, 140, 50, 14)),
            &QPushButton::clicked, this, &CVideo::OnTimedRecording);
    label("Имя файла", CameraDlu(221, 164, 39, 8));
    fileName_ = new QLineEdit(QStringLiteral("1.avi"), this);
    fileName_->setObjectName(QStringLiteral("edit1065"));
    fileName_->setGeometry(CameraDlu(265, 161, 151, 14));
    fileName_->setMaxLength(kMaxFileNameChars);
    connect(button(kCtlStartRecording, "Начать запись", CameraDlu(223, 179, 62, 14)),
            &QPushButton::clicked, this, &CVideo::OnStartRecording);
    connect(button(kCtlStopRecording, "Остановить запись", CameraDlu(292, 179, 77, 14)),
            &QPushButton::clicked, this, &CVideo::OnStopRecording);
    compress_ = new QCheckBox(QStringLiteral("Использовать сжатие"), this);
    compress_->setObjectName(QStringLiteral("check1063"));
    compress_->setGeometry(CameraDlu(7, 201, 91, 10));
    connect(compress_, &QCheckBox::clicked, this, &CVideo::OnUseCompression);
    compressorsCombo_ = new QComboBox(this);
    compressorsCombo_->setObjectName(QStringLiteral("combo1008"));
    compressorsCombo_->setGeometry(CameraDlu(111, 201, 188, 12));
    // Disabled until the compression box is checked; OnUseCompression and SetRecordingControls
    // keep it following that box.
    compressorsCombo_->setEnabled(false);
    connect(button(kCtlStreamProperties, "Свойства  потока", CameraDlu(337, 201, 79, 14)),
            &QPushButton::clicked, this, &CVideo::OnStreamProperties);

    // Only the device-list button starts enabled; OnDeviceList, OnSelChangeDevice and OnConnect
    // enable each next step in turn.
    Enable({kCtlConnect, kCtlStart, kCtlStop, kCtlProperties1, kCtlProperties, kCtlStartRecording,
            kCtlStopRecording, kCtlCompress, kCtlStreamProperties, kCtlTimedRecording},
           false);
}

// ---- controls ----

QPushButton* CVideo::Button(int id) const {
    // Linear search. The result is null for an id that is not a button, which lets Enable try the
    // other kinds of control.
    for (const auto& [bid, b] : buttons_)
        if (bid == id) return b;
    return nullptr;
}

QComboBox* CVideo::Combo(int id) const {
    switch (id) {
        case kCtlDevices:
            return devicesCombo_;
        case kCtlFormats:
            return formatsCombo_;
        case kCtlCompressors:
            return compressorsCombo_;
        default:
            return nullptr;
    }
}

QLineEdit* CVideo::Edit(int id) const {
    return id == kCtlSeconds ? seconds_ : id == kCtlFileName ? fileName_ : nullptr;
}

QString CVideo::StatusText() const {
    return status_->text();
}

void CVideo::SetStatus(const QString& text) {
    status_->setText(text);
}

// A button id is matched first, then the compression box, then a combo box; an id matching none of
// these, such as a line edit's, is ignored.
void CVideo::Enable(std::initializer_list<int> ids, bool on) {
    for (const int id : ids) {
        if (QPushButton* b = Button(id))
            b->setEnabled(on);
        else if (id == kCtlCompress)
            compress_->setEnabled(on);
        else if (QComboBox* c = Combo(id))
            c->setEnabled(on);
    }
}

// Null when device_ lies outside the current list, so every caller checks before use.
const camera::CameraDevice* CVideo::Device() const {
    return device_ >= 0 && device_ < static_cast<int>(devices_.size()) ? &devices_[device_]
                                                                       : nullptr;
}

std::string CVideo::ProgramFile(const std::string& name) const {
    // A name without a folder lands in the program folder; the current folder never changes.
    if (!name.empty() && name.front() == '/') return name;
    // With name 1.avi and program folder /opt/p the result is /opt/p/1.avi; an absolute /tmp/x.avi
    // is returned unchanged.
    return std::string(platform::FixedView(g_.szProgramDir)) + "/" + name;
}

// ---- preview ----

void CVideo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlacePreview();
}

void CVideo::PlacePreview() {
    // Half the window's width and five eighths of its height, at the group box's corner.
    const int w = width(), h = height();
    // A 600×400 window gives a 300×250 preview: 200 + 50, each part rounded down separately.
    preview_->setGeometry(0, 0, w / 2, h / 2 + h / 8);
}

void CVideo::ShowFrame() {
    // A hidden window skips fetching the frame; the next notice after it is shown again draws the
    // latest one.
    if (!isVisible()) return;
    camera::CameraFrame frame;
    if (graph_->LatestFrame(frame)) preview_->ShowFrame(frame);
}

// ---- devices, formats, connection ----

void CVideo::OnDeviceList() {
    // Combo entries carry each device's id as data, and devices_ keeps the same order, so a combo
    // index is also an index into devices_.
    devices_ = camera::ListCameraDevices();
    devicesCombo_->clear();
    for (const camera::CameraDevice& d : devices_) devicesCombo_->addItem(Q(d.name), Q(d.id));
    devicesCombo_->setCurrentIndex(devices_.empty() ? -1 : 0);
    // Compressors are listed once here; format changes afterwards only filter this list.
    compressors_ = camera::ListCameraCompressors();
    FillCompressors(compressors_);
    // Nothing in this window enables the list button again, so devices are scanned once.
    Enable({kCtlDeviceList}, false);
}

void CVideo::OnSelChangeDevice(int index) {
    // Switching devices is refused while a recording runs or is being finished.
    if (recording_.state() != camera::CameraRecording::State::Idle) return;
    if (index < 0 || index >= static_cast<int>(devices_.size())) return;
    // The earlier device leaves the graph: its picture and its stream end.
    if (graph_->Connected()) {
        graph_->Disconnect();
        // The shared flags are cleared together with the disconnect, so the rest of the program
        // stops treating the camera as running or streaming.
        g_.bCameraRunning = 0;
        g_.bCameraStream = 0;
        preview_->ShowFrame({});
        Enable({kCtlProperties1, kCtlProperties, kCtlStartRecording, kCtlCompress,
                kCtlStreamProperties, kCtlTimedRecording},
               false);
    }
    device_ = index;
    // Formats belong to the device, so the choice restarts at the first one.
    format_ = 0;
    formatsCombo_->clear();
    for (const camera::CameraFormat& f : devices_[index].formats)
        formatsCombo_->addItem(Q(camera::CameraFormatText(f)));
    formatsCombo_->setCurrentIndex(devices_[index].formats.empty() ? -1 : 0);
    Enable({kCtlConnect, kCtlFormats}, true);
    // Start and Stop stay off until Connect builds a graph for this device.
    Enable({kCtlStart, kCtlStop}, false);
}

void CVideo::OnSelChangeFormat(int index) {
    // On refusal the combo goes back to format_, so what it shows matches the stored choice.
    if (!ApplyFormat(index)) formatsCombo_->setCurrentIndex(format_);
}

// An unconnected graph only stores the index for Connect to use later. A connected one is
// reconnected with the new format and run again only if it was running. A failed Connect or Run
// goes to OnCameraError and returns false.
bool CVideo::ApplyFormat(int index) {
    const camera::CameraDevice* d = Device();
    if (!d || index < 0 || index >= static_cast<int>(d->formats.size())) return false;
    if (recording_.state() != camera::CameraRecording::State::Idle) return false;
    format_ = index;
    formatsCombo_->setCurrentIndex(index);
    if (!graph_->Connected()) return true;
    // Read before Connect, because a newly connected graph is stopped.
    const bool wasRunning = graph_->Running();
    if (const platform::Status st = graph_->Connect(*d, d->formats[index]); !st) {
        OnCameraError(st.message);
        return false;
    }
    // An open property window gets controls for the reconnected device.
    if (property_) property_->SetControls(OpenControls());
    // The new size and rate can change which compressors work, so they are checked again.
    OfferCompressorsForFormat();
    if (const platform::Status st = wasRunning ? graph_->Run() : platform::Status{}; !st) {
        OnCameraError(st.message);
        return false;
    }
    return true;
}

void CVideo::OnConnect() {
    const camera::CameraDevice* d = Device();
    if (!d || d->formats.empty()) {
        platform::Warn(platform::msg::kCameraHasNoFormats);
        return;
    }
    // format_ is clamped into range: with three formats and format_ 5, format 2 is used.
    const int format = std::clamp(format_, 0, static_cast<int>(d->formats.size()) - 1);
    if (const platform::Status st = graph_->Connect(*d, d->formats[format]); !st) {
        platform::Warn(platform::msg::CannotConnectCamera(st.message));
        return;
    }
    // A new graph is stopped.
    g_.bCameraRunning = 0;
    g_.bCameraStream = 0;
    if (property_) property_->SetControls(OpenControls());
    OfferCompressorsForFormat();
    Enable({kCtlStart, kCtlProperties1, kCtlProperties, kCtlCompress, kCtlStreamProperties,
            kCtlStartRecording, kCtlTimedRecording, kCtlFormats},
           true);
    Enable({kCtlStop, kCtlStopRecording}, false);
}

// ---- start, stop, frames ----

void CVideo::OnStart() {
    if (const platform::Status st = graph_->Run(); !st) {
        platform::Warn(platform::msg::CannotStartCamera(st.message));
        return;
    }
    Enable({kCtlStart, kCtlFormats, kCtlConnect}, false);
    Enable({kCtlStop}, true);
    g_.bCameraRunning = 1;
}

void CVideo::OnStop() {
    // Stopping the camera is refused while a recording runs or is finishing.
    if (recording_.state() != camera::CameraRecording::State::Idle) return;
    graph_->Stop();
    Enable({kCtlStart, kCtlFormats}, true);
    Enable({kCtlStop}, false);
    // Streaming ends with the camera; the main window's buttons follow the flags.
    g_.bCameraRunning = 0;
    g_.bCameraStream = 0;
}

// Returns 1 when the latest frame was converted into g.picWork, and 0 when there is no frame or
// the conversion fails.
int CVideo::GrabFrame(CGlobalState& g) {
    camera::CameraFrame frame;
    if (!graph_->LatestFrame(frame)) return 0;
    return camera::FrameToWorkPicture(frame, g.picWork) ? 1 : 0;
}

void CVideo::OnSaveFrame() {
    camera::CameraFrame frame;
    if (!graph_->LatestFrame(frame)) return;
    // An empty result writes nothing and shows no warning.
    const std::vector<std::uint8_t> pixels = camera::FrameDibRows(frame);
    if (pixels.empty()) return;
    const std::string path = ProgramFile("1.bmp");
    const platform::Status s = camera::WriteBitmapFile(
        path, camera::BitmapHeaderBytes(camera::FrameBitmapHeader(frame)), pixels);
    if (!s)
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), s.message),
                       platform::MsgIcon::Error);
}

// ---- settings ----

std::shared_ptr<camera::CameraControls> CVideo::OpenControls() {
    // A synthetic device's controls come from the graph. A real device's node is opened again on
    // each call and yields null when the open fails.
    const camera::CameraDevice* d = Device();
    if (!d) return nullptr;
    if (d->synthetic) return graph_->SyntheticControls();
    return camera::OpenV4l2Controls(d->path);
}

void CVideo::OnProperties() {
    // Cameras without picture controls have nothing to show here.
    if (!OpenControls()) return;
    ToggleCameraProperty();
}

void CVideo::ToggleCameraProperty() {
    // The first call creates and shows the window; later calls flip its visibility. Its controls
    // are refreshed every time.
    const bool made = property_ != nullptr;
    if (!made) property_ = new CCameraProperty(this);
    property_->SetControls(OpenControls());
    property_->setVisible(!made || !property_->isVisible());
}

void CVideo::OnStreamProperties() {
    const camera::CameraDevice* d = Device();
    if (!d || recording_.state() != camera::CameraRecording::State::Idle) return;
    // Built once and kept as a child of this window; each later call only refills its list with
    // the current device's formats and preselects format_.
    if (!streamDialog_) {
        auto* dlg = new QDialog(this);
        dlg->setObjectName(QStringLiteral("streamProperties"));
        dlg->setWindowTitle(QStringLiteral("Свойства  потока"));
        auto* list = new QListWidget(dlg);
        list->setObjectName(QStringLiteral("formats"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
        auto* layout = new QVBoxLayout(dlg);
        layout->addWidget(list);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
        // The state is checked again on acceptance, since a recording may have started while the
        // dialog was open; the chosen row goes through ApplyFormat like a combo choice.
        connect(dlg, &QDialog::accepted, this, [this, list] {
            if (recording_.state() == camera::CameraRecording::State::Idle)
                ApplyFormat(list->currentRow());
        });
        streamDialog_ = dlg;
    }
    auto* list = streamDialog_->findChild<QListWidget*>(QStringLiteral("formats"));
    list->clear();
    for (const camera::CameraFormat& f : d->formats) list->addItem(Q(camera::CameraFormatText(f)));
    list->setCurrentRow(format_);
    streamDialog_->show();
}

void CVideo::OnUseCompression() {
    compressorsCombo_->setEnabled(compress_->isChecked());
}

void CVideo::FillCompressors(const std::vector<camera::CameraCompressor>& list) {
    // The chosen compressor stays chosen while it is offered.
    const QString chosen = compressorsCombo_->currentData().toString();
    compressorsCombo_->clear();
    for (const camera::CameraCompressor& c : list)
        compressorsCombo_->addItem(Q(c.name), Q(c.factory));
    const int at = compressorsCombo_->findData(chosen);
    // If the earlier factory is not in the new list, the first entry is chosen; an empty list
    // leaves nothing chosen (-1).
    compressorsCombo_->setCurrentIndex(at >= 0 ? at : list.empty() ? -1 : 0);
}

void CVideo::OfferCompressorsForFormat() {
    // A format with no known rate (rateNum 0) is tried at 30/1 frames per second.
    const camera::CameraFormat& f = graph_->Format();
    // A JPEG camera's frames are decoded into full range.
    const camera::CompressorTrialFormat format{f.width, f.height, f.rateNum > 0 ? f.rateNum : 30,
                                               f.rateNum > 0 ? f.rateDen : 1, f.jpeg};
    // Each call takes a new generation, and a trial's result is applied only if no later call has
    // begun, so an older, slower trial cannot overwrite a newer list.
    const std::uint64_t generation = ++trialGeneration_;
    std::vector<camera::CameraCompressor> known;
    // When results for this format are already known, the list is filled at once with no thread.
    if (camera::KnownCompressorsRecording(compressors_, format, known)) {
        FillCompressors(known);
        compressorsChecked_ = true;
        return;
    }
    // compressorsChecked_ stays false until the background trial's result is applied.
    compressorsChecked_ = false;
    // The thread gets its own copies of the compressor list and the format. It is kept in trials_
    // and joined only by the destructor.
    trials_.emplace_back([this, format, generation, all = compressors_] {
        std::vector<camera::CameraCompressor> offered = camera::CompressorsRecording(all, format);
        // Posted back so that trialGeneration_ and the combo box are touched only on the window's
        // thread.
        QMetaObject::invokeMethod(
            this,
            [this, generation, offered = std::move(offered)] {
                if (generation != trialGeneration_) return;
                FillCompressors(offered);
                compressorsChecked_ = true;
            },
            Qt::QueuedConnection);
    });
}

// ---- recording ----

bool CVideo::BeginRecording(bool timed) {
    // Refused unless connected and idle; the result tells whether a recording started.
    if (!graph_->Connected() || recording_.state() != camera::CameraRecording::State::Idle)
        return false;
    const std::string name = fileName_->text().toStdString();
    const std::string path = ProgramFile(name);
    std::string encoder;
    if (compress_->isChecked()) encoder = compressorsCombo_->currentData().toString().toStdString();
    // Checked in order: an empty name fails with kNoFileName, then compression checked without a
    // chosen compressor fails with kNoCompressor, and otherwise the graph starts the recording.
    // Any failure is shown with the file's path.
    const platform::Status st = name.empty() ? platform::Fail(platform::msg::kNoFileName)
                                : compress_->isChecked() && encoder.empty()
                                    ? platform::Fail(platform::msg::kNoCompressor)
                                    : graph_->StartRecording(path, encoder);
    if (!st) {
        platform::Warn(platform::msg::CannotSaveFile(platform::msg::Path(path), st.message),
                       platform::MsgIcon::Error);
        return false;
    }
    recordingPath_ = path;
    // An empty or non-numeric field reads as 0 through toInt.
    recording_.Start(platform::MonotonicMs(), seconds_->text().toInt(), timed);
    recordingTimer_.start();
    SetRecordingControls(true);
    ShowRecordingState();
    return true;
}

void CVideo::OnStartRecording() {
    BeginRecording(false);
}

void CVideo::OnTimedRecording() {
    if (!BeginRecording(true)) return;
    // Only timed recordings publish their length and set bRecording in the shared state, and
    // OnRecordingFinished clears bRecording only for them.
    g_.nRecordSeconds = seconds_->text().toInt();
    g_.bRecording = 1;
    StartTimer(g_);
}

void CVideo::OnStopRecording() {
    // BeginStop refuses unless recording, so a second stop request, whether from the button or the
    // deadline, does nothing.
    if (!recording_.BeginStop(platform::MonotonicMs())) return;
    // The state stays Stopping until the graph's recordingFinished event reaches
    // OnRecordingFinished.
    graph_->StopRecording();
    Enable({kCtlStopRecording}, false);
    ShowRecordingState();
}

void CVideo::CheckRecording() {
    // Polled every 50 ms. Stop comes when a timed recording's whole seconds reach its length.
    // GiveUp comes when a finish shows no progress change for kStallMs, for example from 10.0 s to
    // 15.0 s on the monotonic clock.
    switch (recording_.Check(platform::MonotonicMs(), graph_->RecordingProgress())) {
        case camera::CameraRecording::Due::Stop:
            OnStopRecording();
            break;
        case camera::CameraRecording::Due::GiveUp:
            // The state stays Stopping and the timer keeps running, so GiveUp is reported again on
            // each tick until the end arrives.
            graph_->GiveUpRecording(platform::msg::kRecordingStalled);
            break;
        case camera::CameraRecording::Due::Nothing:
            break;
    }
    ShowRecordingState();
}

void CVideo::ShowRecordingState() {
    // Kept current whether the window is shown or not: shown again, it reads the recording that
    // runs.
    switch (recording_.state()) {
        case camera::CameraRecording::State::Recording:
            // Whole seconds: 12345 ms elapsed shows as 12.
            SetStatus(Q(platform::msg::RecordingRuns(recording_.ElapsedMs(platform::MonotonicMs()) /
                                                     1000)));
            break;
        case camera::CameraRecording::State::Stopping:
            SetStatus(QString::fromUtf8(platform::msg::kRecordingFinishing));
            break;
        case camera::CameraRecording::State::Idle:
            break;
    }
}

// Blocks until the recording is idle. Meanwhile it runs this thread's events so the timer and the
// graph's queued calls can carry the finish through. User input is excluded, so nothing new is
// started during the wait.
void CVideo::FinishRecordingBeforeExit() {
    if (recording_.state() == camera::CameraRecording::State::Idle) return;
    OnStopRecording();
    // The finish moves on this window's timer and the graph's queued messages.
    QEventLoop loop;
    while (recording_.state() != camera::CameraRecording::State::Idle)
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

void CVideo::OnRecordingFinished(const camera::RecordingEnd& end) {
    const bool timed = recording_.Timed();
    recording_.Finished();
    recordingTimer_.stop();
    // Only a timed recording set bRecording, so only one clears it.
    if (timed) g_.bRecording = 0;
    SetRecordingControls(false);
    // How it ended, and how many of the file's frames are dropped ones.
    SetStatus(Q(platform::msg::RecordingEndStatus(static_cast<bool>(end.result),
                                                  static_cast<std::int64_t>(end.dropped),
                                                  static_cast<std::int64_t>(end.slots))));
    // A window being destroyed has no one left to tell: its file is kept all the same.
    if (end.result || closing_) return;
    // The frames that reached the file stay in it, under the operator's name.
    platform::Warn(end.file.empty() ? platform::msg::CannotSaveFile(
                                          platform::msg::Path(recordingPath_), end.result.message)
                                    : platform::msg::RecordingKeptUnfinished(
                                          platform::msg::Path(end.file), end.result.message),
                   platform::MsgIcon::Error);
}

// While recording, everything that could change the device, format, compressor or camera state is
// disabled. Afterwards each control is set from whether the graph is connected and running.
void CVideo::SetRecordingControls(bool recording) {
    if (recording) {
        Enable({kCtlStart, kCtlStop, kCtlStartRecording, kCtlTimedRecording, kCtlConnect,
                kCtlFormats, kCtlDevices, kCtlStreamProperties, kCtlCompress, kCtlCompressors},
               false);
        Enable({kCtlStopRecording}, true);
        return;
    }
    const bool running = graph_->Running();
    // The camera runs on after a recording (with its preview) until "Стоп".
    if (running) g_.bCameraRunning = 1;
    Enable({kCtlStopRecording}, false);
    Enable({kCtlDevices}, true);
    const bool connected = graph_->Connected();
    Enable({kCtlStartRecording, kCtlTimedRecording, kCtlStreamProperties, kCtlCompress}, connected);
    // The compressor combo follows the compression box, as OnUseCompression sets it.
    compressorsCombo_->setEnabled(connected && compress_->isChecked());
    // Start and the format choice need a connected, stopped camera; Stop needs a running one.
    Enable({kCtlStart, kCtlFormats}, connected && !running);
    Enable({kCtlStop}, running);
}

// Clears the shared flags and leaves Start and the format choice enabled only if the graph is
// still connected; no warning is shown while the window is being destroyed.
void CVideo::OnCameraError(const std::string& why) {
    g_.bCameraRunning = 0;
    g_.bCameraStream = 0;
    const bool connected = graph_->Connected();
    Enable({kCtlStart, kCtlFormats}, connected);
    Enable({kCtlStop}, false);
    if (!closing_) platform::Warn(platform::msg::CameraError(why));
}
