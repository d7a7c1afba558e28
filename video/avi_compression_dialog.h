#pragma once
// The compression chooser shown while an AVI file is being set up: the compressions this
// program can write an AVI file of that size with (uncompressed first).

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "video/file/avi_encoders.h"

class QListWidget;

class AviCompressionDialog : public QDialog {
    Q_OBJECT
  public:
    AviCompressionDialog(std::vector<AviEncoder> encoders, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    // The chosen encoder name (empty: uncompressed).
    std::string Chosen() const;

  private:
    std::vector<AviEncoder> encoders_;
    QListWidget* list_ = nullptr;
};

// Shows the dialog for a picture of that size: the encoder name, or nothing when cancelled.
std::optional<std::string> ChooseAviCompression(std::int32_t width, std::int32_t height,
                                                QWidget* parent);
