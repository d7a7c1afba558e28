#pragma once
// CCameraProperty: the dialog "Свойство камеры" with ten sliders over the camera's picture
// controls. Showing it reads each control's range and value; moving a slider writes only that
// control, snapped to its step, after switching its automatic mode off (drags are written at
// most every kWriteIntervalMs). Controls the camera lacks are disabled and never written.

#include <QDialog>
#include <QTimer>
#include <array>
#include <memory>
#include <optional>

#include "video/camera_controls.h"

class QCheckBox;
class QLabel;
class QSlider;

class CCameraProperty : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTemplateId = 134;
    static constexpr int kWriteIntervalMs = 50;

    explicit CCameraProperty(QWidget* parent = nullptr);
    ~CCameraProperty() override;

    // The camera the sliders work on (null: none; every slider then stays as it is).
    void SetControls(std::shared_ptr<camera::CameraControls> controls);

    // The slider of a control id (1010, 1011, ...), or null.
    QSlider* Slider(int id) const;
    QCheckBox* AutoBox(int id) const;
    // Reads every control into its slider.
    void ReadCamera();
    // Writes the moves not yet written.
    void FlushWrites();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    struct Row {
        int id = 0;
        camera::CameraControlId control = camera::CameraControlId::Brightness;
        QSlider* slider = nullptr;
        QCheckBox* autoBox = nullptr;
        std::optional<int> pending;
    };

    void OnSliderMoved(Row& row, int value);
    void WriteRow(Row& row);

    std::array<Row, camera::kCameraControlCount> rows_;
    std::shared_ptr<camera::CameraControls> controls_;
    QTimer throttle_;
};
