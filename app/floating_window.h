#pragma once
// One of the main window's floating windows (image functions, camera, video player): a single
// object whose window is made on first use by its command and afterwards only shown and hidden.

#include <QPointer>
#include <QWidget>
#include <functional>

class FloatingWindow {
  public:
    // Makes the window with the given parent; may return null when it cannot.
    using Factory = std::function<QWidget*(QWidget* parent)>;

    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    bool Exists() const { return !window_.isNull(); }
    bool IsVisible() const { return window_ && window_->isVisible(); }
    QWidget* Window() const { return window_; }

    // First use: creates the window and shows it. Later: hides it when visible, shows it when
    // hidden. Without a maker (or when it makes none) nothing happens.
    void CreateOrToggle(QWidget* parent);

  private:
    Factory factory_;
    QPointer<QWidget> window_;
};
