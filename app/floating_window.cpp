/*
 * Makes the window on first use; every later call flips its visibility.
 */
#include "app/floating_window.h"

void FloatingWindow::CreateOrToggle(QWidget* parent) {
    if (!window_) {
        if (factory_) window_ = factory_(parent);
        if (!window_) return;
        window_->show();
        return;
    }
    window_->setVisible(!window_->isVisible());
}
