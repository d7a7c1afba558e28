#pragma once
// One of the main window's floating windows (image functions, camera, video player): a single
// object whose window is made on first use by its command and afterwards only shown and hidden.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class FloatingWindow {
  public:
    // Makes the window with the given parent; may return null when it cannot.
    using Factory = std::function<QWidget*(QWidget* parent)>;

    FloatingWindow(QString title, QSize size, QPoint position = {-1, -1})
        : title_(std::move(title)), size_(size), position_(position) {}

    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    bool Exists() const { return !window_.isNull(); }
    bool IsVisible() const { return window_ && window_->isVisible(); }
    QWidget* Window() const { return window_; }

    // First use: creates the window and shows it. Later: hides it when visible, shows it when
    // hidden.
    void CreateOrToggle(QWidget* parent);

  private:
    QWidget* MakePlaceholder(QWidget* parent) const;

    QString title_;
    QSize size_;
    QPoint position_;
    Factory factory_;
    QPointer<QWidget> window_;
};
