#pragma once
// UiServices on Qt Widgets: QMessageBox, QFileDialog, QColorDialog, and the desktop's opener
// (xdg-open, else QDesktopServices).

#include "platform/qt/desktop_opener.h"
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
    void ShellOpen(const std::string& path, const std::string& failure) override;
    void SetWaitCursor(bool on) override;

    // How many desktop openers started by ShellOpen have not ended yet.
    int RunningOpeners() const { return opener_.Running(); }

  private:
    QWidget* parent_;
    DesktopOpener opener_;
};

}  // namespace platform
