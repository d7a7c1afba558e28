/*
 * Builds one slider row per entry of a fixed table and keeps each slider in step with the camera
 * controls. Showing the dialog reads every control back, and so does hiding it. A click, key or
 * wheel move is written at once. During a drag the move is kept as pending and written by a
 * single-shot throttle timer, on release, or by FlushWrites. WriteRow snaps the value, turns the
 * control's automatic mode off and puts the snapped value back on the slider. Signal blockers stop
 * these programmatic updates from writing again.
 */
#include "video/camera_property.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "video/camera_layout.h"

namespace {

using camera::CameraControlId;

// The sliders in the order of their ids, with their labels and rows (dialog units).
struct RowSpec {
    int id;
    CameraControlId control;
    const char* label;
    int y;
};
// Ids follow the dialog template, and 1018 comes before 1017, so lookups go by id, not by index.
constexpr RowSpec kRowSpecs[camera::kCameraControlCount] = {
    {1010, CameraControlId::Backlight, "Съёмка против света", 7},
    {1011, CameraControlId::Brightness, "Яркость", 27},
    {1012, CameraControlId::Contrast, "Контраст", 46},
    {1013, CameraControlId::Gain, "Усиление", 65},
    {1014, CameraControlId::Gamma, "Гамма", 84},
    {1015, CameraControlId::Hue, "Оттенок", 104},
    {1016, CameraControlId::Saturation, "Насыщенность", 123},
    {1018, CameraControlId::Sharpness, "Чёткость", 142},
    {1017, CameraControlId::WhiteBalance, "Баланс белого", 162},
    {1021, CameraControlId::ColorEnable, "Чёрнобелое/цветное", 183},
};

}  // namespace

CCameraProperty::CCameraProperty(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("CCameraProperty"));
    setWindowTitle(QStringLiteral("Свойство камеры"));
    setModal(false);
    setFont(CameraDialogFont(font()));
    // 321 x 233 units give 481 x 378 pixels.
    setFixedSize(CameraDlu(0, 0, 321, 233).size());
    for (int i = 0; i < camera::kCameraControlCount; ++i) {
        const RowSpec& spec = kRowSpecs[i];
        Row& row = rows_[i];
        row.id = spec.id;
        row.control = spec.control;
        auto* label = new QLabel(QString::fromUtf8(spec.label), this);
        label->setGeometry(CameraDlu(8, spec.y + 5, 100, 8));
        row.slider = new QSlider(Qt::Horizontal, this);
        row.slider->setObjectName(QStringLiteral("slider%1").arg(row.id));
        row.slider->setGeometry(CameraDlu(115, spec.y, 192, 19));
        row.slider->setTickPosition(QSlider::TicksAbove);
        row.slider->setRange(0, 100);
        // Sliders stay disabled until ReadCamera finds a value, and OnSliderMoved ignores disabled
        // ones.
        row.slider->setEnabled(false);
        row.autoBox = new QCheckBox(this);
        row.autoBox->setObjectName(QStringLiteral("auto%1").arg(row.id));
        row.autoBox->setToolTip(QStringLiteral("Авто"));
        row.autoBox->setGeometry(CameraDlu(309, spec.y + 4, 10, 10));
        row.autoBox->setVisible(false);
        connect(row.slider, &QSlider::valueChanged, this,
                [this, &row](int value) { OnSliderMoved(row, value); });
        connect(row.slider, &QSlider::sliderReleased, this, &CCameraProperty::FlushWrites);
        connect(row.autoBox, &QCheckBox::toggled, this, [this, &row](bool on) {
            // When there are no controls or the camera refuses, the box goes back to its old state
            // without signalling again.
            if (controls_ && controls_->SetAuto(row.control, on)) return;
            const QSignalBlocker block(row.autoBox);
            row.autoBox->setChecked(!on);
        });
    }
    // Enter and Escape keep the default OK and Cancel; the buttons are not shown.
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setGeometry(CameraDlu(7, 212, 50, 14));
    ok->setDefault(true);
    ok->hide();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setGeometry(CameraDlu(264, 212, 50, 14));
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    throttle_.setSingleShot(true);
    throttle_.setInterval(kWriteIntervalMs);
    connect(&throttle_, &QTimer::timeout, this, &CCameraProperty::FlushWrites);
}

CCameraProperty::~CCameraProperty() = default;

void CCameraProperty::SetControls(std::shared_ptr<camera::CameraControls> controls) {
    // Pending moves go to the old camera before it is replaced.
    FlushWrites();
    controls_ = std::move(controls);
}

QSlider* CCameraProperty::Slider(int id) const {
    for (const Row& row : rows_)
        if (row.id == id) return row.slider;
    return nullptr;
}

QCheckBox* CCameraProperty::AutoBox(int id) const {
    for (const Row& row : rows_)
        if (row.id == id) return row.autoBox;
    return nullptr;
}

void CCameraProperty::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ReadCamera();
}

void CCameraProperty::hideEvent(QHideEvent* event) {
    FlushWrites();
    QDialog::hideEvent(event);
    ReadCamera();
}

void CCameraProperty::ReadCamera() {
    if (!controls_) return;
    for (Row& row : rows_) {
        // Any unwritten move is dropped, and the slider takes the camera's current value.
        row.pending.reset();
        const camera::ControlRange r = controls_->Range(row.control);
        const std::optional<int> value = r.available ? controls_->Get(row.control) : std::nullopt;
        const QSignalBlocker block(row.slider);
        row.slider->setEnabled(value.has_value());
        if (value) {
            row.slider->setRange(r.min, r.max);
            row.slider->setSingleStep(r.step);
            // The page step is a tenth of the range but at least one step: 0 to 255 with step 1
            // gives 25.
            row.slider->setPageStep(std::max(r.step, (r.max - r.min) / 10));
            row.slider->setValue(*value);
        }
        const std::optional<bool> automatic =
            value && r.hasAuto ? controls_->GetAuto(row.control) : std::nullopt;
        const QSignalBlocker blockAuto(row.autoBox);
        row.autoBox->setVisible(automatic.has_value());
        row.autoBox->setChecked(automatic.value_or(false));
    }
}

void CCameraProperty::OnSliderMoved(Row& row, int value) {
    if (!controls_ || !row.slider->isEnabled()) return;
    row.pending = value;
    // During a drag the timer is started once and not restarted, so writes come at most every
    // kWriteIntervalMs.
    if (!row.slider->isSliderDown()) {
        // A click, a key or the wheel: one move, written at once.
        WriteRow(row);
        return;
    }
    if (!throttle_.isActive()) throttle_.start();
}

void CCameraProperty::FlushWrites() {
    throttle_.stop();
    for (Row& row : rows_)
        if (row.pending) WriteRow(row);
}

void CCameraProperty::WriteRow(Row& row) {
    const int wanted = *row.pending;
    // Cleared before any early return, so a move for a camera that is gone is not kept.
    row.pending.reset();
    if (!controls_) return;
    const camera::ControlRange r = controls_->Range(row.control);
    if (!r.available) return;
    const int value = camera::SnapToStep(r, wanted);
    // Automatic mode is turned off first, and the box is unchecked only when the camera accepted
    // that.
    if (r.hasAuto && controls_->GetAuto(row.control).value_or(false) &&
        controls_->SetAuto(row.control, false)) {
        const QSignalBlocker block(row.autoBox);
        row.autoBox->setChecked(false);
    }
    controls_->Set(row.control, value);
    // The slider shows the snapped value, with signals blocked so the change is not written again.
    if (value != row.slider->value()) {
        const QSignalBlocker block(row.slider);
        row.slider->setValue(value);
    }
}
