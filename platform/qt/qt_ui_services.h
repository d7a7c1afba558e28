#pragma once
// UiServices on Qt Widgets: QMessageBox, QFileDialog, QColorDialog, QDesktopServices.

#include "platform/ui_services.h"

class QWidget;

namespace platform {

class QtUiServices final : public UiServices {
  public:
    explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    int MessageBox(std::string_view text, std::string_view caption, MsgButtons buttons,
                   MsgIcon icon) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogSpec& spec) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogSpec& spec) override;
    std::optional<ColorRef> ChooseColour(ColorRef initial) override;
    bool ShellOpen(const std::string& path) override;
    void SetWaitCursor(bool on) override;

  private:
    QWidget* parent_;
};

}  // namespace platform
