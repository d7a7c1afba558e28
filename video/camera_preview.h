#pragma once
// The camera's live picture inside the camera window: the latest frame stretched over the
// widget, as a video renderer shows it.

#include <QImage>
#include <QWidget>

#include "video/camera_graph.h"

class CameraPreview : public QWidget {
    Q_OBJECT
  public:
    explicit CameraPreview(QWidget* parent = nullptr);

    // Shows the frame (BGR, top row first); an empty frame clears the picture.
    void ShowFrame(const camera::CameraFrame& frame);
    const QImage& Image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};
