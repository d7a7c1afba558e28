#pragma once
// The AVI player's picture: the frame shown, fitted into the widget with its aspect kept, on
// black. Before a frame is given it shows only black.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

class VideoPicture : public QWidget {
    Q_OBJECT
  public:
    explicit VideoPicture(QWidget* parent = nullptr);

    // Shows a frame given as bottom-up 24-bit rows (blue, green, red) with the stride; rows
    // that do not hold the frame clear the picture.
    void ShowRows(const std::vector<std::uint8_t>& rows, int width, int height,
                  std::int64_t stride);
    void Clear();
    // The frame as shown, top row first; null when none.
    const QImage& Image() const { return image_; }
    // Where the frame is drawn in the widget.
    QRect PictureRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};
