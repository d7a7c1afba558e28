#pragma once
// Answers the modal dialogs "Создание *.avi " opens: the AVI parameters and the compression
// chooser (its first entry: uncompressed), with OK or Cancel, and counts how often each came up.

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "video/avi_compression_dialog.h"
#include "video/davi_dialog.h"

class DialogAnswerer {
  public:
    explicit DialogAnswerer(bool accept = true, const char* frames = nullptr) {
        QObject::connect(&timer_, &QTimer::timeout, [this, accept, frames] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* davi = qobject_cast<CDavi*>(w)) {
                ++davi_;
                if (frames) davi->Field(CDavi::kCtlFrames)->setText(QString::fromUtf8(frames));
                accept ? davi->OnOK() : davi->OnCancel();
            } else if (auto* chooser = qobject_cast<AviCompressionDialog*>(w)) {
                ++chooser_;
                chooser->accept();
            }
        });
        timer_.start(5);
    }
    int davi_ = 0, chooser_ = 0;

  private:
    QTimer timer_;
};
