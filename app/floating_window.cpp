#include "app/floating_window.h"

#include <QDialog>

void FloatingWindow::CreateOrToggle(QWidget* parent) {
    if (!window_) {
        window_ = factory_ ? factory_(parent) : MakePlaceholder(parent);
        if (!window_) return;
        window_->show();
        return;
    }
    window_->setVisible(!window_->isVisible());
}

QWidget* FloatingWindow::MakePlaceholder(QWidget* parent) const {
    // A modeless tool window of the right title and size until the window's own class is in.
    auto* dlg = new QDialog(parent, Qt::Tool);
    dlg->setWindowTitle(title_);
    dlg->resize(size_);
    if (position_.x() >= 0) dlg->move(position_);
    dlg->setModal(false);
    return dlg;
}
