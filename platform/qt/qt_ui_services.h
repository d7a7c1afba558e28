#pragma once
// UiServices on Qt Widgets: QMessageBox, QFileDialog, QColorDialog, and the desktop's opener
// (xdg-open, else QDesktopServices).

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

    // How long ShellOpen waits for the desktop's opener to start, and then to answer.
    static constexpr int kOpenerWaitMs = 3000;

  private:
    QWidget* parent_;
};

}  // namespace platform
